/*
 * Carries out the File operations with Win32 calls. OpenFile opens a handle, checks what it refers
 * to and turns it into the descriptor a File holds; the methods turn that back into the handle for
 * their calls. Reads, writes and locks pass their position in an OVERLAPPED built by at, so they
 * do not rely on the handle's file pointer. Paths pass through winPath before they reach the
 * system, and a path it refuses ends the operation.
 */
#include <algorithm>
#include <thread>

#include "platform/file.h"
#include "platform/file_write.h"
#include "platform/oserror.h"
#include "platform/win_internal.h"

namespace platform {

namespace {

// The lock is one byte far beyond any real content. Windows locks are
// mandatory for the bytes they cover; this one blocks only other lockers,
// never a reader or writer of the content, as an advisory lock would.
constexpr uint64_t kLockOffset = uint64_t{1} << 62;

// One ReadFile or WriteFile moves at most this much.
constexpr DWORD kMaxChunk = DWORD{1} << 30;

// Splits the 64-bit offset into the two halves the API takes: kLockOffset, 2^62, gives Offset 0
// and OffsetHigh 0x40000000. The event stays null, and since OpenFile does not ask for overlapped
// mode, the calls finish before they return.
OVERLAPPED at(uint64_t offset) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

// Either argument may be missing: h is INVALID_HANDLE_VALUE when the open failed, info is null
// when only the handle is known.
const char* kindOf(HANDLE h, const FileInfo* info) {
    if (info && info->isDir) return "könyvtár";
    if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_PIPE) return "csővezeték (FIFO)";
    return "eszköz";
}

errs::Error notRegular(const std::string& path, HANDLE h, const FileInfo* info) {
    const int code = info && info->isDir ? ERROR_DIRECTORY : ERROR_INVALID_FUNCTION;
    std::string text = errs::Sprintf("%s: %s, hanem %s; csak közönséges fájl olvasható és írható", path,
                                     ErrNotRegular.text(), kindOf(h, info));
    return errs::Record(OsError{"open", path, code}, std::move(text), {ErrNotRegular});
}

// The codes Reserve takes to mean that space cannot be set aside here. A full disk is not among
// them, so it is reported.
bool cannotReserve(DWORD code) {
    return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_PARAMETER ||
           code == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

// The -1 marks the descriptor as empty, so closing again does nothing.
void Descriptor::closeQuietly() {
    if (fd_ >= 0) closeDescriptor(fd_);
    fd_ = -1;
}

errs::Result<File> OpenFile(const std::string& path, Access access) {
    auto wide = winPath("open", path);
    if (!wide.ok()) return wide.error();
    const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // Others may read, write, rename and delete meanwhile, as on POSIX,
    // unless the file is to be written alone; a read-only file refuses the
    // write access itself.
    const DWORD share = access == Access::ReadWriteAlone ? FILE_SHARE_READ | FILE_SHARE_DELETE
                                                         : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // OPEN_EXISTING keeps a missing file from being created. Directories would need
    // FILE_FLAG_BACKUP_SEMANTICS; without it their open fails and is explained below.
    ScopedHandle h(::CreateFileW(wide.value().c_str(), rights, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!h.valid()) {
        // Taken at once, since Stat below makes system calls that can replace the last error.
        const DWORD code = ::GetLastError();
        // A directory cannot be opened this way; say what stands there.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            // The path is looked up again only to word the error better. If it names a regular
            // file or cannot be queried, the code of the failed open is returned.
            auto info = Stat(path);
            if (info.ok() && !info.value().isRegular) return notRegular(path, INVALID_HANDLE_VALUE, &info.value());
        }
        return osError("open", path, static_cast<int>(code));
    }
    // Pipes and character devices can open successfully, so the type is checked on the handle
    // before a File exists.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return notRegular(path, h.get(), nullptr);
    // Refused even where the system let it open (a privileged user on some
    // systems), as the attribute says.
    if (access != Access::Read && isReadOnly(h.get())) return osError("open", path, ERROR_ACCESS_DENIED);
    // release gives up h's hold on the handle, which is reached through the descriptor from now
    // on.
    int fd = descriptorOf(h.release());
    if (fd < 0) return osError("open", path, ERROR_TOO_MANY_OPEN_FILES);
    return File(fd, path);
}

// LockFileEx is polled because it takes no timeout; the deadline comes after the attempt, so a
// timeout of 0 tries once. Unlike flock, a second call does not convert a lock: an exclusive
// request is refused while this same handle already holds the byte, and ends in ErrLocked.
errs::Error File::Lock(LockMode mode, std::chrono::milliseconds timeout) {
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == LockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        // Built anew for each attempt because the system writes status into the structure. Locking
        // a range beyond the end of the file is allowed and does not extend it.
        OVERLAPPED ov = at(kLockOffset);
        if (::LockFileEx(handleOf(fd_.get()), flags, 0, 1, 0, &ov)) return {};
        const DWORD code = ::GetLastError();
        // These two codes mean that someone else holds the byte; other codes will not pass by
        // waiting and are returned at once.
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING)
            return osError("lock", path_, static_cast<int>(code));
        if (std::chrono::steady_clock::now() >= deadline)
            return errs::Record(OsError{"lock", path_, static_cast<int>(code)},
                                errs::Sprintf("%s: %s; próbáld újra később", path_, ErrLocked.text()), {ErrLocked});
        std::this_thread::sleep_for(pause);
        // Doubles from 200 microseconds and is capped at 20000, so the call can overrun its
        // deadline by about one such pause.
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

errs::Result<FileInfo> File::Info() const { return handleInfo(handleOf(fd_.get()), path_, false); }

// Volume serial number and file index together identify a file. Both handles stay open during the
// comparison, so neither index can pass to a new file meanwhile. Any failure counts as no.
bool File::IsAt(const std::string& path) const {
    auto wide = winPath("stat", path);
    if (!wide.ok()) return false;
    ScopedHandle there(openForQuery(wide.value()));
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    if (!there.valid() || !::GetFileInformationByHandle(handleOf(fd_.get()), &a) ||
        !::GetFileInformationByHandle(there.get(), &b))
        return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

errs::Result<size_t> File::ReadAt(uint64_t offset, char* buf, size_t size) const {
    size_t done = 0;
    while (done < size) {
        OVERLAPPED ov = at(offset + done);
        // ReadFile counts in a DWORD, so a large size_t has to be split: 3 GiB are read in three
        // rounds of 1 GiB.
        DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, kMaxChunk));
        DWORD got = 0;
        if (!::ReadFile(handleOf(fd_.get()), buf + done, want, &got, &ov)) {
            // With an OVERLAPPED offset, a read that starts at or past the end fails with this
            // code instead of returning 0 bytes. Both cases end the loop with the count so far.
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            return lastError("read", path_);
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Writes in chunks, moving data and offset on by what was really written: 2.5 GiB take two full
// chunks and one of half a GiB. A failure may leave earlier chunks in the file.
errs::Error File::WriteAt(uint64_t offset, std::string_view data) {
    while (!data.empty()) {
        OVERLAPPED ov = at(offset);
        DWORD want = static_cast<DWORD>(std::min<size_t>(data.size(), kMaxChunk));
        DWORD put = 0;
        if (!::WriteFile(handleOf(fd_.get()), data.data(), want, &put, &ov)) return lastError("write", path_);
        data.remove_prefix(put);
        offset += put;
    }
    return {};
}

// Raises the allocation and leaves the end of the file alone. With 12288 bytes allocated, a
// request for 11000 returns early and one for 20000 goes on to the system. The end of the file is
// compared as well because a sparse or compressed file can have less allocated than its length.
errs::Error File::Reserve(uint64_t size) {
    if (size == 0) return {};
    FILE_STANDARD_INFO now{};
    if (!::GetFileInformationByHandleEx(handleOf(fd_.get()), FileStandardInfo, &now, sizeof now))
        return lastError("reserve", path_);
    // Less than the allocation would cut the file; the space is there anyway.
    if (static_cast<uint64_t>(now.AllocationSize.QuadPart) >= size ||
        static_cast<uint64_t>(now.EndOfFile.QuadPart) >= size)
        return {};
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(handleOf(fd_.get()), FileAllocationInfo, &info, sizeof info)) return {};
    const DWORD code = ::GetLastError();
    if (cannotReserve(code)) return {};
    return osError("reserve", path_, static_cast<int>(code));
}

errs::Error File::Resize(uint64_t size) {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(handleOf(fd_.get()), FileEndOfFileInfo, &info, sizeof info))
        return lastError("truncate", path_);
    return {};
}

// FlushFileBuffers needs write access, so this fails on a file opened with Access::Read.
errs::Error File::Sync() {
    if (!::FlushFileBuffers(handleOf(fd_.get()))) return lastError("sync", path_);
    return {};
}

errs::Error File::Close() {
    if (fd_.get() < 0) return {};
    // Given up before closing, so a failed close is not tried again and a second Close returns
    // success.
    int fd = fd_.release();
    if (!closeDescriptor(fd)) return osError("close", path_, ERROR_INVALID_HANDLE);
    return {};
}

// A directory cannot be opened for flushing on Windows; its entries are as
// durable as the file system makes them once the rename has returned (the
// renames ask for write-through).
errs::Error SyncDir(const std::string&) { return {}; }

// The search takes a pattern, not a directory: "logs" becomes "logs\*" and an empty dir ".\*". A
// separator already at the end is kept and not doubled.
errs::Result<std::vector<std::string>> ListDir(const std::string& dir) {
    std::string pattern = dir.empty() ? std::string(".") : dir;
    if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    auto wide = winPath("opendir", pattern);
    if (!wide.ok()) return wide.error();
    WIN32_FIND_DATAW entry{};
    // FindExInfoBasic leaves out the short 8.3 names, which are not used here, and the large fetch
    // saves round trips on big directories. The first entry arrives with this call, hence the
    // do-while below.
    HANDLE find = ::FindFirstFileExW(wide.value().c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    std::vector<std::string> names;
    if (find == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;  // not even "." (a drive's root)
        return lastError("opendir", dir);
    }
    do {
        std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        names.push_back(narrow(name));
    } while (::FindNextFileW(find, &entry));
    // The loop ends both at the last entry and on an error, and only this code tells them apart;
    // it is read before FindClose can replace it. On an error the names gathered so far are
    // dropped, so a caller does not take a partial list for the whole.
    const DWORD code = ::GetLastError();
    ::FindClose(find);
    if (code != ERROR_NO_MORE_FILES) return osError("opendir", dir, static_cast<int>(code));
    return names;
}

}  // namespace platform
