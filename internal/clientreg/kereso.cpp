/*
 * Works out which client configuration files a command should act on. CelokFlaggel takes an
 * explicit path as it is; otherwise it gathers the desktop, data-folder and code candidates and
 * drops those that surely do not exist. If none remains, it falls back to one file that could be
 * created, chosen by a marker that suggests the client is there. Failures to find a location are
 * collected beside the targets, so one missing variable does not hide the other clients. File
 * system queries go through stat and mappa, which use a probe function when one is set.
 */
#include "clientreg/kereso.h"

#include <algorithm>

#include "clientreg/messages.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/oserror.h"
#include "platform/path.h"

namespace clientreg {

namespace {

constexpr const char* kAsztaliMappa = "Claude";
constexpr const char* kAdatMappa = "Claude-Data";
constexpr const char* kCodeConfig = ".claude.json";
// Looked for beside .claude.json as a sign of the client when that file is missing.
constexpr const char* kCodeJelzo = ".claude";

}  // namespace

errs::Result<std::string> kornyezetiMappa(const std::string& name) {
    auto folder = platform::UserFolderVar(name);
    // An unset variable and an empty one give the same error; otherwise the joined path would lack
    // its base folder.
    if (!folder.path || folder.path->empty()) return errs::Errorf(msg::kUresValtozo, name);
    return *folder.path;
}

errs::Result<std::string> AsztaliConfigUt() {
    auto appdata = kornyezetiMappa("APPDATA");
    if (!appdata.ok()) return appdata.error();
    return platform::JoinPath(platform::JoinPath(appdata.value(), kAsztaliMappa), kConfigFajlNev);
}

errs::Result<std::string> CodeConfigUt() {
    auto profile = kornyezetiMappa("USERPROFILE");
    if (!profile.ok()) return profile.error();
    return platform::JoinPath(profile.value(), kCodeConfig);
}

errs::Result<platform::FileInfo> Kereso::stat(const std::string& path) const {
    return statProbe ? statProbe(path) : platform::Stat(path);
}

errs::Result<std::vector<std::string>> Kereso::mappa(const std::string& dir) const {
    return dirProbe ? dirProbe(dir) : platform::ListDir(dir);
}

// True only when the system reports "not found". Any other failure, such as refused access, gives
// false, so a file that may exist is kept as a target and its problem shows up when it is used.
bool Kereso::FajlBizonyosanNincs(const std::string& path) const {
    auto info = stat(path);
    return !info.ok() && errs::Is(info.error(), platform::ErrNotExist);
}

errs::Result<std::vector<std::string>> Kereso::DataConfigok() const {
    // A system without packaged applications has nothing to look for.
    if (!platform::UserFolderVar("LOCALAPPDATA").onThisSystem) return std::vector<std::string>{};
    auto local = kornyezetiMappa("LOCALAPPDATA");
    if (!local.ok()) return local.error();
    const std::string dir = platform::JoinPath(local.value(), kAdatMappa);
    auto entries = mappa(dir);
    if (!entries.ok()) {
        // A regular file in the folder's place also lists as "not found"
        // (ENOTDIR): only a folder that is really absent is skipped.
        if (errs::Is(entries.error(), platform::ErrNotExist) && FajlBizonyosanNincs(dir)) {
            return std::vector<std::string>{};
        }
        return errs::Errorf(msg::kAdatmappaNemJarhato, dir, entries.error());
    }
    std::vector<std::string> paths;
    for (const auto& name : entries.value()) {
        const std::string sub = platform::JoinPath(dir, name);
        auto info = stat(sub);
        // Plain files in the data folder are passed over, and so are names that cannot be queried.
        if (!info.ok() || !info.value().isDir) continue;
        const std::string path = platform::JoinPath(sub, kConfigFajlNev);
        if (!FajlBizonyosanNincs(path)) paths.push_back(path);
    }
    // Makes the result independent of the order in which the folder was listed.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> Kereso::Celok(const std::vector<std::string>& jeloltek) const {
    std::vector<std::string> out;
    for (const auto& path : jeloltek) {
        // Keeps the candidates' order and does not remove duplicates.
        if (!path.empty() && !FajlBizonyosanNincs(path)) out.push_back(path);
    }
    return out;
}

// Returns at most one path, that of the first candidate whose marker is not surely absent; the
// config file itself need not exist.
std::vector<std::string> Kereso::tartalek(const std::vector<tartalekJelolt>& tartalekok) const {
    for (const auto& t : tartalekok) {
        if (!FajlBizonyosanNincs(t.jelzo)) return {t.ut};
    }
    return {};
}

Kereso::CelLista Kereso::CelokFlaggel(const std::string& explicitPath) const {
    // No check for existence and no search: an explicit path may name a file that is still to be
    // created.
    if (!explicitPath.empty()) return {{explicitPath}, {}};
    std::vector<std::string> jeloltek;
    std::vector<tartalekJelolt> tartalekok;
    std::vector<errs::Error> hibak;

    if (auto asztali = AsztaliConfigUt(); asztali.ok()) {
        jeloltek.push_back(asztali.value());
        // The marker is the folder that would hold the desktop config. As this candidate is added
        // first, it wins over the code one when both markers exist.
        tartalekok.push_back({asztali.value(), platform::DirName(asztali.value())});
    } else {
        hibak.push_back(asztali.error());
    }
    if (auto data = DataConfigok(); data.ok()) {
        // Data-folder configs get no fallback entry, so they become targets only when found.
        jeloltek.insert(jeloltek.end(), data.value().begin(), data.value().end());
    } else {
        hibak.push_back(data.error());
    }
    if (auto code = CodeConfigUt(); code.ok()) {
        jeloltek.push_back(code.value());
        tartalekok.push_back({code.value(), platform::JoinPath(platform::DirName(code.value()), kCodeJelzo)});
    } else {
        hibak.push_back(code.error());
    }

    CelLista out{Celok(jeloltek), {}};
    // For example, with neither config present, no desktop folder and a .claude beside the
    // profile's files, the only target is .claude.json.
    if (out.celok.empty()) out.celok = tartalek(tartalekok);
    // The error can accompany a non-empty list, so callers have to look at both.
    if (!hibak.empty()) out.err = errs::Join(hibak);
    return out;
}

}  // namespace clientreg
