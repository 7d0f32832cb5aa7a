#include <gtest/gtest.h>

#include "edit/secret.h"

namespace {

TEST(SecretNames, Segments) {
    for (const char* name : {"password", "db_password", "DB-Password", "userPwd", "my.pw", "api_key", "apiKey",
                             "AccessToken", "client_secret", "jelszó", "Jelszo", "Authorization",
                             "session_cookie", "smtp_pass", "mypwd", "PrivateKey", "bearer", "pass", "db pw"})
        EXPECT_TRUE(edit::secretSegment(name)) << name;
    for (const char* name : {"bypass", "compass", "overpass_url", "username", "passenger", "pwned", "port",
                             "DBPassport", "passage"})
        EXPECT_FALSE(edit::secretSegment(name)) << name;
}

TEST(SecretNames, Words) {
    EXPECT_EQ(edit::words("dbPw"), (std::vector<std::string>{"db", "pw"}));
    EXPECT_EQ(edit::words("DBPass"), (std::vector<std::string>{"dbpass"}));
    EXPECT_EQ(edit::words("x2Pass"), (std::vector<std::string>{"x2pass"}));
    EXPECT_EQ(edit::words("my.pw-x ÁrvízTűrő"), (std::vector<std::string>{"my", "pw", "x", "árvíz", "tűrő"}));
    EXPECT_TRUE(edit::words("._-").empty());
}

TEST(SecretNames, Paths) {
    EXPECT_TRUE(edit::IsSecret({"secrets", "db", "host"}));
    EXPECT_TRUE(edit::IsSecret({"tokens", "0"}));
    EXPECT_TRUE(edit::IsSecret({"db", "password"}));
    EXPECT_FALSE(edit::IsSecret({"db", "host"}));
    EXPECT_FALSE(edit::IsSecret({"projects", "C:/token/x", "name"}));
    EXPECT_FALSE(edit::IsSecret({"projects", "C:\\secret", "name"}));
    EXPECT_TRUE(edit::IsSecret({"projects", "C:/x", "apiKey"}));
    EXPECT_FALSE(edit::IsSecret({}));
    EXPECT_FALSE(edit::IsSecret({"0", "1"}));
}

// A secret name split over a parent and its child is read as one word.
TEST(SecretNames, ParentAndChildReadTogether) {
    const std::vector<edit::KeyPath> secret = {
        {"api", "key"}, {"private", "key"}, {"client", "secret"}, {"Api", "Key"}, {"api", "0", "key"},
        {"svc", "private", "key", "0"}, {"jel", "szó"}, {"x", "api", "key", "file"},
    };
    for (const auto& p : secret) EXPECT_TRUE(edit::IsSecret(p)) << edit::JoinKey(p);
    const std::vector<edit::KeyPath> plain = {
        {"api", "url"}, {"key", "api"}, {"user", "name"}, {"net", "bypass"}, {"map", "compass"},
        {"db", "port"}, {"api", "x", "key"}, {"user_", "name"},
        // A name that looks like a file path is joined with neither neighbour.
        {"api", "C:/key", "x"}, {"C:/api", "key"}, {"projects", "C:/token", "name"},
    };
    for (const auto& p : plain) EXPECT_FALSE(edit::IsSecret(p)) << edit::JoinKey(p);
}

}  // namespace
