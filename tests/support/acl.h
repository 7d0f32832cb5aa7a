// Tests of access ACLs run only where the file system keeps them.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/file_attr.h"
#include "platform/oserror.h"

namespace testsupport {

// Whether the error says that the file system keeps no ACLs.
inline bool noACLs(const errs::Error& err) {
    const auto* os = errs::As<platform::OsError>(err);
    return os && (os->code == ENOTSUP || os->code == EOPNOTSUPP);
}

}  // namespace testsupport

// Gives path the access ACL, or skips the test where ACLs are not kept; any
// other failure fails the test.
#define SET_ACL_OR_SKIP(path, acl)                                                       \
    do {                                                                                 \
        errs::Error aclErr_ = platform::SetXattr((path), platform::kAccessACLAttr, (acl)); \
        if (testsupport::noACLs(aclErr_)) GTEST_SKIP() << "the file system keeps no ACLs"; \
        ASSERT_FALSE(aclErr_) << aclErr_.text();                                         \
    } while (0)
