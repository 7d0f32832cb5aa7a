// The texts of the claude descriptor: the roots options, their checks and
// the closing notes, word for word.
#pragma once

namespace brix::claudemsg {

inline constexpr const char* kSugoRoot = "írási gyökér a bejegyzett szerverhez: egy LÉTEZŐ mappa, ami alatt a szerver a kliens mappáitól függetlenül MINDIG szerkeszthet (ismételhető; relatív utat abszolútra fordítunk).";
inline constexpr const char* kSugoNoClientRoots = "a bejegyzett szerver NE kérje el a kliens munkakönyvtárait: csak a --root mappák alatt írjon.";
inline constexpr const char* kUresRoot = "üres --root: az írási gyökérnek egy létező mappa útvonala kell";
// gyokerArgumentumok fills %s with the text as typed and %w with the resolving error, in that
// order; a change here must keep both placeholders.
inline constexpr const char* kRootNemOldhatoFel = "--root %s: az útvonal nem oldható fel: %w";
// Names no single root, because roots::New checks the whole list in one call and its error fills
// %w.
inline constexpr const char* kRootNemHasznalhato = "a megadott írási gyökér nem használható, ezért a bejegyzett szerver el sem indulna: %w";
// The two spaces before %s indent the first root; the others get theirs from the separator used in
// joining. The text ends its own line because it is written with Ir, not Sor.
inline constexpr const char* kGyokerekAlatt = "A bejegyzett szerver ezek alatt szerkeszthet:\n  %s\n";
inline constexpr const char* kGyokerMegjegyzes = "Csak a MÁR LÉTEZŐ .yaml/.yml/.json/.toml/.ini fájlokat (fájlt nem hoz létre), és a\nClaude Code, illetve a git saját konfigját a gyökéren belül sem.\nEzeken kívül a kliens munkakönyvtáraiban is szerkeszt (futás közben kéri el őket);\nezt a --no-client-roots kapcsolja ki. Máshol csak olvas.";
// Shown in place of the two texts above when no root was given. The doubled backslashes print as
// single ones, as in C:\Projects.
inline constexpr const char* kGyokerNelkul = "FIGYELEM: írási gyökér NÉLKÜL jegyeztem be. A bejegyzett szerver így a KLIENS\nmunkakönyvtáraiban szerkeszt (ezeket futás közben kéri el) — ha viszont a kliens\nnem adja meg őket, akkor csak OLVAS (list, get, és a dry_run-os próbák).\nFix helyet, ami a kliens mappáitól függetlenül mindig írható, a --root kapcsolóval\nadhatsz meg (ismételhető), például:\n  brix claude --root C:\\Projects --root D:\\configs";
inline constexpr const char* kMaradtFigyelmeztetes = "Azokban a korábbi bejegyzés maradt, ami más brix.exe-t vagy más írási gyökereket indíthat.";

}  // namespace brix::claudemsg
