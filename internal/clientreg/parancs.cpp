/*
 * Turns the command line into one of three operations on the Claude configurations: write the
 * entry, remove it or show it. Futtat defines the options, parses them, opens the log and picks
 * the operation. Each operation asks Kereso for its targets and handles them one by one, so an
 * error in one target is reported and the loop goes on. They differ in how they treat an
 * incomplete target list: writing stops, removal carries on, and the status report carries on but
 * ends with a failure code.
 */
#include "clientreg/parancs.h"

#include "clientreg/bejegyzes.h"
#include "clientreg/configfajl.h"
#include "clientreg/messages.h"
#include "clientreg/naplo.h"
#include "clientreg/szoveg.h"
#include "filestore/filestore.h"
#include "platform/env.h"
#include "platform/path.h"
#include "unicode/utf8.h"

namespace clientreg {

namespace {

std::string kisbetus(const std::string& s) { return unicode::toLower(s); }

}  // namespace

int Parancs::Futtat(const std::vector<std::string>& args, std::ostream& out) const {
    Kapcsolok k(Kulcs, out);
    // Held by reference because the options are defined here but get their values in Parse; a copy
    // taken now would miss what the user gave.
    const std::string& claudeConfig = k.Szoveg("claude-config", msg::kSugoClaudeConfig);
    const std::string& exe = k.Szoveg("exe", errs::Sprintf(msg::kSugoExe, kisbetus(Nevelo), Exe));
    const std::string& config =
        k.Szoveg("config", errs::Sprintf(msg::kSugoConfig, kisbetus(Nevelo), Nev, ConfigNev));
    const bool& remove = k.Logikai("remove", msg::kSugoRemove);
    const bool& status = k.Logikai("status", msg::kSugoStatus);
    const std::string& log = k.Szoveg("log", msg::kSugoLog);
    std::function<errs::Result<std::vector<std::string>>()> extra;
    // Has to run before Parse so that the extra options are known to it. The function it returns
    // is called only after parsing, when their values are there.
    if (ExtraKapcsolok) extra = ExtraKapcsolok(k);
    // Calling an empty std::function throws, so a descriptor without extra options gets one that
    // yields an empty list.
    if (!extra) extra = [] { return errs::Result<std::vector<std::string>>(std::vector<std::string>{}); };
    if (k.Parse(args)) return kKilepesHasznalat;

    Kimenet ki(out);
    // Opened before the checks below so that their messages reach the log too.
    if (!log.empty()) ki.NaploKimenet(log);
    if (status && remove) {
        ki.Sor(msg::kStatusEsRemove);
        return kKilepesHiba;
    }
    // Only writing uses the extra arguments, so only here does an error in them end the command.
    if (!status && !remove) {
        auto extraArgs = extra();
        if (!extraArgs.ok()) {
            ki.Ir(errs::Sprintf("%v\n", extraArgs.error()));
            ki.Sor(msg::kNemIrtamMeg);
            return kKilepesHiba;
        }
        return beiras(ki, claudeConfig, exe, config, extraArgs.value());
    }
    // An error from the extra options is passed over here, since neither operation uses them;
    // valid ones merely bring a notice.
    if (auto extraArgs = extra(); extraArgs.ok() && !extraArgs.value().empty())
        ki.Ir(errs::Sprintf(msg::kExtraFigyelmenKivul, osszefuz(extraArgs.value(), " ")));
    return status ? allapot(ki, claudeConfig) : torles(ki, claudeConfig);
}

int Parancs::beiras(Kimenet& ki, const std::string& claudeConfig, const std::string& exeFlag,
                    const std::string& configFlag, const std::vector<std::string>& extra) const {
    std::string exe = exeFlag;
    if (exe.empty()) {
        auto running = platform::ExecutablePath();
        if (!running.ok()) {
            ki.Ir(errs::Sprintf(msg::kNincsExe, running.error()));
            return kKilepesHiba;
        }
        exe = running.value();
    }
    // Derived from the resolved exe, so a given --exe moves the default too: /opt/x/app with
    // ConfigNev c.toml gives /opt/x/c.toml.
    const std::string config = configFlag.empty() ? platform::JoinPath(platform::DirName(exe), ConfigNev) : configFlag;

    auto celok = Kereso.CelokFlaggel(claudeConfig);
    if (celok.err) {
        // Registering on an incomplete picture would leave stale entries behind.
        ki.Ir(errs::Sprintf(msg::kNemMindTalalhato, celok.err));
        return kKilepesHiba;
    }
    if (celok.celok.empty()) {
        ki.Ir(errs::Sprintf(msg::kNincsHovaBejegyezni, Nev));
        return kKilepesSiker;
    }

    auto bejegyzes = BejegyzesFv(exe, config);
    const std::string command = bejegyzes.first;
    std::vector<std::string> args = bejegyzes.second;
    // The extra arguments go behind the descriptor's own, in the order they were yielded.
    args.insert(args.end(), extra.begin(), extra.end());
    // Captures the locals by reference, so it must not outlive this call.
    const Atiro rewrite = [&](std::string_view content) { return Beir(content, Kulcs, command, args); };

    int sikerek = 0, hibak = 0;
    for (const auto& cel : celok.celok) {
        if (auto err = Frissit(cel, rewrite)) {
            ki.Ir(errs::Sprintf(msg::kBejegyzesNemSikerult, cel, err));
            ++hibak;
        } else {
            ki.Ir(errs::Sprintf(msg::kBejegyezve, Nevelo, Nev, "", cel));
            ++sikerek;
        }
    }
    // The list is not empty here, so no success means that every target failed. With three
    // targets, one failure gives code 4 and three give code 1.
    if (sikerek == 0) return kKilepesHiba;
    if (hibak > 0) {
        ki.Ir(errs::Sprintf(msg::kReszlegesHiba, static_cast<int64_t>(hibak), MaradtFigyelmeztetes));
        return kKilepesReszleges;
    }
    // Optional, and reached only when no target failed.
    if (Utana) Utana(ki);
    ki.Sor(msg::kInditsdUjra);
    return kKilepesSiker;
}

int Parancs::torles(Kimenet& ki, const std::string& claudeConfig) const {
    auto celok = Kereso.CelokFlaggel(claudeConfig);
    // The error does not end the removal: whatever was found is still processed below. Being
    // tested first, it also keeps an incomplete search from being reported as nothing to remove.
    if (celok.err) {
        ki.Ir(errs::Sprintf(msg::kNemMindTalalhato, celok.err));
    } else if (celok.celok.empty()) {
        ki.Ir(msg::kNincsMitKivenni);
    }
    const Atiro rewrite = [&](std::string_view content) { return Torol(content, Kulcs); };
    for (const auto& cel : celok.celok) {
        if (auto err = Kivesz(cel, rewrite))
            ki.Ir(errs::Sprintf(msg::kKivetelNemSikerult, cel, err));
        else
            ki.Ir(errs::Sprintf(msg::kKiveve, Nevelo, Nev, cel));
    }
    // An uninstaller must never fail on the removal.
    return kKilepesSiker;
}

int Parancs::allapot(Kimenet& ki, const std::string& claudeConfig) const {
    ki.Ir(errs::Sprintf(msg::kAllapotFejlec, Nevelo, Nev, Kulcs));
    // Turns false when a place or file could not be examined, which decides the closing warning
    // and the exit code.
    bool teljes = true;
    auto celok = Kereso.CelokFlaggel(claudeConfig);
    if (celok.err) {
        ki.Ir(errs::Sprintf(msg::kNemMindTalalhatoAllapot, celok.err));
        teljes = false;
    } else if (celok.celok.empty()) {
        ki.Sor(msg::kNincsBejegyzesSem);
        return kKilepesSiker;
    }
    for (const auto& cel : celok.celok) {
        ki.Sor(cel);
        auto read = filestore::ReadFile(cel);
        if (!read.ok()) {
            ki.Ir(errs::Sprintf(msg::kAllapotNemOlvashato, read.error()));
            teljes = false;
            continue;
        }
        // A missing file is a definite answer and leaves teljes as it is; an explicit path, for
        // one, need not exist.
        if (!read.value().exists) {
            ki.Sor(msg::kFajlNincsMeg);
            continue;
        }
        auto talalatok = Olvas(read.value().data, Kulcs);
        if (!talalatok.ok()) {
            ki.Ir(errs::Sprintf("  %v\n", talalatok.error()));
            teljes = false;
            continue;
        }
        if (talalatok.value().empty()) ki.Sor(msg::kNincsBejegyzes);
        for (const auto& t : talalatok.value()) {
            // An empty Projekt marks the top-level entry; otherwise it names the project the entry
            // belongs to.
            const std::string hol = t.Projekt.empty() ? "felső szint" : errs::Sprintf("projekt (%s)", t.Projekt);
            ki.Ir(errs::Sprintf("  %s: %s\n", hol, t.Bejegyzes.Parancssor()));
        }
    }
    ki.Sor(msg::kFelsoSzintMagyarazat);
    if (!teljes) {
        ki.Sor(msg::kNemTeljes);
        return kKilepesHiba;
    }
    return kKilepesSiker;
}

}  // namespace clientreg
