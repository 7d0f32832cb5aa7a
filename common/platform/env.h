// The process environment.
#pragma once

#include <optional>
#include <string>

#include "errs/errs.h"

namespace platform {

// The value of an environment variable; nullopt when it is not set.
std::optional<std::string> Getenv(const std::string& name);

// A per-user folder that Windows keeps in an environment variable (APPDATA,
// LOCALAPPDATA, USERPROFILE). A variable that is set counts as it stands, even
// empty, so the same settings behave alike everywhere; an unset one stands for
// this system's own equivalent: APPDATA the user's configuration home,
// USERPROFILE the home directory, LOCALAPPDATA (packaged applications' data)
// nothing at all.
struct UserFolder {
    std::optional<std::string> path;  // nullopt: the location is unknown
    bool onThisSystem = true;         // false: this system has no such folder
};
UserFolder UserFolderVar(const std::string& name);

// Where this user's programs keep what must outlive a run: $XDG_STATE_HOME
// (when absolute) or ~/.local/state, and %LOCALAPPDATA% on Windows; nullopt
// when none is known.
std::optional<std::string> StateHome();

// The process's working directory.
errs::Result<std::string> WorkingDir();

// The absolute path of the running executable.
errs::Result<std::string> ExecutablePath();

}  // namespace platform
