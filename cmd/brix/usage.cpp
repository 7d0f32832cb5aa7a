/*
 * Holds the whole help text as one string literal and fills the program's version into it. The
 * compiler joins the adjacent pieces into a single string, so each line carries its own newline
 * and the columns are kept by spaces typed into the pieces. The text is Hungarian and shared by
 * two paths in run: requested help goes to the normal output with exit code 0, and a call without
 * arguments gets it on the diagnostic stream with exit code 2. It repeats rules that code
 * elsewhere carries out, such as the exit codes, so a change there needs one here too.
 */
#include "brix/usage.h"

#include "errs/errs.h"

namespace brix {

namespace {

// One placeholder: the version.
constexpr const char* usageText =
    "brix %s – kommentmegőrző YAML-, JSON-, TOML- és INI-szerkesztő\n"
    "\n"
    "Használat:\n"
    "  brix <fájl>                                 minden érték: kulcs, érték, sor\n"
    "  brix <fájl> get <kulcs>                     egy érték; szekciónál az alatta lévő értékek\n"
    "  brix <fájl> set <kulcs> <érték>             érték beállítása (így is: set <kulcs>=<érték>)\n"
    "  brix <fájl> unset <kulcs>                   érték törlése (JSON-ban részfa vagy tömbelem is)\n"
    "  brix <fájl> append <kulcs> <érték>          elem a lista (tömb) végére\n"
    "  brix <fájl> insert <kulcs> <index> <érték>  elem az indexre (0-tól számol);\n"
    "                                              a lista hosszával egyenlő index\n"
    "                                              a végére fűz\n"
    "  brix mcp [--root DIR]...                    MCP-szerver a standard be- és kimeneten; csak a gyökerek alá ír\n"
    "  brix claude [--root DIR]...                 bejegyzés a Claude-beállításokba (brix claude -h); --root nélkül\n"
    "                                              csak a kliens mappáiba ír\n"
    "  brix version | help\n"
    "\n"
    "Formátum:\n"
    "  A kiterjesztés dönt: .yaml és .yml: YAML, .json: JSON, .toml: TOML, .ini: INI;\n"
    "  ismeretlen vagy hiányzó kiterjesztés: YAML. A --format felülírja.\n"
    "\n"
    "Listaelem (append, insert):\n"
    "  YAML- és JSON-fájlban működik, TOML-ban és INI-ben nem. A listának léteznie kell\n"
    "  (a program nem hoz létre listát); YAML-ben legalább egy eleme kell legyen, mert az\n"
    "  új elem stílusát (behúzás, szóközök a kötőjel után, idézés kulcsonként) a meglévő\n"
    "  elemekből tanulja. A többi elem és a kommentjeik változatlanok maradnak.\n"
    "  --json mellett az elem objektum is lehet.\n"
    "\n"
    "TOML:\n"
    "  Táblák, pontozott kulcsok, indexelt táblatömbök (x.0.name) és a beágyazott táblák\n"
    "  meglévő értékei írhatók. Tömböt, tömbelemet és táblát nem hoz létre és nem töröl\n"
    "  (hiányzó táblába írt kulcs új [tábla] szakaszt nyit). A típus megmarad (a float\n"
    "  float marad: 2 → 2.0); a dátum/idő értékek csak olvashatók. A többsoros szöveg\n"
    "  megtartja az alakját; a beágyazott táblába ({ … }) új kulcs írható, tagja törölhető.\n"
    "\n"
    "INI:\n"
    "  A kódolás megmarad (bájtsorrend-jelzős UTF-8 vagy ékezetes betűket tartalmazó\n"
    "  érvényes UTF-8: UTF-8; egyébként, a tisztán ASCII fájlt is beleértve: Windows-1250);\n"
    "  a lista első sora mutatja; a --encoding felülírja. Ami a fájl kódolásában nem írható\n"
    "  le, az hiba. A kulcs szakasz.kulcs; a nevekben csak az ASCII betűk kis- és nagybetűje\n"
    "  egyenértékű (mint Windowson); rövid kulcs csak meglévő kulcsra, új kulcshoz\n"
    "  szakasz.kulcs kell. Komment csak a sor elején álló ; után; az érték a sor többi\n"
    "  része. Típusok nincsenek: minden érték szöveg.\n"
    "\n"
    "Kulcs:\n"
    "  Pontozott útvonal (server.port, lista.0.host) vagy rövid kulcs (port): ha pontosan\n"
    "  egy értéknek ez a kulcsa, azt jelenti; ha többnek, a program felsorolja őket.\n"
    "  A pontot tartalmazó szegmenst idézőjelbe kell tenni; benne a \\\" idézőjelet, a \\\\\n"
    "  egy fordított perjelet jelent: projects.\"C:/x/a.b\".name\n"
    "\n"
    "Kapcsolók:\n"
    "  --format F      yaml, json, toml, ini\n"
    "  --encoding E    az INI kódolása: utf-8, 1250, 1252 (alapból a tartalom dönt)\n"
    "  --dry-run       csak megmutatja a változást -/+ sorokként, nem ír ki semmit\n"
    "  --no-backup     nem készít <fájl>.bak másolatot\n"
    "  --type T        kényszerített típus: str, int, float, bool (set, append, insert)\n"
    "  --json          az érték JSON-literál, lehet objektum vagy tömb is (set, append,\n"
    "                  insert; a set-nél csak JSON-fájlban)\n"
    "  --create        hiányzó fájl létrehozása (set)\n"
    "  --              utána minden argumentum szöveg, pl. egy \"--dry-run\" érték\n"
    "\n"
    "Kilépési kód: 0 rendben, 1 hiba, 2 használati hiba.\n";

}  // namespace

// The text is the format string itself: its only percent sign is the %s in the first line, and
// another one added to the help would be read as a further placeholder. With version at 0.5.3 the
// output starts with brix 0.5.3. The string is built on each call and already ends in a newline,
// so run writes it out without adding one. Backslashes and quotes pass through C++ escaping first:
// in the part on keys, three backslashes and a quote in the source print as one backslash and a
// quote.
std::string usage() { return errs::Sprintf(usageText, version); }

}  // namespace brix
