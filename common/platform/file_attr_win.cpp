#include <aclapi.h>

#include "platform/file_attr.h"
#include "platform/oserror.h"
#include "platform/win_internal.h"

namespace platform {

// Windows files have no numeric owner to carry over: the access-control list
// (below) is what decides who may use a backup.
errs::Result<FileOwner> OwnerOf(const std::string& path) {
    auto wide = winPath("stat", path);
    if (!wide.ok()) return wide.error();
    if (::GetFileAttributesW(wide.value().c_str()) == INVALID_FILE_ATTRIBUTES) return lastError("stat", path);
    return FileOwner{};
}

errs::Error Chown(const std::string&, FileOwner) { return {}; }

bool IsPrivileged() { return false; }

namespace {

bool isAccessACL(const std::string& name) { return name == kAccessACLAttr; }

// Frees what the security API allocated.
struct LocalMemory {
    HLOCAL p = nullptr;
    ~LocalMemory() {
        if (p) ::LocalFree(p);
    }
};

// The DACL of a descriptor and whether it is protected from inheritance.
struct DACLOf {
    PACL dacl = nullptr;
    bool isProtected = false;
};

DACLOf daclOf(PSECURITY_DESCRIPTOR sd) {
    DACLOf out;
    BOOL present = FALSE, defaulted = FALSE;
    if (!::GetSecurityDescriptorDacl(sd, &present, &out.dacl, &defaulted) || !present) out.dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(sd, &control, &revision)) out.isProtected = (control & SE_DACL_PROTECTED) != 0;
    return out;
}

}  // namespace

// On Windows the access "attribute" is the file's discretionary ACL, kept as
// a self-relative security descriptor that holds only the DACL and its
// protection bit.
errs::Result<std::optional<std::string>> GetXattr(const std::string& path, const std::string& name) {
    auto wide = winPath("getxattr", path);
    if (!wide.ok()) return wide.error();
    if (!isAccessACL(name)) {
        if (::GetFileAttributesW(wide.value().c_str()) == INVALID_FILE_ATTRIBUTES) return lastError("getxattr", path);
        return std::optional<std::string>();
    }
    LocalMemory sd;
    PACL dacl = nullptr;
    DWORD rc = ::GetNamedSecurityInfoW(wide.value().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, &dacl, nullptr, &sd.p);
    if (rc != ERROR_SUCCESS) return osError("getxattr", path, static_cast<int>(rc));
    if (!sd.p) return std::optional<std::string>();
    const DWORD length = ::GetSecurityDescriptorLength(sd.p);
    return std::optional<std::string>(std::string(static_cast<const char*>(sd.p), length));
}

// Applies a DACL taken by GetXattr. The target keeps inheritance as the source
// had it. When that fails, a source whose rules were inherited loses nothing
// (the target sits in the same folder and inherits the same), so that is no
// error; a protected source's rules are not to be given up, and that failure
// is returned.
errs::Error SetXattr(const std::string& path, const std::string& name, const std::string& value) {
    auto wide = winPath("setxattr", path);
    if (!wide.ok()) return wide.error();
    if (!isAccessACL(name)) return osError("setxattr", path, ERROR_NOT_SUPPORTED);
    // The descriptor is read in place; copy it so that it is suitably aligned.
    std::string copy = value;
    auto sd = reinterpret_cast<PSECURITY_DESCRIPTOR>(copy.data());
    if (copy.size() < sizeof(SECURITY_DESCRIPTOR_RELATIVE) || !::IsValidSecurityDescriptor(sd))
        return osError("setxattr", path, ERROR_INVALID_SECURITY_DESCR);
    DACLOf source = daclOf(sd);
    const SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION | (source.isProtected
                                                                       ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    DWORD rc = ::SetNamedSecurityInfoW(wide.value().data(), SE_FILE_OBJECT, info, nullptr, nullptr, source.dacl,
                                       nullptr);
    if (rc == ERROR_SUCCESS || !source.isProtected) return {};
    auto err = osError("setxattr", path, static_cast<int>(rc));
    return errs::Wrap(err.text(), {err, ErrACLNotCopied});
}

// A Windows file always has a DACL; without one of the source's to carry
// over, the target keeps what it inherited.
errs::Error RemoveXattr(const std::string& path, const std::string&) {
    auto wide = winPath("removexattr", path);
    if (!wide.ok()) return wide.error();
    return {};
}

// The security calls name files by path; the files are entries of held
// directories, so their names lead where the handles do.
errs::Result<FileOwner> OwnerOf(const File& file) { return OwnerOf(file.path()); }

errs::Error Chown(const WriteHandle&, FileOwner) { return {}; }

errs::Result<std::optional<std::string>> GetXattr(const File& file, const std::string& name) {
    return GetXattr(file.path(), name);
}

errs::Error SetXattr(const WriteHandle& file, const std::string& name, const std::string& value) {
    return SetXattr(file.path(), name, value);
}

errs::Error RemoveXattr(const WriteHandle& file, const std::string& name) { return RemoveXattr(file.path(), name); }

}  // namespace platform
