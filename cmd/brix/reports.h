// The one-line reports of the write commands, shared by the command line and
// the MCP tools. The MCP tools hide the values of a write that touches a
// secret (hide) and the passwords of URLs in any value they show (mask).
#pragma once

#include <string>

#include "edit/write.h"

namespace brix {

std::string setMessage(const edit::Result& r, bool hide, bool mask = false);
// verb: "hozzáfűzve" or "beszúrva".
std::string elemMessage(const edit::Result& r, bool hide, const std::string& verb, bool mask = false);
std::string unsetMessage(const edit::Result& r);

}  // namespace brix
