#include "clientreg/configfajl.h"

#include <chrono>

#include "clientreg/messages.h"
#include "filestore/filestore.h"
#include "platform/file.h"
#include "platform/file_attr.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/path.h"

namespace clientreg {

namespace {

// How long to wait for another brix process that holds the file's lock.
constexpr std::chrono::milliseconds kZarVaras{30000};
constexpr uint32_t kUjFajlJog = 0644;

errs::Error valtozott(const std::string& path, bool letrejott) {
    return errs::Errorf(letrejott ? "%s: %w (közben létrejött); futtasd újra" : "%s: %w (közben átírták); futtasd újra",
                        path, filestore::ErrChanged);
}

// The file open and locked against other brix processes.
// The client application takes no lock, so the comparison is repeated right
// before the rename.
errs::Result<platform::File> zarolt(const std::string& path) {
    auto file = platform::OpenFile(path, platform::Access::ReadWrite);
    if (!file.ok()) {
        if (errs::Is(file.error(), platform::ErrNotExist)) return valtozott(path, false);
        return file.error();
    }
    if (auto err = file.value().Lock(platform::LockMode::Exclusive, kZarVaras)) return err;
    return std::move(file.value());
}

errs::Error valtozatlan(const platform::File& file, const std::string& path, std::string_view old) {
    if (!file.IsAt(path)) return valtozott(path, false);
    auto now = file.ReadAll();
    if (!now.ok()) return now.error();
    if (now.value() != old) return valtozott(path, false);
    return {};
}

// target gets the access rules of source: permission bits, the ACL, and the
// owner when we may give it (a root-owned copy would lock the client out).
errs::Error hozzaferesAtvetele(const std::string& source, const platform::FileInfo& info, const std::string& target) {
    if (auto err = platform::Chmod(target, info.mode)) return err;
    if (platform::IsPrivileged()) {
        auto owner = platform::OwnerOf(source);
        if (!owner.ok()) return owner.error();
        if (auto err = platform::Chown(target, owner.value())) return err;
    }
    // An ACL that cannot be carried over leaves the copy with the bits alone,
    // which grant no one more than the ACL did.
    auto acl = platform::GetXattr(source, platform::kAccessACLAttr);
    if (acl.ok() && acl.value()) {
        (void)platform::SetXattr(target, platform::kAccessACLAttr, *acl.value());
    } else if (acl.ok()) {
        (void)platform::RemoveXattr(target, platform::kAccessACLAttr);
    }
    return {};
}

// Puts content under name through a fresh file renamed there, so whatever
// stood at name (a stale copy, a link someone planted) is replaced, never
// written through. With source, the file takes its access rules before the
// first byte is written; else it is an ordinary new file.
errs::Error masolatIr(const std::string& name, std::string_view content, const std::string* source,
                      const platform::FileInfo* info) {
    auto tmp = platform::CreateTemp(platform::DirName(name), "." + platform::BaseName(name) + ".", ".tmp");
    if (!tmp.ok()) return tmp.error();
    platform::TempFile& t = tmp.value();
    errs::Error err = source ? hozzaferesAtvetele(*source, *info, t.path) : platform::Chmod(t.path, kUjFajlJog);
    if (!err) err = t.file.Write(content);
    if (!err) err = t.file.Sync();
    if (!err) err = t.file.Close();
    if (!err) err = platform::Rename(t.path, name);
    if (err) (void)platform::Remove(t.path);
    return err;
}

errs::Error beolvasva(const std::string& path, const Atiro& rewrite, bool hianyzotKihagy) {
    auto read = filestore::ReadFile(path);
    if (!read.ok()) return errs::Errorf(msg::kNemOlvashato, path, read.error());
    if (!read.value().exists && hianyzotKihagy) return {};
    auto next = rewrite(read.value().data);
    if (!next.ok()) return next.error();
    std::optional<std::string_view> old;
    if (read.value().exists) old = read.value().data;
    return Ir(path, old, next.value());
}

}  // namespace

errs::Error Frissit(const std::string& path, const Atiro& rewrite) { return beolvasva(path, rewrite, false); }

errs::Error Kivesz(const std::string& path, const Atiro& rewrite) { return beolvasva(path, rewrite, true); }

namespace {

// A configuration that did not exist when read: the rename must not replace
// one the client created meanwhile.
errs::Error letrehoz(const std::string& path, std::string_view content) {
    const std::string uj = path + ".uj";
    if (auto err = masolatIr(uj, content, nullptr, nullptr)) {
        (void)platform::Remove(uj);
        return errs::Errorf(msg::kNemIrhato, uj, err);
    }
    if (auto err = platform::RenameNoReplace(uj, path)) {
        (void)platform::Remove(uj);
        if (errs::Is(err, platform::ErrExist)) err = valtozott(path, true);
        return errs::Errorf(msg::kNemCserelheto, path, err);
    }
    return {};
}

// Replaces an existing configuration that still holds old.
errs::Error csere(const std::string& path, std::string_view old, std::string_view content) {
    auto locked = zarolt(path);
    if (!locked.ok()) return errs::Errorf(msg::kNemCserelheto, path, locked.error());
    platform::File& file = locked.value();
    if (auto err = valtozatlan(file, path, old)) return errs::Errorf(msg::kNemCserelheto, path, err);
    auto info = file.Info();
    if (!info.ok()) return errs::Errorf(msg::kNemCserelheto, path, info.error());

    if (!old.empty()) {
        const std::string bak = path + ".bak";
        if (auto err = masolatIr(bak, old, &path, &info.value())) return errs::Errorf(msg::kMasolatNemKeszult, bak, err);
    }
    const std::string uj = path + ".uj";
    if (auto err = masolatIr(uj, content, &path, &info.value())) {
        (void)platform::Remove(uj);
        return errs::Errorf(msg::kNemIrhato, uj, err);
    }
    errs::Error err = valtozatlan(file, path, old);
    if (!err) err = platform::Rename(uj, path);
    // Windows replaces no open file, not even one our own locked handle
    // holds: the check above was the last, so the handle goes and the rename
    // is tried once more. Elsewhere the first rename does not fail this way.
    if (err && errs::Is(err, platform::ErrBusy)) {
        (void)file.Close();
        err = platform::Rename(uj, path);
    }
    if (err) {
        (void)platform::Remove(uj);
        return errs::Errorf(msg::kNemCserelheto, path, err);
    }
    (void)platform::SyncDir(platform::DirName(path));
    return {};
}

}  // namespace

errs::Error Ir(const std::string& path, std::optional<std::string_view> old, std::string_view newContent) {
    if (old && *old == newContent) return {};
    const std::string dir = platform::DirName(path);
    if (auto err = platform::MkdirAll(dir, 0755)) return errs::Errorf(msg::kMappaNemHozhatoLetre, dir, err);
    if (!old) return letrehoz(path, newContent);
    // A configuration kept as a link (into a dotfiles folder, say) stays a
    // link: its target is what gets replaced.
    if (auto link = platform::Lstat(path); link.ok() && link.value().isSymlink) {
        auto target = platform::RealPath(path);
        if (!target.ok()) return errs::Errorf(msg::kNemCserelheto, path, target.error());
        return csere(target.value(), *old, newContent);
    }
    return csere(path, *old, newContent);
}

}  // namespace clientreg
