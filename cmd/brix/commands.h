// The file commands: list, get, set, unset, append, insert.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "brix/options.h"
#include "edit/doc.h"
#include "errs/errs.h"

namespace brix {

// A document that must exist (a missing file is an error). Its model is freed
// with the document, as a long-running server needs.
errs::Result<edit::Doc> loadExisting(const std::string& path, std::string_view format, std::string_view encoding,
                                     edit::Purpose purpose = edit::Purpose::read);

errs::Error cmdList(const std::string& file, const cliOptions& opts, std::ostream& out, std::ostream& diag);
errs::Error cmdGet(const std::string& file, const std::string& key, const cliOptions& opts, std::ostream& out, std::ostream& diag);
errs::Error cmdSet(const std::string& file, const std::string& key, const std::string& value,
                   const std::string& type, const cliOptions& opts, std::ostream& out, std::ostream& diag);
errs::Error cmdAppend(const std::string& file, const std::string& key, const std::string& value,
                      const std::string& type, const cliOptions& opts, std::ostream& out, std::ostream& diag);
errs::Error cmdInsert(const std::string& file, const std::string& key, int64_t index, const std::string& value,
                      const std::string& type, const cliOptions& opts, std::ostream& out, std::ostream& diag);
errs::Error cmdUnset(const std::string& file, const std::string& key, const cliOptions& opts, std::ostream& out, std::ostream& diag);

}  // namespace brix
