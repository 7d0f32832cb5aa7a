#include "filestore/internal.h"
#include "platform/file_attr.h"
#include "platform/file_write.h"
#include "platform/fs.h"

namespace filestore {

namespace {

// When the source's rules could not be carried over, the target must not be
// more open than the source: its mode bits alone may grant the group what the
// source's ACL withheld (the group bits of a file with an ACL are its mask).
void restrictToOwner(const platform::WriteHandle& target) {
    auto info = target.Info();
    if (info.ok()) (void)target.Chmod(info.value().mode & 0700);
}

}  // namespace

// On POSIX a failure to carry the ACL over is not fatal: the target is then
// restricted to its owner instead, so this never fails.
errs::Error copyACL(const platform::File& source, const platform::WriteHandle& target) {
    if (platform::IsPrivileged()) {
        auto owner = platform::OwnerOf(source);
        if (owner.ok()) (void)platform::Chown(target, owner.value());
    }
    auto acl = platform::GetXattr(source, platform::kAccessACLAttr);
    if (!acl.ok()) {
        restrictToOwner(target);
        return {};
    }
    // Without an ACL on the source, one left on an older backup must go too.
    auto copied = acl.value() ? platform::SetXattr(target, platform::kAccessACLAttr, *acl.value())
                              : platform::RemoveXattr(target, platform::kAccessACLAttr);
    // Windows refuses the backup when the source's protected rules could not
    // be put on it; elsewhere that never happens.
    if (copied && errs::Is(copied, platform::ErrACLNotCopied)) return copied;
    if (copied) restrictToOwner(target);
    return {};
}

}  // namespace filestore
