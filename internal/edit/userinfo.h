// Passwords in the user information of URLs (scheme://user:password@host),
// which a value may hold whatever its key is called.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace edit {

// The text with the password of every URL's user information replaced by
// "***"; the rest, user name and host included, stays. An empty password
// stays empty. Also reads URLs whose slashes are JSON-escaped (:\/\/).
std::string MaskURLPasswords(std::string_view text);

// The non-empty passwords of the URLs in the text, in order.
std::vector<std::string> urlPasswords(std::string_view text);

}  // namespace edit
