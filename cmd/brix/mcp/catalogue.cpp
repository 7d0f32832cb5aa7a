/*
 * Describes the server's tools as data and turns each description into the definition sent to
 * clients. Shared parameter constants are copied into the tool entries, each of which also carries
 * a callable bound to a handlers object. The catalogue function builds those entries and derives
 * the deprecated aliases from them; newTool then maps one entry to a name, description, input
 * schema and hints. The parameter names must match the strings the handlers look up in the
 * arguments, since nothing else ties the two together.
 */
#include "brix/mcp/catalogue.h"

#include "brix/mcp/handlers.h"

namespace brix {

namespace {

// Shared by the descriptions of the four writing tools, so that they state the same limits. It is
// only text for the client: changing it changes no check, and a change in the write rules has to
// be repeated here.
const char* kWritePolicy =
    "Csak a szerver --root gyökerei alatti, már létező .yaml/.yml/.json/.toml/.ini fájlba ír (fájlt nem hoz létre), a "
    "Claude Code és a git konfigjába (.claude, .git, .mcp.json, .claude.json, settings.json, settings.local.json) "
    "soha; gyökér nélkül csak dry_run működik. Előtte <fájl>.bak készül.";

// Added after the write policy for append and insert only, the two tools that take a new list
// element.
const char* kListRules =
    "A listának létezni kell: a brix listát nem hoz létre, és YAML-ben legalább egy eleme kell legyen, mert az új "
    "elem stílusát a meglévőkből tanulja (behúzás, a kötőjel utáni szóközök, és kulcsonként az idézés: \"…\" vagy "
    "'…'). Típus nélkül a skalár elem a szomszéd elem típusát kapja, ha illik rá; json=true mellett az elem objektum, "
    "tömb, beágyazott szerkezet is lehet (YAML-ben is), és blokk-stílusban, a szomszédok behúzásával íródik ki.";

const toolParam pFile{"file", "string", true, {},
                      "A fájl útvonala (abszolút út ajánlott; a relatív a szerver munkakönyvtárához képest értendő)."};
// The enumeration ends up as "enum" in the schema. The handler passes on whatever text arrives, so
// the list here informs the client and does not filter the call.
const toolParam pFormat{"format", "string", false, {"yaml", "json", "toml", "ini"},
                        "Opcionális: a fájl formátuma, ha a kiterjesztés nem mondja meg (pl. .cfg). Írási jogot nem "
                        "ad: írni csak .yaml/.yml/.json/.toml/.ini fájlba lehet."};
// Offered by list, get, set and unset. The append and insert entries leave it out, as it concerns
// INI files only and their descriptions rule INI out.
const toolParam pEncoding{"encoding", "string", false, {"utf-8", "1250", "1252"},
                          "Opcionális, csak INI-fájlnál: a kódolás a tartalomból felismert helyett (UTF-8 BOM vagy "
                          "érvényes UTF-8 ékezettel: utf-8; különben 1250)."};
const toolParam pKey{"key", "string", true, {},
                     "Pontozott útvonal (server.port, lista.0.host; pontot tartalmazó szegmens idézve: a.\"b.c\") "
                     "vagy rövid kulcs (port)."};
// Shares the argument name "key" with pKey, so the handlers read both the same way. Only the
// description differs: it asks for the full path of the list and does not offer the short form.
const toolParam pListKey{"key", "string", true, {},
                         "A lista (tömb) pontozott útvonala, teljes alakban (pl. permissions.allow, "
                         "configurations.routes.0.items)."};
const toolParam pValue{"value", "string", true, {},
                       "Az új érték szövegként (a típust a meglévő érték vagy a type dönti el); json=true mellett "
                       "JSON-literál."};
// The same "value" argument as pValue, worded for a new list element; set uses pValue, append and
// insert use this one.
const toolParam pElem{"value", "string", true, {},
                      "Az új elem szövegként; json=true mellett JSON-literál (objektum is)."};
// Used by list alone. The handlers read "prefix" instead of "key" for that operation and store it
// in the same request field.
const toolParam pPrefix{"prefix", "string", false, {},
                        "Opcionális: csak e szekció alatti értékek (pontozott útvonal, pl. server.db)."};
const toolParam pType{"type", "string", false, {"str", "int", "float", "bool"},
                      "Opcionális kényszerített típus (json=true mellett nem adható meg)."};
const toolParam pJSON{"json", "boolean", false, {},
                      "Ha true: a value JSON-literál (objektum, tömb, szám, szöveg idézőjelben…). A set-nél csak "
                      "JSON-fájlban, és szó szerint kerül be; az append/insert mellett YAML-ben is megy, ott az új "
                      "elem blokk-stílusban, a szomszédok stílusában íródik ki."};
// Optional like the other switches, and a missing switch reads as false: without dry_run the call
// is a real write, and without no_backup a backup is asked for.
const toolParam pDryRun{"dry_run", "boolean", false, {},
                        "Ha true: csak megmutatja a változást (-/+ sorok), nem ír; gyökér nélkül is működik."};
const toolParam pNoBackup{"no_backup", "boolean", false, {}, "Ha true: nem készül <fájl>.bak."};
// Declared as a number, though indexArg also accepts the number's text from clients that send
// strings.
const toolParam pIndex{"index", "number", true, {},
                       "A beszúrás helye: nemnegatív egész, 0-tól (a 0 a lista elejére kerül). Az index == a lista "
                       "hossza a végére fűz, mint az append; ennél nagyobb index hiba."};

}  // namespace

// The returned entries refer to h through their callables, so h must outlive them and any server
// they are registered with.
std::vector<toolSpec> catalogue(handlers& h) {
    // Wraps a member function pointer as a plain callable. The inner lambda copies m, which is
    // gone once bind returns, but keeps h by reference, so all tools share one handlers object and
    // its state.
    auto bind = [&h](mcp::ToolOutcome (handlers::*m)(const mcp::CallRequest&)) {
        return [&h, m](const mcp::CallRequest& req) { return (h.*m)(req); };
    };
    // Each entry gives name, description, parameters, the read-only mark and the handler, in the
    // member order of toolSpec. Where a description is joined from parts it starts with
    // std::string, because two C strings cannot be added with +.
    std::vector<toolSpec> tools = {
        {"list",
         "Egy YAML-, JSON-, TOML- vagy INI-fájl összes értéke: pontozott kulcs, érték, sorszám. A listaelemeket is "
         "mutatja, indexszel (lista.0.host). INI-nél az első sor a kódolás (kódolás: windows-1250). Bárhonnan olvas. "
         "Titoknak látszó kulcs értéke: ***.",
         {pFile, pPrefix, pFormat, pEncoding}, true, bind(&handlers::list)},
        {"get",
         "Egy kulcs értéke (sorszámmal és típussal). Szekciónál vagy listánál az alatta levő értékeket listázza. A "
         "kulcs pontozott útvonal, vagy rövid kulcs, ha pontosan egy érték kulcsa ez (kétértelműnél a hiba felsorolja "
         "a teljes útvonalakat). Bárhonnan olvas. Titoknak látszó kulcs értéke: ***.",
         {pFile, pKey, pFormat, pEncoding}, true, bind(&handlers::get)},
        {"set",
         std::string("Egy érték beállítása; a fájl többi része bájtra változatlan marad. ") + kWritePolicy +
             " A típus megmarad (egész helyére egész kerül, idézett szöveg szöveg marad), ha nem illik, szöveg lesz, "
             "és ezt az eredmény jelzi. JSON-ban json=true mellett objektum vagy tömb is írható (új kulcsként vagy "
             "meglévő érték cseréjeként); TOML-ban a dátum/idő nem írható. Nem létező kulcs létrejön (rövid kulcsnál "
             "felső szinten; INI-ben új kulcshoz szakasz.kulcs kell, és az érték a fájl kódolásában íródik). Titkot "
             "érintő írásnál az érték nem jelenik meg az eredményben.",
         {pFile, pKey, pValue, pType, pJSON, pFormat, pEncoding, pDryRun, pNoBackup}, false, bind(&handlers::set)},
        {"unset",
         std::string("Egy érték törlése (YAML-ben a sorvégi kommentjével; a kiürült, komment nélküli szülő szekció is "
                     "törlődik). JSON-ban teljes részfa és tömbelem is törölhető (a kiürült objektum {} marad); "
                     "TOML-ban csak skalár (tömbelem nem), a kiürült, komment nélküli tábla fejléce is törlődik. "
                     "Hiányzó kulcs nem hiba. ") +
             kWritePolicy,
         {pFile, pKey, pFormat, pEncoding, pDryRun, pNoBackup}, false, bind(&handlers::unset)},
        {"append",
         std::string("Elem hozzáfűzése egy meglévő lista (tömb) végére, a meglévő elemek stílusában (YAML és JSON; "
                     "TOML/INI: hiba). ") +
             kWritePolicy + " " + kListRules,
         {pFile, pListKey, pElem, pType, pJSON, pFormat, pDryRun, pNoBackup}, false, bind(&handlers::append)},
        {"insert",
         std::string("Elem beszúrása egy meglévő lista (tömb) adott indexű helyére – a lista többi eleme, a "
                     "kommentjeivel együtt, bájtra változatlan marad (YAML és JSON; TOML/INI: hiba). Ábécérendbe vagy "
                     "adott pozícióra ez való, nem az append. ") +
             kWritePolicy + " " + kListRules,
         {pFile, pListKey, pIndex, pElem, pType, pJSON, pFormat, pDryRun, pNoBackup}, false, bind(&handlers::insert)},
    };
    // Taken before the loop adds anything: tools grows while it runs, and testing against the live
    // size would visit the aliases too and build names such as yaml_yaml_list.
    const size_t own = tools.size();
    for (size_t i = 0; i < own; ++i) {
        // These two get no alias, which leaves yaml_list, yaml_get, yaml_set and yaml_unset after
        // the six tools.
        if (tools[i].name == "append" || tools[i].name == "insert") continue;
        // A full copy, so the alias keeps the parameters, the read-only mark and the handler of
        // its tool. Copying first also matters because push_back may move the vector's elements
        // and leave a reference into it dangling.
        toolSpec alias = tools[i];
        alias.name = "yaml_" + tools[i].name;
        alias.desc = "Elavult, használd: " + tools[i].name + ". " + tools[i].desc;
        tools.push_back(std::move(alias));
    }
    return tools;
}

// Builds a JSON Schema object from the parameter list. For insert, "required" becomes file, key,
// index and value; the other parameters appear only under "properties".
mcp::Tool newTool(const toolSpec& spec) {
    mcp::Tool t;
    t.name = spec.name;
    t.description = spec.desc;
    mcp::Json props = mcp::Json::object();
    mcp::Json required = mcp::Json::array();
    for (const auto& p : spec.opts) {
        mcp::Json prop = mcp::Json::object();
        prop["type"] = p.type;
        prop["description"] = p.description;
        // Left out when there is no fixed set of values, since an empty enum would match nothing.
        if (!p.enumeration.empty()) prop["enum"] = p.enumeration;
        props[p.name] = std::move(prop);
        if (p.required) required.push_back(p.name);
    }
    t.inputSchema = mcp::Json::object();
    t.inputSchema["type"] = "object";
    t.inputSchema["properties"] = std::move(props);
    t.inputSchema["required"] = std::move(required);
    mcp::ToolAnnotations a;
    a.readOnlyHint = spec.readOnly;
    // Every tool that is not read-only is announced as destructive, append and insert included.
    a.destructiveHint = !spec.readOnly;
    // Repeating append or insert adds another element, so these two are not idempotent. The test
    // goes by name: a new tool with the same effect, or an alias of these two, has to be added
    // here.
    a.idempotentHint = spec.name != "append" && spec.name != "insert";
    a.openWorldHint = false;
    t.annotations = a;
    return t;
}

}  // namespace brix
