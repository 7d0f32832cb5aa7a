// The registration command's texts, word for word. Multi-line texts keep
// their own line breaks; the caller adds the final one where it is missing.
#pragma once

namespace clientreg::msg {

// The doubled percent signs print as single ones around the variable's name, so APPDATA comes out
// as %APPDATA%.
inline constexpr const char* kUresValtozo = "a %%%s%% környezeti változó üres, ezért nem tudom, hol keressem a Claude beállításait (relatív útra nem írok: az a munkakönyvtárba kerülne)";
inline constexpr const char* kAdatmappaNemJarhato = "a Claude adatmappája nem járható be (%s), ezért nem tudom, van-e benne beállítás: %w";
// The single slot is for the error and there is none for a path, unlike the read and write
// failures below, so this text alone does not tell which file was refused.
inline constexpr const char* kConfigHiba = "a Claude configját nem írom át, mert nem értelmezhető JSON, vagy olyan formájú, amit nem tudok biztonságosan szerkeszteni (a benne lévő beállítások elveszhetnének): %w";
inline constexpr const char* kOlvasJSONHiba = "nem értelmezhető JSON, ezért nem tudom megmondani, van-e benne bejegyzés: %w";
inline constexpr const char* kOlvasAlakHiba = "a bejegyzés nem a megszokott alakú, ezért nem tudom megmondani, mit indít: %w";
inline constexpr const char* kNemOlvashato = "a Claude configja nem olvasható (%s): %w";
inline constexpr const char* kMappaNemHozhatoLetre = "a Claude config mappája nem hozható létre (%s): %w";
inline constexpr const char* kMasolatNemKeszult = "a biztonsági másolat nem készült el (%s): %w";
inline constexpr const char* kNemIrhato = "a Claude configja nem írható (%s): %w";
inline constexpr const char* kNemCserelheto = "a Claude configja nem cserélhető le (%s): %w";
inline constexpr const char* kSugoClaudeConfig = "a Claude configja (default: a gépen talált összes — az asztali app, az újabb app és a Claude Code configja)";
// The article comes in lower case, because it opens a help text and not a sentence; the
// executable's file name follows it.
inline constexpr const char* kSugoExe = "%s %s útvonala (default: a most futó)";
inline constexpr const char* kSugoConfig = "%s %s %s útvonala (default: az exe melletti)";
inline constexpr const char* kSugoRemove = "a bejegyzés kivétele (ezt futtatja az eltávolítás)";
inline constexpr const char* kSugoStatus = "csak megmutatja, hol áll ma a bejegyzés és mire mutat (nem ír semmit)";
inline constexpr const char* kSugoLog = "a kimenet ebbe a fájlba is kerüljön (a telepítő rejtett ablakban futtat)";
// Ends in its own line break because it is printed with Ir, which adds none. A text printed
// through Sor, such as kStatusEsRemove, has to leave it out, or a blank line would follow.
inline constexpr const char* kNaploMappa = "A napló mappája nem hozható létre (%s): %v\n";
inline constexpr const char* kNaploNemIrhato = "A napló nem írható (%s): %v\n";
inline constexpr const char* kStatusEsRemove = "A --status és a --remove együtt nem értelmes: az egyik csak olvas, a másik ír. Futtasd külön.";
inline constexpr const char* kNemIrtamMeg = "A bejegyzést ezért nem írtam meg.";
// The slot takes the extra arguments joined by single spaces, so --a and 1 appear as (--a 1).
inline constexpr const char* kExtraFigyelmenKivul = "A megadott extra kapcsolók (%s) csak a bejegyzés írásakor érvényesek, ezen a műveleten nem — figyelmen kívül hagytam.\n";
inline constexpr const char* kNincsExe = "Nem találom a futtatható állományt: %v\n";
inline constexpr const char* kNemMindTalalhato = "A Claude beállításait nem tudom mind megtalálni: %v\n";
// Only the server's name is filled in: "a(z)" covers both forms of the article. The command ends
// with exit code 0 after this text.
inline constexpr const char* kNincsHovaBejegyezni = "Ezen a gépen nincs Claude-beállítás, ezért nincs hova bejegyezni a(z) %s szervert. Ez nem hiba. Ha később telepíted a Claude-ot, a bejegyzést ezzel a paranccsal pótolhatod.\n";
inline constexpr const char* kBejegyzesNemSikerult = "A bejegyzés nem sikerült (%s): %v\n";
// The third slot follows the verb without a space, so a suffix that is not empty has to bring its
// own. The configuration's path comes last.
inline constexpr const char* kBejegyezve = "%s %s bejegyezve%s: %s\n";
// The count is passed as int64_t, and the second slot takes the descriptor's MaradtFigyelmeztetes.
// The failures it refers to must already have been printed above it.
inline constexpr const char* kReszlegesHiba = "FIGYELEM: %d Claude-configba nem sikerült beírni (lásd fentebb). %s\n";
inline constexpr const char* kInditsdUjra = "Hogy a Claude lássa, indítsd újra az appot.";
inline constexpr const char* kNincsMitKivenni = "Ezen a gépen nincs Claude-beállítás, ezért nincs mit kivenni. Ez nem hiba.\n";
inline constexpr const char* kKivetelNemSikerult = "A bejegyzés kivétele nem sikerült (%s): %v\n";
inline constexpr const char* kKiveve = "%s %s bejegyzése kivéve: %s\n";
// The second line break leaves a blank line between the heading and the first path.
inline constexpr const char* kAllapotFejlec = "%s %s bejegyzése a Claude beállításaiban (kulcs: %s)\n\n";
inline constexpr const char* kNemMindTalalhatoAllapot = "A Claude beállításait nem tudom mind megtalálni: %v\n\n";
inline constexpr const char* kNincsBejegyzesSem = "Ezen a gépen nincs Claude-beállítás, tehát bejegyzés sincs. Ez nem hiba.";
// The two leading spaces set the line under the path it belongs to, as in the other per-file
// status lines.
inline constexpr const char* kFajlNincsMeg = "  ez a fájl nincs meg";
inline constexpr const char* kAllapotNemOlvashato = "  nem olvasható: %v\n";
inline constexpr const char* kNincsBejegyzes = "  nincs bejegyzés";
inline constexpr const char* kFelsoSzintMagyarazat = "\nA felső szintű bejegyzés minden projektre érvényes; a projekt-szintű ráadás,\nés abban a projektben akkor is él, ha a felső szintű mást mond.";
// Refers the reader to errors printed earlier, so it has to come after the whole list. The leading
// line break parts it from the explanation before it.
inline constexpr const char* kNemTeljes = "\nFIGYELEM: ez a lista nem biztos, hogy teljes (lásd fentebb) — ahol nem tudtam\nmegnézni, ott is lehet bejegyzés.";

}  // namespace clientreg::msg
