// The one-line reports of the writes. A masking policy hides the values of a
// write that touches a secret (hide) and the passwords of URLs in any value
// it shows (mask).
#pragma once

#include <string>

#include "edit/edit.h"

namespace ops {

std::string setMessage(const edit::Result& r, bool hide, bool mask = false);
// verb: "hozzáfűzve" or "beszúrva".
std::string elemMessage(const edit::Result& r, bool hide, const std::string& verb, bool mask = false);
std::string unsetMessage(const edit::Result& r);

}  // namespace ops
