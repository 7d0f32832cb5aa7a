// The dash-prefixed option parser.
#include <gtest/gtest.h>

#include <sstream>

#include "clientreg/kapcsolok.h"

namespace {

struct Parsed {
    std::string text, other;
    bool flag = false;
    std::vector<std::string> rest;
    bool failed = false;
    std::string out;
};

// The option references are taken before Parse runs and read after it, so Parse must fill storage
// that k keeps stable. The values are copied into the result because the references end with k.
// After a failed Parse the fields still hold whatever was there, and out holds the printed text.
Parsed parse(const std::vector<std::string>& args) {
    std::ostringstream out;
    clientreg::Kapcsolok k("nev", out);
    const std::string& text = k.Szoveg("text", "egy szöveg");
    const std::string& other = k.Szoveg("a-other", "másik\nkét sorban");
    const bool& flag = k.Logikai("flag", "egy kapcsoló");
    Parsed p;
    p.failed = static_cast<bool>(k.Parse(args));
    p.text = text;
    p.other = other;
    p.flag = flag;
    p.rest = k.Maradek();
    p.out = out.str();
    return p;
}

TEST(Kapcsolok, ParsesOneOrTwoDashesAndBothValueForms) {
    // The value is cut at the first equals sign, so "--text=v=w" gives "v=w". A separate value is
    // taken even if it starts with a dash: "--text -flag" sets text and leaves flag false. Parsing
    // stops at the first plain word; "--" is dropped there, while a lone "-" stays in the rest.
    struct Case {
        std::vector<std::string> args;
        std::string text;
        bool flag;
        std::vector<std::string> rest;
    } cases[] = {
        {{"-text", "v", "--flag"}, "v", true, {}},
        {{"--text=v=w", "-flag=false"}, "v=w", false, {}},
        {{"--text", "-flag"}, "-flag", false, {}},
        {{"-flag=T", "words", "-text", "x"}, "", true, {"words", "-text", "x"}},
        {{"--", "-flag"}, "", false, {"-flag"}},
        {{"-", "-flag"}, "", false, {"-", "-flag"}},
        {{"--text="}, "", false, {}},
    };
    for (const auto& c : cases) {
        auto p = parse(c.args);
        EXPECT_FALSE(p.failed) << p.out;
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.flag, c.flag);
        EXPECT_EQ(p.rest, c.rest);
        EXPECT_EQ(p.out, "");
    }
}

TEST(Kapcsolok, ErrorsAndHelpPrintTheUsage) {
    // Options are listed by name, not in the order parse registers them, and a second description
    // line gets the same indent as the first.
    const std::string usage =
        "Usage of nev:\n"
        "  -a-other szöveg\n    \tmásik\n    \tkét sorban\n"
        "  -flag\n    \tegy kapcsoló\n"
        "  -text szöveg\n    \tegy szöveg\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;  // empty for help
    } cases[] = {
        {{"-h"}, ""},
        {{"--help"}, ""},
        {{"-nope"}, "ismeretlen kapcsoló: -nope\n"},
        {{"-text"}, "a kapcsolónak érték kell: -text\n"},
        {{"-flag=maybe"}, "érvénytelen logikai érték (\"maybe\") a -flag kapcsolónál\n"},
        {{"---x"}, "hibás kapcsoló: ---x\n"},
        {{"-=x"}, "hibás kapcsoló: -=x\n"},
    };
    for (const auto& c : cases) {
        auto p = parse(c.args);
        EXPECT_TRUE(p.failed) << c.args[0];
        EXPECT_EQ(p.out, c.message + usage);
    }
}

}  // namespace
