/*
 * Builds the two write policies and answers where a write may go. The command line's approval
 * takes the file where it stands. The one below the roots passes three gates in order: the roots
 * approve the path, the format must match the extensions, and a wanted backup must be allowed too.
 * Either way the result pairs a path to load with a place to save.
 */
#include "ops/policy.h"

#include "ops/ops.h"
#include "ops/write_format.h"
#include "roots/roots.h"
#include "unicode/utf8.h"

namespace ops {

std::string extFormat(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a directory: in "conf.d/app" the dot is at 4 and
    // the slash at 6, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext = unicode::toLower(path.substr(dot));
    if (ext == ".yaml" || ext == ".yml") return "yaml";
    if (ext == ".json") return "json";
    if (ext == ".toml") return "toml";
    if (ext == ".ini") return "ini";
    return "";
}

errs::Error checkWriteFormat(const std::string& file, const std::string& resolved, std::string_view format) {
    std::string f = unicode::toLower(unicode::trimSpace(format));
    if (f == "yml") f = "yaml";
    // With no format given, the link's target decides: a.json linking to b.yaml gives "yaml",
    // which then fails against the name as given.
    if (f.empty()) f = extFormat(resolved);
    if (extFormat(file) == f && extFormat(resolved) == f) return {};
    return errs::Errorf(
        "%s: a format (%s) eltér a fájl (vagy a link célja) kiterjesztésének formátumától; írni csak a kiterjesztés "
        "szerinti formátumban lehet (olvasni és dry_run-nal próbálni a format-tal is)",
        file, f);
}

errs::Result<Approval> ApproveInPlace(const Request& req) {
    return Approval{req.file, filestore::PlaceOf(req.file)};
}

// Resolved once: the load and the save act on the file that was checked.
errs::Result<Approval> ApproveBelow(const roots::Roots& r, const Request& req) {
    auto approved = r.Approve(req.file);
    if (!approved.ok()) return approved.error();
    const roots::Approved& a = approved.value();
    if (auto err = checkWriteFormat(req.file, a.path, req.format)) return err;
    if (req.backup) {
        if (auto err = r.CheckBackup(a.path)) return err;
    }
    return Approval{a.path, filestore::PlaceBelow(a.root, a.rel, a.path, a.device, a.inode)};
}

Policy CommandLine() {
    Policy p;
    p.mayWrite = ApproveInPlace;
    p.mayCreate = true;
    p.leaveModelsToExit = true;
    return p;
}

Policy BelowRoots(const roots::Roots& r) {
    Policy p;
    p.maskSecrets = true;
    // The policy holds r by reference, so the roots must outlive it and its copies.
    p.mayWrite = [&r](const Request& req) { return ApproveBelow(r, req); };
    p.fileRequired = true;
    return p;
}

}  // namespace ops
