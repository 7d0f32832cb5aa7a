// A directory held open, so that the names used inside it keep meaning
// entries of this very directory while other programs rename folders, swap
// them for links or move them away.
//
// A save that must not leave the folder it was allowed to write opens its
// directory below the write root with OpenBeneath: no component on the way is
// followed as a link, and every file it then opens, creates, renames or
// removes is an entry of that directory. The command line names its paths
// itself and opens them as the system resolves them (Open).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/fs.h"

namespace platform {

// A component of a path below a write root is a link (or "..", or something
// other than a directory), so the path would lead elsewhere than checked.
inline const errs::Error ErrLinkInPath = errs::Sentinel("az útvonal egy eleme link vagy nem mappa");

class Dir {
public:
    Dir() = default;
    Dir(Dir&& other) noexcept;
    Dir& operator=(Dir&& other) noexcept;
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();

    // The directory at path, links followed.
    static errs::Result<Dir> Open(const std::string& path);
    // The directory rel below root (components separated by the system's
    // separator; empty means root itself). root is opened as named; in rel
    // no component may be a link, ".." or anything but a directory
    // (ErrLinkInPath).
    static errs::Result<Dir> OpenBeneath(const std::string& root, std::string_view rel);

    // The directory's path as opened, and an entry's, for messages.
    const std::string& path() const { return path_; }
    std::string PathOf(std::string_view name) const;

    // An existing regular file of this directory (see OpenFile). Without
    // followLink a link at the name is refused with ErrLinkInPath.
    errs::Result<File> OpenFile(std::string_view name, Access access, bool followLink) const;
    // Status of an entry; the link itself unless followLink.
    errs::Result<FileInfo> Stat(std::string_view name, bool followLink) const;
    // A new file in this directory, as CreateTemp; its path is PathOf(name).
    errs::Result<TempFile> CreateTemp(const std::string& prefix, const std::string& suffix) const;
    // Renames within this directory, replacing to atomically when it exists.
    errs::Error Rename(std::string_view from, std::string_view to) const;
    // The same only while to does not exist (ErrExist otherwise).
    errs::Error RenameNoReplace(std::string_view from, std::string_view to) const;
    // Removes an entry (not a directory); a link is removed, not followed.
    errs::Error Remove(std::string_view name) const;
    // Flushes the directory's entries to stable storage.
    errs::Error Sync() const;
    // Names of the entries ("." and ".." left out).
    errs::Result<std::vector<std::string>> List() const;

private:
    Dir(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    // Moves into the entry name of this directory, which must be a directory
    // itself and no link (ErrLinkInPath).
    errs::Error descend(const std::string& name);

    int fd_ = -1;  // the directory; on Windows a descriptor owning its handle
    std::string path_;
    // Windows: the directories between the root and this one, held so that
    // none of them can be renamed or replaced while this one is open.
    std::vector<int> held_;
};

}  // namespace platform
