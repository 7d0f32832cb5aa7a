// What the edit core needs of one format's editor that is not a document:
// whether a text is one JSON literal (the --json value, in every format that
// takes one).
#pragma once

#include <string_view>

namespace edit {

bool isJSONLiteral(std::string_view text);

}  // namespace edit
