// Reading and replacing one client configuration file.
//
// The file is replaced by renaming <file>.uj over it, after its previous
// content went to <file>.bak; both copies get the file's own permission bits,
// ACL and (when running privileged) owner, because these files may hold
// tokens. The client application may write the file at any time: the content
// is compared with what was read, under the file's lock, right before the
// rename, and a changed file is refused, never overwritten. A read-only file
// is refused. File storage does the replacing (filestore::ReplaceFile); this
// file words its failures.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errs/errs.h"

namespace clientreg {

// The new content from the content read ("" for a missing file).
using Atiro = std::function<errs::Result<std::string>(std::string_view)>;

// Reads the file (a missing one counts as empty), rewrites it and writes it back.
errs::Error Frissit(const std::string& path, const Atiro& rewrite);
// The same, except that a missing file is left alone.
errs::Error Kivesz(const std::string& path, const Atiro& rewrite);
// Replaces the file's content old (nullopt: the file did not exist) with
// newContent; equal contents write nothing.
errs::Error Ir(const std::string& path, std::optional<std::string_view> old, std::string_view newContent);

}  // namespace clientreg
