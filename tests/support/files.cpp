/*
 * Gives tests a scratch directory that lives as long as its TempDir object, and helpers to write,
 * read, resolve and list files. Paths are built as plain strings below the directory's own path.
 * Resolving a path reports failure as an empty string, while listing a directory that cannot be
 * opened throws.
 */
#include "support/process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 rng(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "brix-test-";
        for (int i = 0; i < 6; ++i) name += letters[rng() % (sizeof letters - 1)];
        fs::path p = fs::temp_directory_path() / name;
        std::error_code ec;
        // False for a name that is already taken, which leads to another random name instead of a
        // shared directory.
        if (fs::create_directory(p, ec)) {
            fs::permissions(p, fs::perms::owner_all, ec);
            path_ = p.generic_string();
            return;
        }
    }
    throw std::runtime_error("no temporary directory could be made");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
    std::string p = file(name);
    // A name such as a/b.txt needs its directory a first.
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << content;
    return p;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string realPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? "" : p.generic_string();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> listDir(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
