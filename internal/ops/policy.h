// What sets the two doors apart, named: whether secret values are masked,
// where a write may go, whether a missing file may be created, and where a
// load's notice goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "filestore/filestore.h"

namespace roots {
class Roots;
}

namespace ops {

struct Request;

// Where a write that the policy allowed goes: the file to load and the place
// its save writes, fixed before the load so that both act on that file.
struct Approval {
    std::string path;
    filestore::Place place;
};

struct Policy {
    // Secret values are shown as "***", a write that touches a secret reports
    // no values and shows no diff, and URL passwords are hidden.
    bool maskSecrets = false;
    // The approval of a real write (never asked for a dry run); a read asks
    // it too, to tell whether it may clear stale temporary files.
    std::function<errs::Result<Approval>(const Request&)> mayWrite;
    // A missing file may be created by set (its refusal says how).
    bool mayCreate = false;
    // A blank file name is a missing argument rather than a missing file.
    bool fileRequired = false;
    // The process ends right after the operation: the parsed models are left
    // to the operating system instead of being torn down node by node.
    bool leaveModelsToExit = false;
    // When set, a load's notice (a copy left by an interrupted save) is handed
    // over as soon as it is known, before any later error.
    std::function<void(const std::string&)> noticeNow;
};

// The command line's policy: values shown as they are, any file writable in
// place, set may create a missing file.
Policy CommandLine();
// The tools' policy: secrets masked, writes only below the write roots in the
// format of the file's extension, with the backup beside it allowed there.
Policy BelowRoots(const roots::Roots& r);
// The approval of BelowRoots on its own.
errs::Result<Approval> ApproveBelow(const roots::Roots& r, const Request& req);
// The write approval of the command line: the file where it is.
errs::Result<Approval> ApproveInPlace(const Request& req);

}  // namespace ops
