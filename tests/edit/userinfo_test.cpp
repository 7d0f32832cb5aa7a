// Passwords of URLs' user information: only that part is hidden.
#include <gtest/gtest.h>

#include "edit/userinfo.h"

namespace {

TEST(URLPasswords, OnlyThePasswordIsHidden) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"postgres://bob:hunter2@db.local/app", "postgres://bob:***@db.local/app"},
        {"redis://:s3@cache:6379/0", "redis://:***@cache:6379/0"},
        {"amqp://u:p:q@h", "amqp://u:***@h"},                // a colon inside the password
        {"mysql://u:p@ss@h/db", "mysql://u:***@h/db"},       // an unescaped @ belongs to the password
        {"https://u:p%40ss%2F@h", "https://u:***@h"},        // percent-escapes stay inside
        {"https://u:@h/x", "https://u:@h/x"},                // an empty password: nothing to hide
        {"https://user@h/x", "https://user@h/x"},            // no password
        {"https://h:8080/p@x?q=a:b@c#f:g@h", "https://h:8080/p@x?q=a:b@c#f:g@h"},  // @ in path, query, fragment
        {"https://h?u=a:b@c", "https://h?u=a:b@c"},
        {"mailto:bob:x@h", "mailto:bob:x@h"},                // no authority
        {"://u:p@h", "://u:p@h"},                            // no scheme
        {"a http://u:p1@h and ftp://v:p2@g, then x:y@z", "a http://u:***@h and ftp://v:***@g, then x:y@z"},
        {"DSN=pg://u:p@h/db;x=1", "DSN=pg://u:***@h/db;x=1"},
        {"\"url\": \"https:\\/\\/u:p\\\\w@h\\/x\"", "\"url\": \"https:\\/\\/u:***@h\\/x\""},  // JSON-escaped slashes
        {"see 'https://u:pw@h' \"https://v:pw2@g\"", "see 'https://u:***@h' \"https://v:***@g\""},
        {"https://u:pw@[::1]:80/", "https://u:***@[::1]:80/"},
        {"árvíz://ü:jó@h", "árvíz://ü:***@h"},
        {"no url here", "no url here"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(edit::MaskURLPasswords(c.text), c.masked) << c.text;
    EXPECT_EQ(edit::urlPasswords("x://a:p1@h y://b:@g z://c:p@3@k"), (std::vector<std::string>{"p1", "p@3"}));
}

}  // namespace
