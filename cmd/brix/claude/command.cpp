/*
 * Registers the server by handing a descriptor full of callbacks to the shared registration code.
 * One claudeGyokerek, living on claudeFuttat's stack, ties the steps together: option parsing
 * appends raw texts to it, gyokerArgumentumok turns them into checked absolute paths, and the
 * closing note reads those paths back. The note therefore depends on the argument step having run
 * first.
 */
#include "brix/claude/command.h"

#include "brix/claude/messages.h"
#include "brix/subcommands.h"
#include "clientreg/naplo.h"
#include "clientreg/szoveg.h"
#include "platform/path.h"
#include "roots/roots.h"
#include "unicode/utf8.h"

namespace brix {

namespace {

void gyokerMegjegyzes(clientreg::Kimenet& ki, const std::vector<std::string>& abszolut) {
    if (abszolut.empty()) {
        ki.Sor(claudemsg::kGyokerNelkul);
        return;
    }
    ki.Ir(errs::Sprintf(claudemsg::kGyokerekAlatt, clientreg::osszefuz(abszolut, "\n  ")));
    ki.Sor(claudemsg::kGyokerMegjegyzes);
}

}  // namespace

errs::Error claudeGyokerek::Set(const std::string& text) {
    megadott.push_back(text);
    return {};
}

std::string claudeGyokerek::String() const { return clientreg::osszefuz(megadott, ", "); }

errs::Result<std::vector<std::string>> gyokerArgumentumok(claudeGyokerek& gyokerek, bool noClientRoots) {
    std::vector<std::string> abszolut;
    for (const auto& text : gyokerek.megadott) {
        // A text of blanks alone counts as empty. Trimming serves this test only; AbsPath gets the
        // text as typed.
        if (unicode::trimSpace(text).empty()) return errs::New(claudemsg::kUresRoot);
        auto abs = platform::AbsPath(text);
        if (!abs.ok()) return errs::Errorf(claudemsg::kRootNemOldhatoFel, text, abs.error());
        abszolut.push_back(abs.value());
    }
    if (!abszolut.empty()) {
        // The registered server would refuse to start with a root it cannot use.
        if (auto r = roots::New(abszolut); !r.ok()) return errs::Errorf(claudemsg::kRootNemHasznalhato, r.error());
    }
    // Stored after the last check, so a refused root leaves the previous list in place. With C:\a
    // and D:\b plus the flag, the result is --root, C:\a, --root, D:\b, --no-client-roots.
    gyokerek.abszolut = abszolut;
    std::vector<std::string> args;
    for (const auto& root : abszolut) {
        args.push_back("--root");
        args.push_back(root);
    }
    if (noClientRoots) args.push_back("--no-client-roots");
    return args;
}

clientreg::Parancs claudeParancs(claudeGyokerek& roots) {
    clientreg::Parancs p;
    p.Kulcs = kSzerverKulcs;
    p.Nev = "Brix";
    p.Nevelo = "A";
    p.Exe = "brix.exe";
    p.ConfigNev = "";
    p.BejegyzesFv = [](const std::string& exe, const std::string&) {
        return std::pair<std::string, std::vector<std::string>>{exe, {"mcp"}};
    };
    // The inner function holds references to roots and to the flag, so it sees the values present
    // when it is called, not those at set-up. roots must outlive the descriptor.
    p.ExtraKapcsolok = [&roots](clientreg::Kapcsolok& k) {
        k.Ertek(roots, "root", claudemsg::kSugoRoot);
        const bool& noClientRoots = k.Logikai("no-client-roots", claudemsg::kSugoNoClientRoots);
        return std::function<errs::Result<std::vector<std::string>>()>(
            [&roots, &noClientRoots] { return gyokerArgumentumok(roots, noClientRoots); });
    };
    p.MaradtFigyelmeztetes = claudemsg::kMaradtFigyelmeztetes;
    p.Utana = [&roots](clientreg::Kimenet& ki) { gyokerMegjegyzes(ki, roots.abszolut); };
    return p;
}

int claudeFuttat(const std::vector<std::string>& args, std::ostream& out) {
    claudeGyokerek roots;
    return claudeParancs(roots).Futtat(args, out);
}

int runClaude(const std::vector<std::string>& args, std::ostream& out) { return claudeFuttat(args, out); }

}  // namespace brix
