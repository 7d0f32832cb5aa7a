// Which Claude client configuration files this machine has: the desktop
// application's, the packaged application's (one per data folder) and Claude
// Code's. Every place that cannot be examined comes back as an error beside
// whatever was found; the caller decides whether a partial list will do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "errs/errs.h"
#include "platform/fs.h"

namespace clientreg {

inline constexpr const char* kConfigFajlNev = "claude_desktop_config.json";

// The value of a per-user folder variable (APPDATA, LOCALAPPDATA,
// USERPROFILE); an empty or unknown one is an error, because a relative path
// would land in the working directory.
errs::Result<std::string> kornyezetiMappa(const std::string& name);
// The desktop application's configuration.
errs::Result<std::string> AsztaliConfigUt();
// Claude Code's configuration.
errs::Result<std::string> CodeConfigUt();

// A configuration that may not exist yet, and a directory whose presence shows
// that its client is installed all the same.
struct tartalekJelolt {
    std::string ut;
    std::string jelzo;
};

class Kereso {
public:
    using StatProbe = std::function<errs::Result<platform::FileInfo>(const std::string&)>;
    using DirProbe = std::function<errs::Result<std::vector<std::string>>(const std::string&)>;

    // Absent probes use the file system.
    StatProbe statProbe;
    DirProbe dirProbe;

    // True only when the path certainly does not exist; any other failure to
    // look counts as possibly present.
    bool FajlBizonyosanNincs(const std::string& path) const;
    // The packaged application's configurations, sorted; a missing data
    // folder is no error.
    errs::Result<std::vector<std::string>> DataConfigok() const;
    // The candidates, in order, that are not empty and not certainly absent.
    std::vector<std::string> Celok(const std::vector<std::string>& jeloltek) const;
    // The first fallback whose marker is not certainly absent, or none.
    std::vector<std::string> tartalek(const std::vector<tartalekJelolt>& tartalekok) const;

    struct CelLista {
        std::vector<std::string> celok;
        errs::Error err;  // the places that could not be examined; the list may still hold some
    };
    // The targets of the registration command: explicit alone when given
    // (it need not exist), else every configuration found.
    CelLista CelokFlaggel(const std::string& explicitPath) const;

private:
    errs::Result<platform::FileInfo> stat(const std::string& path) const;
    errs::Result<std::vector<std::string>> mappa(const std::string& dir) const;
};

}  // namespace clientreg
