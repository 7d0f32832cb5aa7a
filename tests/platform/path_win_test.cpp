// Windows path texts, file URIs, the environment and the process's own
// arguments.
#include <gtest/gtest.h>
#include <process.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {

// Cleaning works on text alone: slashes become backslashes, and ".." removes the piece before it.
// At a root it has nothing to remove and vanishes ("C:\..\x" gives "C:\x"), while a relative path
// keeps its leading "..". Server and share together act as a root.
TEST(WinPathText, CleanJoinSplit) {
    struct Case {
        const char* in;
        const char* clean;
    } cases[] = {
        {"C:/a//b/../c/", "C:\\a\\c"}, {"C:\\", "C:\\"},        {"C:\\..\\x", "C:\\x"},
        {"\\\\srv\\share\\x\\..\\y", "\\\\srv\\share\\y"},      {"//srv/share", "\\\\srv\\share"},
        {"a/./b/", "a\\b"},            {"..\\..\\a", "..\\..\\a"}, {"", "."},
        {"\\x\\..\\..\\y", "\\y"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CleanPath(c.in), c.clean) << c.in;

    EXPECT_EQ(platform::JoinPath("C:\\Users\\x", "AppData/Roaming"), "C:\\Users\\x\\AppData\\Roaming");
    // An empty base adds no separator; a leading backslash would make the result rooted.
    EXPECT_EQ(platform::JoinPath("", "a/b"), "a\\b");
    EXPECT_EQ(platform::DirName("C:\\a\\b.yaml"), "C:\\a");
    // The backslash stays, since "C:" alone means the current directory of that drive.
    EXPECT_EQ(platform::DirName("C:\\b.yaml"), "C:\\");
    EXPECT_EQ(platform::DirName("b.yaml"), ".");
    EXPECT_EQ(platform::DirName("\\\\srv\\share\\b.yaml"), "\\\\srv\\share");
    EXPECT_EQ(platform::BaseName("C:/a\\b.yaml"), "b.yaml");
    EXPECT_EQ(platform::BaseName("C:b.yaml"), "b.yaml");

    for (const char* abs : {"C:\\x", "c:/x", "\\\\srv\\share\\x"}) EXPECT_TRUE(platform::IsAbs(abs)) << abs;
    // "C:x" depends on the drive's current directory and "\x" on the current drive, so neither is
    // absolute.
    for (const char* rel : {"x", "C:x", "\\x", ""}) EXPECT_FALSE(platform::IsAbs(rel)) << rel;
}

TEST(WinPathText, AbsPathAgainstTheWorkingDirectory) {
    auto wd = platform::WorkingDir();
    ASSERT_TRUE(wd.ok()) << wd.error().text();
    ASSERT_TRUE(platform::IsAbs(wd.value())) << wd.value();
    // The test creates no "sub" folder; the ".." has to cancel it in the text.
    auto abs = platform::AbsPath("sub/../a.yaml");
    ASSERT_TRUE(abs.ok()) << abs.error().text();
    EXPECT_EQ(abs.value(), platform::JoinPath(wd.value(), "a.yaml"));
    EXPECT_EQ(platform::AbsPath("D:/x/./y").value(), "D:\\x\\y");
    // Rooted on the working directory's drive.
    EXPECT_EQ(platform::AbsPath("\\top").value(), wd.value().substr(0, 2) + "\\top");
}

// Both sides are cleaned before comparing, so "C:\work\..\x.yaml" falls outside. A match must end
// at a separator, which keeps "workshop" out of "work", yet the root itself counts as within, and
// "C:\" needs no second backslash. Case folding reaches beyond ASCII (Á and á).
TEST(WinPathText, WithinIgnoresCaseAndSlashes) {
    struct Case {
        const char* root;
        const char* path;
        bool within;
    } cases[] = {
        {"C:\\Work", "c:\\work\\a.yaml", true},
        {"C:\\work", "C:\\work", true},
        {"C:/Work/", "c:\\WORK\\sub\\..\\a.ini", true},
        {"C:\\work", "C:\\workshop\\a.yaml", false},
        {"C:\\work", "C:\\work\\..\\x.yaml", false},
        {"C:\\ÁRVÍZ", "c:\\árvíz\\f.toml", true},
        {"\\\\srv\\Share", "\\\\SRV\\share\\d\\f.json", true},
        {"C:\\", "c:\\any\\f.json", true},
        {"D:\\work", "C:\\work\\a.yaml", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::PathWithin(c.root, c.path), c.within) << c.root << " " << c.path;
}

// A local path arrives without the slash before the drive letter; a remote one is built from host
// and path into \\host\share form.
TEST(WinPathText, FileURIPaths) {
    EXPECT_EQ(platform::PathFromURIPath("C:/Users/a b"), "C:\\Users\\a b");
    EXPECT_EQ(platform::PathFromURIPath("D:/a"), "D:\\a");
    EXPECT_EQ(platform::PathFromURIPath("d:/x//y/./z/"), "d:\\x\\y\\z");
    auto unc = platform::RemotePathFromURI("srv", "/share/dir");
    ASSERT_TRUE(unc.has_value());
    EXPECT_EQ(*unc, "\\\\srv\\share\\dir");
    EXPECT_EQ(platform::RemotePathFromURI("srv", "/share/a/../b/").value_or(""), "\\\\srv\\share\\b");
}

TEST(WinEnv, VariablesAreTheSystemsOwn) {
    // Set through the wide call and read back as UTF-8, so the accents test the conversion.
    ASSERT_EQ(::_wputenv_s(L"BRIX_PROBA", L"C:\\Users\\Árvíztűrő"), 0);
    EXPECT_EQ(platform::Getenv("BRIX_PROBA").value_or("<nincs>"), "C:\\Users\\Árvíztűrő");
    auto folder = platform::UserFolderVar("BRIX_PROBA");
    EXPECT_EQ(folder.path.value_or("<nincs>"), "C:\\Users\\Árvíztűrő");
    EXPECT_TRUE(folder.onThisSystem);
    ASSERT_EQ(::_wputenv_s(L"BRIX_PROBA", L""), 0);  // removes it

    // A removed variable has no value at all, which differs from an empty one.
    EXPECT_FALSE(platform::Getenv("BRIX_PROBA").has_value());
    // One name was just removed, the other is not set here; onThisSystem stays true for both, so
    // it does not tell whether a path was found.
    for (const char* name : {"BRIX_PROBA", "LOCALAPPDATA_NINCS"}) {
        auto unset = platform::UserFolderVar(name);
        EXPECT_FALSE(unset.path.has_value()) << name;  // unknown: the caller names the variable
        EXPECT_TRUE(unset.onThisSystem) << name;
    }
}

TEST(WinProcess, ExecutablePathIsThisProgram) {
    auto exe = platform::ExecutablePath();
    ASSERT_TRUE(exe.ok()) << exe.error().text();
    EXPECT_TRUE(platform::IsAbs(exe.value())) << exe.value();
    // Tied to the name of the built test program; renaming it breaks this check.
    EXPECT_TRUE(exe.value().ends_with("platform_win_test.exe")) << exe.value();
}

// Holds a space, quotes and non-ASCII letters. ArgumentsKeepAccents passes the same text with its
// quoting added by hand, so the two must change together.
const char* const kChildArgument = "árvíztűrő tükörfúrógép \"idézve\"";

// Run by the test below in a child process: the argument arrives whole, in UTF-8.
TEST(WinProcess, ChildSeesItsArguments) {
    if (!platform::Getenv("BRIX_ARGS_CHILD")) GTEST_SKIP() << "runs only as the child of ArgumentsKeepAccents";
    // No argv is handed over, so the arguments must come from the system's own command line. That
    // is why the filter flag is still found below, although gtest strips the flags it knows from
    // argv.
    auto args = platform::CommandLineArgs(0, nullptr);
    // Guards the size() - 2 index below; program name, filter and argument make three.
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args.back(), kChildArgument);
    EXPECT_EQ(args[args.size() - 2], "--gtest_filter=WinProcess.ChildSeesItsArguments");
}

TEST(WinProcess, ArgumentsKeepAccents) {
    auto exe = platform::ExecutablePath();
    ASSERT_TRUE(exe.ok());
    // The widening below copies byte by byte, which is right only for ASCII; a UTF-8 "á" would
    // become two wrong characters.
    for (char ch : exe.value())
        if (static_cast<unsigned char>(ch) >= 0x80) GTEST_SKIP() << "the test program lies on a non-ASCII path";
    const std::wstring wexe(exe.value().begin(), exe.value().end());
    // Quoted by hand: the spawn call joins the arguments with spaces.
    const wchar_t* argv[] = {L"platform_win_test", L"--gtest_filter=WinProcess.ChildSeesItsArguments",
                             L"\"árvíztűrő tükörfúrógép \\\"idézve\\\"\"", nullptr};
    // The child inherits this. Without it the child would skip its test and still exit with 0, and
    // nothing would have been proved.
    ASSERT_EQ(::_wputenv_s(L"BRIX_ARGS_CHILD", L"1"), 0);
    // Waits for the child and returns its exit code, or -1 if it could not be started.
    intptr_t code = ::_wspawnv(_P_WAIT, wexe.c_str(), argv);
    ::_wputenv_s(L"BRIX_ARGS_CHILD", L"");
    EXPECT_EQ(code, 0) << "the child's test failed; see its output above";
}

}  // namespace
