// The one-line reports of the write commands, shared by the command line and
// the MCP tools (which hide values of secret keys).
#pragma once

#include <string>

#include "edit/write.h"

namespace brix {

std::string setMessage(const edit::Result& r, bool hide);
// verb: "hozzáfűzve" or "beszúrva".
std::string elemMessage(const edit::Result& r, bool hide, const std::string& verb);
std::string unsetMessage(const edit::Result& r);

}  // namespace brix
