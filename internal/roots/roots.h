// Write roots: the directories below which the MCP server may write, and the
// write policy for a target file and its backup.
//
// The start-up roots (--root) never change; the client's roots are replaced
// as a whole by SetClient and read under a reader-writer lock, so checks may
// run on several threads while the client's answer arrives. Every check
// resolves links first and decides on the file that would really be written.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace roots {

inline const errs::Error ErrNoRoot = errs::Sentinel("nincs írási gyökér");
inline const errs::Error ErrNotUnderRoots = errs::Sentinel("nincs az írási gyökerek alatt");

// A write the policy allowed: the file, the root below which it lies, and
// what it was when checked, so that the save can act on exactly that file.
struct Approved {
    std::string path;  // the resolved file
    std::string root;  // the resolved root that holds it
    std::string rel;   // path below root
    uint64_t device = 0;
    uint64_t inode = 0;
};

class Roots {
public:
    Roots() = default;
    Roots(const Roots& other);
    Roots& operator=(const Roots& other);

    // The number of client paths accepted (existing directories); the others
    // are dropped silently. An empty list clears the client roots.
    size_t SetClient(const std::vector<std::string>& paths);
    // Neither a start-up nor a client root.
    bool Empty() const;
    // The roots as the user wrote them, for messages and the start-up line.
    std::string String() const;
    // The resolved path to write in place of target, or the refusal. The
    // path is resolved as the system resolves it: links and ".." in the order
    // they stand, never ".." folded away first.
    errs::Result<std::string> CheckWrite(const std::string& target) const;
    // The same check, with what the save needs to write exactly that file.
    errs::Result<Approved> Approve(const std::string& target) const;
    // Whether <resolved>.bak may be written beside the resolved target.
    errs::Error CheckBackup(const std::string& resolved) const;
    // Whether a resolved path lies below a start-up or a client root.
    bool contains(const std::string& resolved) const;
    // The first root that holds a resolved path, or empty.
    std::string rootOf(const std::string& resolved) const;

private:
    friend errs::Result<Roots> New(const std::vector<std::string>& dirs);

    std::vector<std::string> dirs_;
    std::vector<std::string> orig_;
    mutable std::shared_mutex mu_;
    std::vector<std::string> cliDirs_;
    std::vector<std::string> cliOrig_;
};

// The start-up roots; the first text that is no usable directory fails it.
errs::Result<Roots> New(const std::vector<std::string>& dirs);

// Whether path equals root or lies below it (lexical, after cleaning).
bool Within(std::string_view root, std::string_view path);
// Whether the path names Claude Code's or git's own configuration.
bool Denied(std::string_view path);
// Whether asking the client for its roots could turn err into a success.
bool GyokerHiba(const errs::Error& err);
// The local path of a file:// URI.
errs::Result<std::string> PathFromFileURI(std::string_view uri);

// Whether the extension of the path's last element is a writable one.
bool writableExt(std::string_view path);
// The refusal of a denied path, naming it as the caller gave it.
errs::Error deniedErr(const std::string& path);

}  // namespace roots
