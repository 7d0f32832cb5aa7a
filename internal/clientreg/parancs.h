// The generic registration command: writes, reports or removes one MCP
// server's entry in every Claude client configuration of the machine, driven
// by a program's descriptor. Everything goes to the command's output (and its
// log); a failure in one configuration never stops the others.
//
// Exit codes: 0 success or nothing to do, 1 failure, 2 option error or help,
// 4 registered in some configurations and failed in others.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "clientreg/kapcsolok.h"
#include "clientreg/kereso.h"
#include "errs/errs.h"

namespace clientreg {

inline constexpr int kKilepesSiker = 0;
inline constexpr int kKilepesHiba = 1;
inline constexpr int kKilepesHasznalat = 2;
inline constexpr int kKilepesReszleges = 4;

class Kimenet;

struct Parancs {
    // The server key under mcpServers; also the option set's name.
    std::string Kulcs;
    std::string Nev;
    // The definite article before Nev in messages.
    std::string Nevelo;
    // The executable's file name for help texts and warnings.
    std::string Exe;
    // A configuration file beside the executable, the --config default.
    std::string ConfigNev;
    clientreg::Kereso Kereso;
    // (executable path, configuration path) → (command, arguments).
    std::function<std::pair<std::string, std::vector<std::string>>(const std::string&, const std::string&)> BejegyzesFv;
    // Defines extra options; the function returned yields their arguments.
    std::function<std::function<errs::Result<std::vector<std::string>>()>(Kapcsolok&)> ExtraKapcsolok;
    // Appended to the partial-failure warning.
    std::string MaradtFigyelmeztetes;
    // Writes a closing note after a fully successful registration.
    std::function<void(Kimenet&)> Utana;

    // Runs the command on the arguments after its name; returns the exit code.
    int Futtat(const std::vector<std::string>& args, std::ostream& out) const;

private:
    int beiras(Kimenet& ki, const std::string& claudeConfig, const std::string& exe, const std::string& config,
               const std::vector<std::string>& extra) const;
    int torles(Kimenet& ki, const std::string& claudeConfig) const;
    int allapot(Kimenet& ki, const std::string& claudeConfig) const;
};

}  // namespace clientreg
