/*
 * Adds, removes and reads one server entry in configuration text, without touching a file. Changes
 * go through jsonsplice, which edits the text at a path, while lookups go through alakBeolvas,
 * which decodes it. Beir and Torol work in two stages: first the top level, then each project
 * found to hold the key in the already edited text. Every step feeds its result to the next, and
 * the first failure returns an error instead of half-edited text.
 */
#include "clientreg/bejegyzes.h"

#include <cstdio>

#include "clientreg/alak.h"
#include "clientreg/messages.h"
#include "jsonsplice/jsonsplice.h"
#include "unicode/utf8.h"

namespace clientreg {

namespace {

// Appends s to out as a quoted JSON string, rune by rune. Quote, backslash, newline, return and
// tab get their short escapes, and the continue statements there move on to the next rune.
void szovegJSON(std::string& out, std::string_view s) {
    out += '"';
    for (size_t at = 0; at < s.size();) {
        size_t len = 1;
        const char32_t cp = unicode::decodeRune(s, at, &len);
        at += len;
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        // HTML-sensitive characters and the JavaScript line separators are
        // escaped, so the entry is safe wherever the file's text ends up.
        if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || cp == 0x2028 || cp == 0x2029) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
            continue;
        }
        unicode::appendRune(out, cp);
    }
    out += '"';
}

jsonsplice::Path szerverUt(const std::string& key) { return {"mcpServers", key}; }
jsonsplice::Path projektUt(const std::string& projekt, const std::string& key) {
    return {"projects", projekt, "mcpServers", key};
}

}  // namespace

// The members are put together by hand, so the order is fixed and there are no blanks: command "a"
// with arguments "b" and "c" gives {"command":"a","args":["b","c"]}. Without arguments args is
// still written, as an empty list.
std::string bejegyzesJSON(const std::string& command, const std::vector<std::string>& args) {
    std::string out = "{\"command\":";
    szovegJSON(out, command);
    out += ",\"args\":[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ',';
        szovegJSON(out, args[i]);
    }
    out += "]}";
    return out;
}

errs::Error ConfigHiba(const errs::Error& err) { return errs::Errorf(msg::kConfigHiba, err); }

std::vector<std::string> szerveresProjektek(std::string_view content, const std::string& key) {
    auto alak = alakBeolvas(content);
    // A decoding error is swallowed here, so a caller cannot tell it from a key that no project
    // holds.
    if (!alak.ok()) return {};
    std::vector<std::string> out;  // the map keeps them in byte order
    for (const auto& [projekt, szerverek] : alak.value().projektek) {
        if (szerverek.count(key)) out.push_back(projekt);
    }
    return out;
}

errs::Result<std::string> Beir(std::string_view content, const std::string& key, const std::string& command,
                               const std::vector<std::string>& args) {
    // Built once, so that the top level and the projects receive identical text.
    const jsonsplice::Raw literal{bejegyzesJSON(command, args)};
    auto set = jsonsplice::Set(content, szerverUt(key), literal);
    if (!set.ok()) return ConfigHiba(set.error());
    std::string out = std::move(set.value());
    // The names are copies collected before the first pass, so out can be replaced inside the
    // loop. If projects A and C hold the key and B does not, B is left alone and three edits are
    // made in total, counting the top level.
    for (const auto& projekt : szerveresProjektek(out, key)) {
        auto next = jsonsplice::Set(out, projektUt(projekt, key), literal);
        if (!next.ok()) return ConfigHiba(next.error());
        out = std::move(next.value());
    }
    return out;
}

errs::Result<std::string> Torol(std::string_view content, const std::string& key) {
    auto unset = jsonsplice::Unset(content, szerverUt(key));
    if (!unset.ok()) return ConfigHiba(unset.error());
    std::string out = std::move(unset.value().content);
    // Projects are searched even when the top level had no entry, since a key may be present in a
    // project alone.
    for (const auto& projekt : szerveresProjektek(out, key)) {
        auto next = jsonsplice::Unset(out, projektUt(projekt, key));
        if (!next.ok()) return ConfigHiba(next.error());
        out = std::move(next.value().content);
    }
    return out;
}

// One matching entry of the wrong shape fails the whole call, and the entries gathered before it
// are dropped. When the key is nowhere, the result is an empty list and no error.
errs::Result<std::vector<Talalat>> Olvas(std::string_view content, const std::string& key) {
    auto alak = alakBeolvas(content);
    if (!alak.ok()) return errs::Errorf(msg::kOlvasJSONHiba, alak.error());
    std::vector<Talalat> out;
    // Decodes one raw value and appends it with its project name; the empty name marks the top
    // level.
    auto add = [&](const std::string& projekt, const nlohmann::ordered_json& value) -> errs::Error {
        auto b = bejegyzesBeolvas(value);
        if (!b.ok()) return errs::Errorf(msg::kOlvasAlakHiba, b.error());
        out.push_back({projekt, std::move(b.value())});
        return {};
    };
    if (auto it = alak.value().szerverek.find(key); it != alak.value().szerverek.end()) {
        if (auto err = add("", it->second)) return err;
    }
    for (const auto& [projekt, szerverek] : alak.value().projektek) {
        if (auto it = szerverek.find(key); it != szerverek.end()) {
            if (auto err = add(projekt, it->second)) return err;
        }
    }
    return out;
}

// Quotes inside an element are not escaped, so the line is for reading and cannot be split back
// reliably. Command "C:\My Tools\a.exe" with argument "run" shows the path in quotes and run
// without them.
std::string Bejegyzes::Parancssor() const {
    auto elem = [](const std::string& s) {
        if (s.find_first_of(" \t") == std::string::npos) return s;
        return "\"" + s + "\"";
    };
    std::string out = elem(Command);
    for (const auto& a : Args) out += " " + elem(a);
    return out;
}

}  // namespace clientreg
