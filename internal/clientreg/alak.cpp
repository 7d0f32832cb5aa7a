/*
 * Decodes a client configuration's text into plain maps and single entries. The text is first made
 * valid UTF-8 and parsed as a whole; then the top-level servers and the projects' servers are
 * copied out as raw JSON values. Those raw values are not checked here: a caller hands the one it
 * wants to bejegyzesBeolvas, so a malformed entry does not stop the others from being read.
 * Throughout, a missing or null member counts as empty, while a member of another type is an error
 * that names the type found.
 */
#include "clientreg/alak.h"

#include "clientreg/bejegyzes.h"
#include "unicode/utf8.h"

namespace clientreg {

namespace {

using json = nlohmann::ordered_json;

std::string tipusNev(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "objektum";
        case json::value_t::array: return "lista";
        case json::value_t::string: return "szöveg";
        case json::value_t::boolean: return "logikai érték";
        // Integers, unsigned and floating-point numbers are separate types in the library and all
        // end up here.
        default: return "szám";
    }
}

// Invalid sequences replaced by U+FFFD, so that the reader accepts them.
std::string javitottUTF8(std::string_view s) {
    // Valid text is copied unchanged; the rune loop is needed only for damaged input.
    if (unicode::validUTF8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();) {
        size_t len = 1;
        // U+FFFD takes three bytes in UTF-8, so a stray 0xFF byte becomes EF BF BD and the result
        // may outgrow the space reserved.
        unicode::appendRune(out, unicode::decodeRune(s, at, &len));
        at += len;
    }
    return out;
}

// The member named name: the exact one, else the first that matches without
// regard to case; null when there is none.
const json* tag(const json& obj, const std::string& name) {
    // The exact name wins wherever it stands: with "Command" before "command", a search for
    // "command" returns the second. The pointer returned refers into obj and is valid only as long
    // as obj is.
    auto exact = obj.find(name);
    if (exact != obj.end()) return &*exact;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (unicode::equalFold(it.key(), name)) return &*it;
    }
    return nullptr;
}

errs::Error nemObjektum(const std::string& where, const json& v) {
    return errs::Errorf("a(z) %s nem objektum, hanem %s", where, tipusNev(v));
}

// The members of an object member as a map; a missing or null member is empty.
errs::Result<std::map<std::string, json>> objektumTag(const json& obj, const std::string& name,
                                                      const std::string& where) {
    std::map<std::string, json> out;
    const json* v = tag(obj, name);
    if (!v || v->is_null()) return out;
    if (!v->is_object()) return nemObjektum(where, *v);
    // Copying into a std::map gives up the file's order and leaves the keys in byte order, on
    // which the order of listed projects rests.
    for (auto it = v->begin(); it != v->end(); ++it) out[it.key()] = it.value();
    return out;
}

}  // namespace

errs::Result<configAlak> alakBeolvas(std::string_view content) {
    json doc;
    try {
        doc = json::parse(javitottUTF8(content));
    } catch (const json::parse_error& e) {
        // Empty text fails in the parser as well, but a byte position would tell the user little.
        // Text of blanks alone still gets the syntax message.
        if (content.empty()) return errs::New("a fájl üres");
        return errs::Errorf("szintaktikai hiba a(z) %d. bájtnál", static_cast<int64_t>(e.byte));
    } catch (const std::exception&) {
        return errs::New("szintaktikai hiba");
    }
    configAlak out;
    if (doc.is_null()) return out;
    if (!doc.is_object()) return errs::Errorf("a fájl gyökere nem objektum, hanem %s", tipusNev(doc));
    auto szerverek = objektumTag(doc, "mcpServers", "mcpServers");
    if (!szerverek.ok()) return szerverek.error();
    out.szerverek = std::move(szerverek.value());
    auto projektek = objektumTag(doc, "projects", "projects");
    if (!projektek.ok()) return projektek.error();
    for (const auto& [kulcs, projekt] : projektek.value()) {
        const std::string hol = errs::Sprintf("projects.%q", kulcs);
        // A null project gets no key in the result, whereas a project without mcpServers is kept
        // with an empty map.
        if (projekt.is_null()) continue;
        if (!projekt.is_object()) return nemObjektum(hol, projekt);
        auto sajat = objektumTag(projekt, "mcpServers", hol + ".mcpServers");
        if (!sajat.ok()) return sajat.error();
        out.projektek[kulcs] = std::move(sajat.value());
    }
    return out;
}

errs::Result<Bejegyzes> bejegyzesBeolvas(const json& value) {
    Bejegyzes b;
    // A null value gives an entry with an empty command and no arguments, the same as an empty
    // object.
    if (value.is_null()) return b;
    if (!value.is_object()) return errs::Errorf("a bejegyzés nem objektum, hanem %s", tipusNev(value));
    if (const json* cmd = tag(value, "command"); cmd && !cmd->is_null()) {
        if (!cmd->is_string()) return errs::Errorf("a command nem szöveg, hanem %s", tipusNev(*cmd));
        b.Command = cmd->get<std::string>();
    }
    if (const json* args = tag(value, "args"); args && !args->is_null()) {
        if (!args->is_array()) return errs::Errorf("az args nem lista, hanem %s", tipusNev(*args));
        for (size_t i = 0; i < args->size(); ++i) {
            const json& elem = (*args)[i];
            if (elem.is_null()) {
                // A null element keeps its place as an empty string, so later arguments do not
                // shift: ["a", null, "b"] reads as three elements.
                b.Args.emplace_back();
                continue;
            }
            if (!elem.is_string())
                return errs::Errorf("az args %d. eleme nem szöveg, hanem %s", static_cast<int64_t>(i + 1), tipusNev(elem));
            b.Args.push_back(elem.get<std::string>());
        }
    }
    return b;
}

}  // namespace clientreg
