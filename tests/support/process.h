// Test support: runs a program and collects its exit code and output, and
// makes temporary directories. Test-only code; runProcess exists on POSIX only.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int code = -1;  // exit code; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs exe with args; stdin is empty. Extra environment entries are NAME=VALUE.
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, const std::string& input = "");

// A fresh directory, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file below the directory and returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The path with every link resolved; empty when it cannot be resolved.
std::string realPath(const std::string& path);
// Names of the entries of a directory, sorted.
std::vector<std::string> listDir(const std::string& path);

}  // namespace testsupport
