// The command line against odd files, concurrent runs on one file, a copy
// left by an interrupted save, and too little memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "cli/cli_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRIX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIX_TEST_SANITIZED 1
#endif
#endif

namespace {

using clitest::brix;
using clitest::errLine;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;

// Refused at once and by name, for reading and writing alike; nothing is
// created beside them.
TEST(SafetyCli, OnlyRegularFilesAreOpened) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.yaml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.file("conf.json");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case {
        std::string path;
        const char* kind;
        const char* format;
    } cases[] = {
        {fifo, "csővezeték (FIFO)", "yaml"},
        {folder, "könyvtár", "json"},
        {"/dev/null", "eszköz", "json"},
        {"/dev/zero", "eszköz", "toml"},
    };
    for (const auto& c : cases) {
        const std::string msg = c.path + ": nem közönséges fájl, hanem " + c.kind +
                                "; csak közönséges fájl olvasható és írható";
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {c.path, "--format", c.format},
                 {c.path, "get", "a", "--format", c.format},
                 {c.path, "set", "a", "1", "--format", c.format},
                 {c.path, "set", "a", "1", "--no-backup", "--create", "--format", c.format}}) {
            auto r = brix(args);
            EXPECT_EQ(r.code, 1) << args[1];
            EXPECT_EQ(r.err, errLine(msg)) << args[1];
            EXPECT_EQ(r.out, "");
        }
        EXPECT_FALSE(fileExists(c.path + ".bak"));
        EXPECT_FALSE(fileExists(c.path + ".brix-elozo"));
    }
}

struct WriterRun {
    std::string key;
    std::string value;
    testsupport::ProcessResult result;
};

// Several runs on one file at once, each changing its own key: every change
// reported as done is in the file, every refused one is not, and no other
// content is ever lost.
TEST(SafetyCli, ConcurrentWritersLoseNothing) {
    constexpr size_t kWriters = 6;
    TempDir dir;
    for (const char* name : {"c.json", "c.yaml"}) {
        const bool json = std::string(name).ends_with(".json");
        std::string content = json ? "{\n  \"keep\": \"x\"" : "keep: x\n";
        for (size_t i = 0; i < kWriters; ++i)
            content += json ? ",\n  \"k" + std::to_string(i) + "\": 0" : "k" + std::to_string(i) + ": 0\n";
        if (json) content += "\n}\n";
        const std::string path = dir.write(name, content);

        std::vector<std::string> current(kWriters, "0");
        int done = 0;
        for (int round = 1; round <= 5; ++round) {
            std::vector<WriterRun> runs(kWriters);
            std::vector<std::thread> threads;
            for (size_t i = 0; i < kWriters; ++i) {
                runs[i] = {"k" + std::to_string(i), std::to_string(round * 100 + static_cast<int>(i)), {}};
                threads.emplace_back([&, i] { runs[i].result = brix({path, "set", runs[i].key, runs[i].value}); });
            }
            for (auto& t : threads) t.join();
            for (size_t i = 0; i < kWriters; ++i) {
                const auto& r = runs[i].result;
                if (r.code == 0) {
                    current[i] = runs[i].value;
                    ++done;
                } else {
                    EXPECT_NE(r.err.find("a fájl a beolvasás óta megváltozott"), std::string::npos)
                        << "exit " << r.code << ", stderr: " << r.err;
                }
            }
            for (size_t i = 0; i < kWriters; ++i) {
                auto got = brix({path, "get", "k" + std::to_string(i)});
                EXPECT_EQ(got.out, current[i] + "\n") << name << " round " << round << " key " << i << got.err;
            }
            auto keep = brix({path, "get", "keep"});
            EXPECT_EQ(keep.out, "x\n") << keep.err;
            auto bak = brix({path + ".bak", "get", "keep", "--format", json ? "json" : "yaml"});
            EXPECT_EQ(bak.out, "x\n") << bak.err;
        }
        EXPECT_GT(done, 0);
        EXPECT_FALSE(fileExists(path + ".brix-elozo"));
    }
}

// The copy an interrupted save left is pointed out by every run on the file,
// and no save replaces it until the user has looked.
TEST(SafetyCli, LeftoverCopyIsReportedAndBlocksSaves) {
    TempDir dir;
    const std::string path = dir.write("c.toml", "a = 1\n");
    const std::string copy = dir.write("c.toml.brix-elozo", "a = 0\nb = 2\n");
    const std::string note =
        "brix: figyelem: " + path + " egy megszakadt mentés előtti tartalma megmaradt itt: " + copy + "\n";

    auto get = brix({path, "get", "a"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "1\n");
    EXPECT_EQ(get.err, note);

    auto set = brix({path, "set", "a", "5"});
    EXPECT_EQ(set.code, 1);
    EXPECT_EQ(set.err, note + errLine(path + ": egy megszakadt mentés előtti tartalma megmaradt itt: " + copy +
                                      "; nézd át (ha a fájl sérült, ebből állítsd vissza), majd töröld; addig a "
                                      "fájl nem változik"));
    EXPECT_EQ(readFile(path), "a = 1\n");
    EXPECT_EQ(readFile(copy), "a = 0\nb = 2\n");

    // A file torn by the interruption names the copy in its refusal too.
    dir.write("c.toml", "a = 1\nb = \"");
    auto torn = brix({path, "get", "a"});
    EXPECT_EQ(torn.code, 1);
    EXPECT_NE(torn.err.find("\n(" + path + " egy megszakadt mentés előtti tartalma megmaradt itt: " + copy + ")\n"),
              std::string::npos)
        << torn.err;
}

// A folder the user may not write holding a file the user may: the save goes
// ahead with --no-backup (its copy of the previous content kept in the state
// folder meanwhile, gone after the save) and is refused with a backup. As
// root brix runs as nobody, for whom the folder is really read-only.
TEST(SafetyCli, ReadOnlyFolderSavesWithoutBackup) {
    TempDir dir;
    const std::string path = dir.write("ro/c.toml", "a = 1\n");
    dir.write("state/keep", "");
    const std::string state = dir.file("state");
    std::string exe = clitest::brixExe();
    std::vector<std::string> prefix;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(state.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        prefix = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", exe};
        exe = "/usr/bin/setpriv";
        if (!fileExists(exe)) GTEST_SKIP() << "no setpriv to run brix as another user";
    } else {
        ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0555), 0);
    }
    auto run = [&](const std::vector<std::string>& args) {
        return testsupport::runProcess(exe, clitest::concat(prefix, args), {"XDG_STATE_HOME=" + state});
    };

    auto withBackup = run({path, "set", "a", "5"});
    EXPECT_EQ(withBackup.code, 1);
    EXPECT_TRUE(withBackup.err.starts_with("brix: a biztonsági másolat nem készült el: nincs írási jog")) << withBackup.err;
    EXPECT_EQ(readFile(path), "a = 1\n");

    auto without = run({path, "set", "a", "5", "--no-backup"});
    EXPECT_EQ(without.code, 0) << without.err;
    EXPECT_EQ(readFile(path), "a = 5\n");
    EXPECT_EQ(testsupport::listDir(dir.file("ro")), std::vector<std::string>{"c.toml"});
    EXPECT_EQ(testsupport::listDir(state + "/brix"), std::vector<std::string>{});
    ::chmod(dir.file("ro").c_str(), 0755);
}

// Too little memory ends the command with a message, never an abort, and
// never mistakes a valid file for a broken one.
TEST(SafetyCli, OutOfMemoryIsReportedAsSuch) {
#ifdef BRIX_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers need far more address space than the limit";
#endif
    TempDir dir;
    struct Case {
        const char* name;
        std::string (*line)(int);
        const char* head;
        const char* tail;
    } cases[] = {
        {"m.json", [](int i) { return ",\n  \"k" + std::to_string(i) + "\": {\"name\": \"n\", \"v\": 1}"; },
         "{\n  \"first\": 0", "\n}\n"},
        {"m.yaml", [](int i) { return "k" + std::to_string(i) + ":\n  name: n\n  v: 1\n"; }, "first: 0\n", ""},
        {"m.toml", [](int i) { return "[k" + std::to_string(i) + "]\nname = \"n\"\nv = 1\n"; }, "first = 0\n", ""},
        {"m.ini", [](int i) { return "[k" + std::to_string(i) + "]\nname = n\nv = 1\n"; }, "first = 0\n", ""},
    };
    for (const auto& c : cases) {
        std::string big = c.head;
        for (int i = 0; big.size() < 8'000'000; ++i) big += c.line(i);
        big += c.tail;
        const std::string path = dir.write(c.name, big);
        const std::string small = dir.write(std::string("small-") + c.name, std::string(c.head) + c.tail);
        auto limited = [&](const std::string& file) {
            return testsupport::runProcess(
                "/bin/sh", {"-c", "ulimit -v 24000; exec \"$0\" \"$1\" set first 5", clitest::brixExe(), file});
        };
        auto r = limited(path);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, errLine("nincs elég memória a művelethez; a fájl nem változott")) << c.name;
        EXPECT_EQ(readFile(path), big) << c.name;
        // The limit itself leaves room for a small file.
        auto ok = limited(small);
        EXPECT_EQ(ok.code, 0) << c.name << ok.err;
    }
}

}  // namespace
