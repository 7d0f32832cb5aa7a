// `brix mcp` with its real tools, fed one or more input lines per run (a
// batch is one line). The tools work on a scratch folder holding a file of
// each format, with a --root on one half of it; the other half becomes
// writable only through the client's roots. Besides not crashing, leaking or
// hanging, every line the server writes must be one compact JSON message, and
// nothing may be written outside the scratch folder.
//
// "$S" in the input stands for the scratch folder, so that the seeds can name
// its files. Calls run one at a time, each to its end before the next line is
// read, so that the same input gives the same run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brix/mcp/catalogue.h"
#include "brix/mcp/command.h"
#include "brix/mcp/args.h"
#include "brix/mcp/handlers.h"
#include "mcp/mcp.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/random.h"
#include "roots/roots.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

template <class T>
T must(errs::Result<T> r, const char* what) {
    if (!r.ok()) fail(std::string(what) + ": " + r.error().text());
    return std::move(r.value());
}

void must(const errs::Error& err, const char* what) {
    if (err) fail(std::string(what) + ": " + err.text());
}

constexpr std::array<std::pair<const char*, const char*>, 7> kFiles = {{
    {"root/a.yaml", "# komment\nserver:\n  port: 8080 # a port\n  hosts:\n    - \"a\"\n    - b\npassword: titok\n"},
    {"root/b.json", "{\n  \"name\": \"x\",\n  \"list\": [1, 2],\n  \"auth\": {\"token\": \"t\"}\n}\n"},
    {"root/c.toml", "# komment\n[server]\nport = 8080\nname = \"x\"\n[[items]]\nid = 1\n"},
    {"root/d.ini", "; komment\n[Main]\nKey=value\n[Passwords]\nDb=titok\n"},
    {"root/settings.json", "{\"a\": 1}\n"},
    {"free/e.yaml", "a: 1\nlist:\n  - x\n"},
    {"free/f.json", "{\"a\": [1]}\n"},
}};
constexpr std::array<const char*, 2> kDirs = {"root", "free"};

// Saves flush to stable storage, which on a disk costs more than all the rest
// of a run: a memory file system is preferred when no folder is named.
std::string tempBase() {
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
        if (auto v = platform::Getenv(name); v && !v->empty()) return *v;
    }
    if (auto shm = platform::Stat("/dev/shm"); shm.ok() && shm.value().isDir) return "/dev/shm";
    return must(platform::WorkingDir(), "munkakönyvtár");
}

// The scratch folder, made once per process under a random name.
const std::string& scratch() {
    static const std::string dir = [] {
        std::array<unsigned char, 8> bytes{};
        must(platform::RandomBytes(bytes.data(), bytes.size()), "véletlen név");
        std::string name = "brix-fuzz-mcp-";
        for (unsigned char b : bytes) name += "0123456789abcdef"[b >> 4], name += "0123456789abcdef"[b & 15];
        std::string path = platform::JoinPath(tempBase(), name);
        for (const char* sub : kDirs) must(platform::MkdirAll(platform::JoinPath(path, sub), 0700), "mappa");
        return must(platform::RealPath(path), "a próbamappa útja");
    }();
    return dir;
}

// The files go at exit; the empty folders stay (the platform layer removes no folders).
void removeScratchFiles() {
    for (const char* sub : kDirs) {
        std::string d = platform::JoinPath(scratch(), sub);
        if (auto names = platform::ListDir(d); names.ok()) {
            for (const auto& n : names.value()) (void)platform::Remove(platform::JoinPath(d, n));
        }
    }
}

// Every run starts from the same files, and what an earlier run left beside
// them (backups, temporaries) is gone.
void resetScratch() {
    const std::string& dir = scratch();
    for (const char* sub : kDirs) {
        std::string d = platform::JoinPath(dir, sub);
        for (const auto& name : must(platform::ListDir(d), "a próbamappa listája")) {
            std::string rel = std::string(sub) + "/" + name;
            bool ours = false;
            for (const auto& [file, content] : kFiles) ours = ours || rel == file;
            if (!ours) must(platform::Remove(platform::JoinPath(d, name)), "takarítás");
        }
    }
    for (const auto& [file, content] : kFiles) {
        auto out = must(platform::OpenForOverwrite(platform::JoinPath(dir, file), 0600), "próbafájl");
        must(out.Write(content), "próbafájl írása");
        must(out.Close(), "próbafájl zárása");
    }
}

// A tool call naming a file outside the scratch folder does not reach the
// tools: the client may hand out any folder as its root, and a read of a
// device or a pipe could block.
mcp::ToolHandler fenced(mcp::ToolHandler inner) {
    return [inner = std::move(inner)](const mcp::CallRequest& req) -> mcp::ToolOutcome {
        std::string file = brix::textArg(req.arguments, "file");
        if (file.empty()) return inner(req);
        auto abs = platform::AbsPath(file);
        if (file.find('\0') != std::string::npos || !abs.ok() || !platform::PathWithin(scratch(), abs.value())) {
            return mcp::ToolResult{"a próbamappán kívül", true};
        }
        return inner(req);
    };
}

class LinesInput : public mcp::LineInput {
public:
    explicit LinesInput(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    std::optional<mcp::InputLine> ReadLine() override {
        if (next_ == lines_.size()) return std::nullopt;
        return mcp::InputLine{std::move(lines_[next_++]), false};
    }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

// The framing: one compact JSON message per line.
class CheckedOutput : public mcp::LineOutput {
public:
    errs::Error WriteLine(std::string_view line) override {
        if (line.find('\n') != std::string_view::npos) fail("sortörés egy kimenő üzenetben");
        mcp::Json parsed = mcp::Json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) {
            fail("a kimenő sor nem JSON-üzenet: " + std::string(line));
        }
        return {};
    }
};

std::vector<std::string> linesOf(std::string_view data) {
    std::string text;
    text.reserve(data.size());
    const std::string& dir = scratch();
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '$' && i + 1 < data.size() && data[i + 1] == 'S') {
            text += dir;
            ++i;
        } else {
            text += data[i];
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch();
    // Registered after the folder's name, so it runs before that is destroyed.
    std::atexit(removeScratchFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetScratch();
    auto made = roots::New({platform::JoinPath(scratch(), "root")});
    if (!made.ok()) fail(made.error().text());
    roots::Roots r = made.value();
    brix::handlers h(r, false);
    std::vector<brix::toolSpec> tools = brix::catalogue(h);
    for (auto& spec : tools) spec.handler = fenced(std::move(spec.handler));
    mcp::ServerOptions options;
    options.workers = 1;
    options.serialCalls = true;
    options.log = [](std::string_view) {};
    auto server = brix::newMCPServer(h, tools, std::move(options));

    LinesInput in(linesOf(std::string_view(reinterpret_cast<const char*>(data), size)));
    CheckedOutput out;
    if (auto err = server->Run(in, out)) fail("a kiszolgálás hibával ért véget: " + err.text());
    return 0;
}
