/*
 * Supplies what the server tells a client about itself: its name and version, an icon and the
 * usage instructions. The icon is an SVG text held in the program and sent inside a data URI,
 * which is why a Base64 encoder is here. The instructions are stored as separate paragraphs and
 * joined on request. Nothing here keeps state, so each call builds its result anew.
 */
#include "brix/mcp/identity.h"

#include "brix/usage.h"

namespace brix {

namespace {

// A key, a colon and a value: the initial letter in blue, the digit 1 in amber.
constexpr const char* kIconSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 64 64\">"
    "<rect width=\"64\" height=\"64\" rx=\"14\" fill=\"#1E293B\"/>"
    "<path d=\"M15 13V44M15 38a6 6 0 1 0 12 0a6 6 0 1 0 -12 0\" fill=\"none\" stroke=\"#38BDF8\" "
    "stroke-width=\"6\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
    "<circle cx=\"35\" cy=\"31\" r=\"3.1\" fill=\"#F8FAFC\"/>"
    "<circle cx=\"35\" cy=\"39\" r=\"3.1\" fill=\"#F8FAFC\"/>"
    "<path d=\"M43 24L48 19V45\" fill=\"none\" stroke=\"#F59E0B\" stroke-width=\"6\" stroke-linecap=\"round\" "
    "stroke-linejoin=\"round\"/>"
    "</svg>";

// One array element is one paragraph. Adjacent literals are merged, so the comma at the end of a
// paragraph is what separates it from the next: drop one and two paragraphs run together without a
// blank line. The text describes behaviour that is implemented elsewhere, such as the writable
// extensions, the protected file names, the INI encodings and the masking of secrets. The tool
// descriptions in the catalogue repeat part of it, so a change in those rules needs an edit in
// both places.
constexpr const char* kInstructions[] = {
    "Ez a szerver kommentmegőrző módon olvas és szerkeszt konfigurációs fájlokat: YAML (.yaml/.yml), JSON (.json), "
    "TOML (.toml) és INI (.ini). A fájl többi része – kommentek, behúzás, kulcssorrend, sorvégek, BOM, INI-nél a "
    "kódlap – bájtra változatlan marad.",

    "* Konfigfájlt ezekkel az eszközökkel szerkessz, ne általános szövegcserével (sed, awk, perl, here-doc, a fájl "
    "újraírása, a kliens saját szerkesztő- vagy íróeszközei). Azok gyakran sikert jelentenek, miközben elrontják a "
    "fájlt: az újraírás elveszíti a kommenteket, a kulcssorrendet és a BOM-ot, nem UTF-8 INI-ben az ékezetes betűket "
    "is (itt a kódlap megmarad, a nem ábrázolható karakter hiba); a reguláris kifejezéses csere rossz szekciót talál "
    "el, és a sed /g nélkül is minden sorban lecserél egy találatot (itt kulcsútvonalat adsz meg, a kétértelmű pedig "
    "hiba, nem rossz találat); a számok és dátumok alakja elveszhet (itt a típus megmarad). Titkot tartalmazó fájlnál "
    "az érték helyett *** jön vissza, így a jelszó nem kerül a beszélgetésbe. Olvasásra is érdemes ezeket használni: "
    "a get és a list kulcsokat ad vissza, nem az egész fájlt.",

    "Formátum: a kiterjesztés dönt (ismeretlen kiterjesztésnél YAML); a format paraméter (yaml, json, toml, ini) "
    "felülírja, de írási jogot nem ad: írni csak a kiterjesztés szerinti formátumban lehet. Objektum vagy tömb "
    "értékhez json=true kell: a set-nél csak JSON-fájlban, az append-nél és az insert-nél YAML-ben is.",

    "INI: a kódlap megmarad (UTF-8 BOM vagy ékezetes betűket tartalmazó érvényes UTF-8: UTF-8; különben – a tisztán "
    "ASCII fájlt is beleértve – Windows-1250), és a list szövegének első sora mutatja; az encoding paraméter (utf-8, "
    "1250, 1252) felülírja; a kódlapon nem ábrázolható karakter hiba, sosem cserélődik csendben. A kulcs "
    "szakasz.kulcs; a nevekben csak az ASCII betűk kis- és nagybetűje egyenértékű (Utvonal = UTVONAL, de útvonal ≠ "
    "Útvonal). Rövid kulcs csak meglévő kulcsra működik; új kulcshoz szakasz.kulcs kell (az első szakasz elé nem "
    "kerül új kulcs, a Windows nem olvasná). Kommentet csak a sor eleji ; kezd (a # nem; soron belüli komment nincs: "
    "az érték a sor végéig tart). \"…\" vagy '…' között a belső rész az érték. Típusok nincsenek (type nem adható "
    "meg): minden érték szöveg. Listák nincsenek: az append és az insert hiba; a Windows INI-fájlok számozott "
    "kulcsokkal utánozzák a listát (Item1, Item2…), ezeket a set írja. Magányos CR sorvégű és UTF-16 fájl nem "
    "szerkeszthető.",

    "Kulcsok: pontozott útvonal (server.port, lista.0.host; a pontot tartalmazó szegmens idézve: "
    "projects.\"C:/x/a.b\".name) vagy rövid kulcs (port), ha pontosan egy érték kulcsa ez; kétértelműnél a hiba "
    "felsorolja a teljes útvonalakat.",

    "YAML: az append egy meglévő lista végére fűz, az insert adott indexre szúr be (a többi elem és a kommentjeik "
    "bájtra változatlanok maradnak), így ábécérendhez vagy adott pozícióhoz az insert való. A listának léteznie "
    "kell, és legalább egy eleme kell legyen: a program nem hoz létre listát, és az új elem stílusát (behúzás, a "
    "kötőjel utáni szóközök, kulcsonként az idézés) a meglévőkből tanulja; json=true mellett az elem objektum vagy "
    "beágyazott szerkezet is lehet. A set nem ír összetett értéket (az elveszítené a kommenteket), és az unset nem "
    "töröl listaelemet.",

    "JSON: json=true mellett az érték JSON-literál (objektum és tömb is, új kulcsként vagy meglévő érték "
    "cseréjeként); az append meglévő tömb végére fűz, az insert adott indexre (üres tömbbe csak a 0-ra); az unset "
    "részfát és tömbelemet is töröl. A típus megmarad (szám helyére szám kerül, a megadott alakban).",

    "TOML: táblák ([a.b]), pontozott kulcsok, táblatömbök indexszel (x.0.name), soron belüli táblák ({ … }: érték és "
    "új kulcs írható, tag törölhető). Tömb, tömbelem és tábla nem jön létre és nem törlődik (az append, az insert és a "
    "json=true hiba, mert a TOML-nak három különböző tömbformája van, köztük a [[x]] táblatömb); hiányzó táblába írt "
    "kulcs új [tábla] szakaszt nyit a fájl végén. A típus megmarad (float helyére float: a 2-ből 2.0 lesz); a számok "
    "a forrásbeli alakjukban látszanak (1_000, 0xFF). A dátum és az idő (!!timestamp) csak olvasható (törölni "
    "lehet); a többsoros szöveg írható, az alakja megmarad. Bárhol álló ismételt kulcs az egész fájlt hibássá teszi.",

    "Írás csak az írási gyökerek alatti, már létező .yaml/.yml/.json/.toml/.ini fájlba történik; olvasni bárhonnan "
    "lehet. Az írási gyökerek két forrásból jönnek, és együtt érvényesek: a szerver indításakor megadott --root "
    "mappák, és a kliens munkamappái, amelyeket a szerver az első olyan írásnál kér el, amelyet az ismert gyökerek "
    "nem fednek le (a --no-client-roots ezt kikapcsolja). A gyökereken kívüli írás hiba, és nem kér engedélyt. A "
    "Claude Code és a git saját konfigja (.claude és .git mappa, .mcp.json, .claude.json, settings.json, "
    "settings.local.json) gyökéren belül sem írható, csak olvasható. A titoknak látszó kulcsok (jelszó, token, "
    "secret, authorization, bearer, cookie…) értéke ***-ként látszik, titkos nevű szekció alatt is (password.v, "
    "secrets.api, INI-ben egy [Passwords] szakasz kulcsai), kivéve, ha a titkosnak látszó szülőszegmens útvonalszerű "
    "(/ vagy \\ van benne); titkot érintő írásnál sem az érték, sem a diff nem jelenik meg, a dry_run diffjében pedig "
    "a titkot tartalmazó sorok rejtve maradnak.",

    "Írás előtt érdemes dry_run=true-val megnézni a változást.",
};

}  // namespace

// Standard Base64 with padding: three bytes form a 24-bit number that is cut into four 6-bit
// indexes into the alphabet. The opening "<sv" of the icon is 3C 73 76 in hex, which splits into
// 15, 7, 13 and 54 and gives "PHN2". Empty input gives empty output.
std::string Base64(std::string_view data) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact final length, since each started group of three bytes costs four characters: 3
    // bytes need 4, 4 bytes need 8.
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size and not i < size - 2, because the size is unsigned and the
    // subtraction would wrap around for inputs shorter than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        // The cast to unsigned char comes first because plain char may be signed: a byte of 0x80
        // or above, as in UTF-8 accented letters, would otherwise turn negative and set the upper
        // bits of n.
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8 |
                     static_cast<unsigned char>(data[i + 2]);
        // The highest six bits come first, with shifts of 18, 12, 6 and 0; the mask of 63 keeps
        // the index within the 64 letters.
        for (int s = 18; s >= 0; s -= 6) out += alphabet[(n >> s) & 63];
    }
    // One or two bytes may remain after the full groups. They are placed at the top of the 24 bits
    // as in a full group, and the bits with no input stay zero.
    if (size_t rest = data.size() - i) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16;
        if (rest == 2) n |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // Two remaining bytes fill three characters and one "=", a single byte fills two
        // characters and two "=": "Ma" becomes "TWE=" and "M" becomes "TQ==".
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The raw SVG text, the same that ServerIdentity encodes into the data URI.
std::string IconSVG() { return kIconSVG; }

// Joins the paragraphs in array order, so the order in kInstructions is the order the client
// reads.
std::string Instructions() {
    std::string out;
    for (const char* p : kInstructions) {
        // The separator goes in front of each paragraph but the first, so the text neither starts
        // nor ends with a blank line.
        if (!out.empty()) out += "\n\n";
        out += p;
    }
    return out;
}

// Handed to the server when newMCPServer creates it. The version is the same constant that the
// start-up line prints, so the two agree.
mcp::Implementation ServerIdentity() {
    mcp::Implementation id;
    id.name = "brix";
    id.version = version;
    id.title = "Nuvo brix";
    id.description =
        "Kommentmegőrző YAML-, JSON-, TOML- és INI-konfigfájl-szerkesztés: a fájl többi része bájtra változatlan marad.";
    // The icon travels inside the identity, so the client has nothing to fetch. The media type
    // appears twice, in the URI and in its own field, and both must change if the image format
    // does. The size "any" fits an SVG, which scales freely.
    id.icons.push_back({"data:image/svg+xml;base64," + Base64(kIconSVG), "image/svg+xml", {"any"}, ""});
    return id;
}

}  // namespace brix
