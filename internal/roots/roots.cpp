/*
 * Keeps the start-up roots and the client's roots in resolved form and decides with them whether a
 * file may be written. New and SetClient both pass their texts through resolveDir, but New fails
 * at the first bad one while SetClient skips it. Approve resolves the target, looks for its root
 * with rootOf and returns the file's identity; CheckWrite keeps only the path of that result.
 * CheckBackup makes a similar check for the .bak beside a path that is already resolved. The lock
 * mu_ is there for the client lists; the start-up lists are read without it.
 */
#include <algorithm>
#include <mutex>

#include "platform/env.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/path.h"
#include "roots/roots.h"
#include "unicode/utf8.h"

namespace roots {

namespace {

constexpr const char* kWritableList = ".yaml/.yml/.json/.toml/.ini";

errs::Result<std::string> absolute(const std::string& path) { return platform::AbsPath(path); }

// The final path of an existing directory, or why it is none.
struct dirCheck {
    std::string resolved;
    errs::Error err;
};

dirCheck resolveDir(const std::string& text) {
    auto abs = absolute(text);
    if (!abs.ok()) return {{}, errs::Errorf("--root %s: %w", text, abs.error())};
    auto info = platform::Stat(abs.value());
    if (!info.ok()) return {{}, errs::Errorf("--root %s: a mappa nem érhető el: %w", text, info.error())};
    if (!info.value().isDir) return {{}, errs::Errorf("--root %s: nem mappa", text)};
    // Roots and targets are compared in resolved form. A root given through a link must be stored
    // as the link's target, or rootOf would not match the files below it.
    auto real = platform::RealPath(abs.value());
    if (!real.ok()) return {{}, errs::Errorf("--root %s: az útvonal nem oldható fel: %w", text, real.error())};
    return {real.value(), {}};
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) {
        if (!out.empty()) out += ", ";
        out += t;
    }
    return out;
}

}  // namespace

Roots::Roots(const Roots& other) : dirs_(other.dirs_), orig_(other.orig_) {
    std::shared_lock lock(other.mu_);
    cliDirs_ = other.cliDirs_;
    cliOrig_ = other.cliOrig_;
}

Roots& Roots::operator=(const Roots& other) {
    if (this == &other) return *this;
    // The copy takes and releases the other object's lock before mu_ is taken here, so two objects
    // assigned to each other on two threads cannot deadlock.
    Roots copy(other);
    dirs_ = std::move(copy.dirs_);
    orig_ = std::move(copy.orig_);
    std::unique_lock lock(mu_);
    cliDirs_ = std::move(copy.cliDirs_);
    cliOrig_ = std::move(copy.cliOrig_);
    return *this;
}

errs::Result<Roots> New(const std::vector<std::string>& dirs) {
    // An empty list is valid: the result has no roots, and Approve refuses each write until
    // SetClient brings some.
    Roots r;
    for (const auto& text : dirs) {
        if (unicode::trimSpace(text).empty()) return errs::New("üres --root");
        auto d = resolveDir(text);
        if (d.err) return d.err;
        r.dirs_.push_back(d.resolved);
        r.orig_.push_back(text);
    }
    return r;
}

size_t Roots::SetClient(const std::vector<std::string>& paths) {
    std::vector<std::string> dirs, orig;
    for (const auto& p : paths) {
        if (unicode::trimSpace(p).empty()) continue;
        auto d = resolveDir(p);
        // A client root that is the whole file system would lift the policy.
        if (d.err || platform::IsFileSystemRoot(d.resolved)) continue;
        dirs.push_back(d.resolved);
        orig.push_back(p);
    }
    const size_t accepted = dirs.size();
    // Resolving goes to the disk, so it is finished before the lock is taken. The lock covers the
    // exchange of both lists, which keeps a reader from seeing new directories beside old texts.
    std::unique_lock lock(mu_);
    cliDirs_ = std::move(dirs);
    cliOrig_ = std::move(orig);
    return accepted;
}

bool Roots::Empty() const {
    if (!dirs_.empty()) return false;
    std::shared_lock lock(mu_);
    return cliDirs_.empty();
}

std::string Roots::String() const {
    if (Empty())
        return "(nincs megadva: az MCP-mód csak olvas; írás a --root DIR kapcsolóval vagy a kliens által megadott "
               "mappákkal engedélyezhető)";
    std::string out = joined(orig_);
    std::shared_lock lock(mu_);
    std::string client = joined(cliOrig_);
    if (!client.empty()) {
        if (!out.empty()) out += "; ";
        out += "a klienstől: " + client;
    }
    return out;
}

std::string Roots::rootOf(const std::string& resolved) const {
    // Start-up roots come before client roots, each in the order given, and the first match wins:
    // with /w and then /w/sub listed, a file in /w/sub gets /w. The result is a copy, because
    // SetClient may replace the client list once the lock is released.
    for (const auto& d : dirs_)
        if (Within(d, resolved)) return d;
    std::shared_lock lock(mu_);
    for (const auto& d : cliDirs_)
        if (Within(d, resolved)) return d;
    return {};
}

bool Roots::contains(const std::string& resolved) const { return !rootOf(resolved).empty(); }

errs::Result<std::string> Roots::CheckWrite(const std::string& target) const {
    auto approved = Approve(target);
    if (!approved.ok()) return approved.error();
    return approved.value().path;
}

errs::Result<Approved> Roots::Approve(const std::string& target) const {
    if (Empty()) return errs::Errorf("írás nem engedélyezett: %w %s", ErrNoRoot, String());
    auto abs = platform::SystemAbsPath(target);
    if (!abs.ok()) return errs::Errorf("%s: %w", target, abs.error());
    if (!writableExt(abs.value()))
        return errs::Errorf("%s: csak %s kiterjesztésű fájl írható (a format paraméter írási jogot nem ad)", target,
                            kWritableList);
    if (Denied(abs.value())) return deniedErr(target);
    auto info = platform::Stat(abs.value());
    if (!info.ok()) {
        if (errs::Is(info.error(), platform::ErrNotExist))
            return errs::Errorf("%s: a fájl nem létezik (az MCP-mód nem hoz létre fájlt)", target);
        return errs::Errorf("%s: %w", target, info.error());
    }
    if (!info.value().isRegular) return errs::Errorf("%s: nem közönséges fájl", target);
    auto real = platform::RealPath(abs.value());
    if (!real.ok()) return errs::Errorf("%s: az útvonal nem oldható fel: %w", target, real.error());
    const std::string& resolved = real.value();
    // The name given has passed these two checks, but the link's target must pass them as well:
    // app.yaml pointing to /w/.git/x.yaml is refused by Denied here.
    if (!writableExt(resolved)) return errs::Errorf("%s: a link célja nem %s kiterjesztésű fájl", target, kWritableList);
    if (Denied(resolved)) return deniedErr(target);
    const std::string root = rootOf(resolved);
    if (root.empty()) return errs::Errorf("%s: a fájl (feloldva) %w: %s", target, ErrNotUnderRoots, String());
    // The resolved file itself, without following a link that may stand at
    // its name by now.
    auto links = platform::Lstat(resolved);
    if (!links.ok()) return errs::Errorf("%s: %w", target, links.error());
    if (!links.value().isRegular) return errs::Errorf("%s: nem közönséges fájl", target);
    // A hard link leaves no trace in the resolved path. Another name of the same inode may lie
    // outside the roots, so a link count of 2 or more is refused.
    if (links.value().links >= 2)
        return errs::Errorf("%s: a fájlnak több hardlinkje van (%d), a gyökéren kívül is módosulhatna; nem írom", target,
                            links.value().links);
    Approved a;
    a.path = resolved;
    a.root = root;
    // With root /w and file /w/sub/a.yaml this leaves /sub/a.yaml, and the loop strips it to
    // sub/a.yaml. If the root is / itself, its separator is already cut off and the loop has
    // nothing to do.
    a.rel = resolved.substr(std::min(root.size(), resolved.size()));
    while (!a.rel.empty() && (a.rel.front() == '/' || a.rel.front() == '\\')) a.rel.erase(0, 1);
    a.device = links.value().device;
    a.inode = links.value().inode;
    return a;
}

errs::Error Roots::CheckBackup(const std::string& resolved) const {
    const std::string bak = resolved + ".bak";
    // Lstat does not follow links, so a link standing at the .bak name shows up as not regular and
    // is refused. A missing backup is no obstacle and returns the empty error.
    auto info = platform::Lstat(bak);
    if (!info.ok()) {
        if (errs::Is(info.error(), platform::ErrNotExist)) return {};
        return errs::Errorf("%s: %w", bak, info.error());
    }
    if (!info.value().isRegular)
        return errs::Errorf(
            "%s: a biztonsági másolat helyén nem közönséges fájl áll (link?); nem írom (no_backup-pal másolat nélkül "
            "menthető)",
            bak);
    auto real = platform::RealPath(bak);
    if (!real.ok()) return errs::Errorf("%s: %w", bak, real.error());
    if (!contains(real.value()))
        return errs::Errorf("%s: a biztonsági másolat (feloldva) nincs az írási gyökerek alatt; nem írom", bak);
    auto links = platform::Stat(real.value());
    if (!links.ok() || links.value().links >= 2)
        return errs::Errorf("%s: a biztonsági másolatnak több hardlinkje van; nem írom", bak);
    return {};
}

}  // namespace roots
