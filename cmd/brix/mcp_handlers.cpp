/*
 * Turns the arguments of an MCP tool call into an operation of the edit core and its outcome into
 * the text the client sees. The reading tools, list and get, load the file and format what they
 * find. The writing tools share write, which gets a document from writable, runs the operation on
 * it, and lets finish show the change or save it. Instead of a document, writable can hand back a
 * request for the client's folders; the answer arrives with a later call and is taken in before
 * the file is approved. mu_ guards the record of that exchange.
 */
#include "brix/mcp_handlers.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "brix/commands.h"
#include "brix/reports.h"
#include "edit/keypath.h"
#include "edit/mask.h"
#include "edit/output.h"
#include "edit/resolve.h"
#include "edit/typing.h"
#include "unicode/utf8.h"

namespace brix {

namespace {

// The largest signed 32-bit value, used as the limit for an index sent as a JSON number; an index
// sent as text is judged by edit::index.
constexpr int64_t kMaxIndex = 2147483647;

mcp::ToolResult ok(std::string text) { return {std::move(text), false}; }
mcp::ToolResult failed(const errs::Error& err) { return {err.text(), true}; }

// A copy left beside the file by an interrupted save is worth the client's
// attention too.
std::string withNotice(std::string text, const edit::Doc& d) {
    if (d.Notice.empty()) return text;
    // The notice starts on a line of its own: a newline is added only when the text is not empty
    // and lacks one.
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + "figyelem: " + d.Notice;
}

errs::Result<edit::Doc> loadArg(const mcp::Json& args, edit::Purpose purpose = edit::Purpose::read) {
    std::string file = textArg(args, "file");
    // Trimming serves the emptiness test alone; the name goes on to loadExisting with its spaces,
    // since they can belong to a file name.
    if (unicode::trimSpace(file).empty()) return errs::New("a file paraméter kötelező");
    return loadExisting(file, textArg(args, "format"), textArg(args, "encoding"), purpose);
}

// Go's shortest decimal form without an exponent.
std::string numberText(const mcp::Json& v) {
    // Unsigned is tested first because is_number_integer is true for unsigned numbers as well, and
    // 18446744073709551615 does not fit an int64_t.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    double d = v.get<double>();
    // Fixed notation spells out every zero: the largest double takes 309 digits and the tiniest
    // ones under 330 characters, so 512 is enough. 1e21 becomes 1000000000000000000000, and 2.0
    // becomes 2.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// Compact JSON with sorted object keys and <, >, & escaped, as the
// conventional encoders write it.
std::string compactJSON(const mcp::Json& v) {
    // The round trip through nlohmann::json is what sorts the keys, as its objects are ordered by
    // key. An exception thrown here is caught in valueText.
    nlohmann::json sorted = nlohmann::json::parse(v.dump());
    std::string plain = sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else out += c;
    }
    return out;
}

struct writeValues {
    std::string value;
    std::string type;
    bool json = false;
};

errs::Result<writeValues> writeArgs(const mcp::Json& args) {
    writeValues w;
    auto type = edit::ParseType(textArg(args, "type"));
    if (!type.ok()) return type.error();
    w.type = type.value();
    // Presence is tested apart from content, because null is an accepted value. The test must also
    // precede args["value"] below: on a const object that operator requires the key to exist.
    if (!args.contains("value")) return errs::New("a value paraméter kötelező");
    w.json = flag(args, "json");
    if (w.json && !w.type.empty())
        return errs::New("a json=true mellé nem adható meg type (a JSON-literál maga hordozza a típusát)");
    auto v = valueText(args["value"], w.json);
    if (!v.ok()) return v.error();
    w.value = std::move(v.value());
    return w;
}

// An empty result means the write may go on. Without a format argument the resolved path decides,
// and then the name as given must agree with it: a link app.yaml pointing to app.json is refused.
// With format yml, app.yaml passes. If neither path has a known extension and no format is given,
// all three are empty and the check passes.
errs::Error checkWriteFormat(const std::string& file, const std::string& resolved, std::string_view format) {
    std::string f = unicode::toLower(unicode::trimSpace(format));
    if (f == "yml") f = "yaml";
    if (f.empty()) f = extFormat(resolved);
    if (extFormat(file) == f && extFormat(resolved) == f) return {};
    return errs::Errorf(
        "%s: a format (%s) eltér a fájl (vagy a link célja) kiterjesztésének formátumától; írni csak a kiterjesztés "
        "szerinti formátumban lehet (olvasni és dry_run-nal próbálni a format-tal is)",
        file, f);
}

// Shows the change (dry run) or saves it at the approved place; the report
// either way.
mcp::ToolResult finish(const edit::Doc& d, const std::optional<filestore::Place>& place, const edit::Result& r,
                       const std::string& report, bool sensitive, bool noBackup) {
    // A missing place is the mark of a dry run. For a sensitive write the diff is left out
    // altogether, and when no diff can be made the report stands alone.
    if (!place) {
        std::string text = report + " – próba, nem írtam ki";
        if (!sensitive) {
            auto diff = edit::RedactedDiff(d, r);
            if (diff.ok) text += "\n" + edit::FormatDiff(diff.Lines);
        }
        return ok(withNotice(std::move(text), d));
    }
    if (auto err = edit::SaveAt(*place, d, r, !noBackup)) return failed(err);
    return ok(report);
}

}  // namespace

std::string textArg(const mcp::Json& args, const char* name) {
    auto it = args.find(name);
    // A value of another type counts as absent, so a file argument sent as the number 5 ends in
    // the same error as a missing one.
    if (it == args.end() || !it->is_string()) return "";
    return it->get<std::string>();
}

bool flag(const mcp::Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (!it->is_string()) return false;
    const std::string s = it->get<std::string>();
    // Text is accepted beside a real boolean: "1" and "TRUE" switch the flag on. The number 1 does
    // not, nor does " true", as nothing is trimmed.
    return s == "1" || unicode::equalFold(s, "true");
}

errs::Result<int64_t> indexArg(const mcp::Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end() || it->is_null())
        return errs::Errorf(
            "az %s paraméter kötelező: a beszúrás helye, nemnegatív egész szám (0-tól; a lista hosszával a végére fűz)",
            name);
    auto invalid = errs::Errorf("az %s paraméter nemnegatív egész szám legyen (0-tól; a lista hosszával a végére fűz)",
                                name);
    int64_t v = 0;
    if (it->is_string()) {
        if (edit::index(unicode::trimSpace(it->get<std::string>()), &v)) return v;
        return invalid;
    }
    if (it->is_number_unsigned()) {
        uint64_t u = it->get<uint64_t>();
        // The comparison is made in uint64_t, before the cast, so a huge number cannot wrap into
        // the valid range.
        if (u <= static_cast<uint64_t>(kMaxIndex)) return static_cast<int64_t>(u);
        return invalid;
    }
    if (it->is_number_integer()) {
        v = it->get<int64_t>();
        if (v >= 0 && v <= kMaxIndex) return v;
        return invalid;
    }
    if (it->is_number_float()) {
        double d = it->get<double>();
        // A whole number written as a float is accepted: 2.0 gives 2, while 2.5 and 2147483648.0
        // are refused. The range is tested before the cast, because converting a double that does
        // not fit is undefined.
        if (d >= 0 && d <= static_cast<double>(kMaxIndex) && std::floor(d) == d) return static_cast<int64_t>(d);
    }
    return invalid;
}

errs::Result<std::string> valueText(const mcp::Json& value, bool json) {
    if (value.is_null()) return std::string(json ? "null" : "");
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_number()) return numberText(value);
    // A string passes through without added quotes even with json set, so there the string itself
    // has to be the JSON literal.
    if (value.is_string()) return value.get<std::string>();
    if (!json) return errCompoundValue;
    try {
        return compactJSON(value);
    } catch (const nlohmann::json::exception&) {
        return errs::New("a value nem kódolható JSON-ná");
    }
}

std::string extFormat(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder, so conf.d/app has no extension. Both
    // separators count on every platform.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext = unicode::toLower(path.substr(dot));
    if (ext == ".yaml" || ext == ".yml") return "yaml";
    if (ext == ".json") return "json";
    if (ext == ".toml") return "toml";
    if (ext == ".ini") return "ini";
    return "";
}

mcp::ToolOutcome handlers::list(const mcp::CallRequest& req) {
    auto d = loadArg(req.arguments);
    if (!d.ok()) return failed(d.error());
    const edit::Doc& doc = d.value();
    edit::KeyPath prefix;
    const std::string p = textArg(req.arguments, "prefix");
    // Without a prefix the path stays empty and is passed to List as it is; otherwise it is
    // resolved first, so an unresolvable prefix is an error and not an empty list.
    if (!p.empty()) {
        auto t = edit::Resolve(doc, p);
        if (!t.ok()) return failed(errs::Errorf("%s: %w", doc.Path, t.error()));
        prefix = t.value().Path;
    }
    std::string text;
    const std::string enc = doc.Encoding();
    if (!enc.empty()) text = "kódolás: " + enc + "\n";
    auto leaves = edit::List(doc, prefix);
    if (!leaves.ok()) return failed(leaves.error());
    text += leaves.value().empty() ? "(nincs érték)" : edit::FormatEntries(leaves.value(), true);
    return ok(withNotice(std::move(text), doc));
}

mcp::ToolOutcome handlers::get(const mcp::CallRequest& req) {
    auto d = loadArg(req.arguments);
    if (!d.ok()) return failed(d.error());
    auto g = edit::Get(d.value(), textArg(req.arguments, "key"));
    if (!g.ok()) return failed(g.error());
    const edit::GetResult& r = g.value();
    std::string text;
    // Three outcomes: a single value with its line and tag, the entries found under a section, or
    // a key that exists with nothing to show, reported as üres.
    if (r.Leaf) {
        const edit::Entry& e = *r.Leaf;
        text = errs::Sprintf("%s = %s (%d. sor, %s)", edit::JoinKey(e.Path),
                             edit::DisplayValue(e, true), e.Line, e.Tag);
    } else if (!r.Entries.empty()) {
        text = edit::FormatEntries(r.Entries, true);
    } else {
        text = errs::Sprintf("%s: üres", r.target.Key());
    }
    return ok(withNotice(std::move(text), d.value()));
}

errs::Result<handlers::writeTarget> handlers::writable(const mcp::CallRequest& req, bool dryRun, bool noBackup) {
    const mcp::Json& args = req.arguments;
    // A dry run returns here, before the roots, format and backup checks, so it can try files and
    // formats that a real write would refuse. The empty place makes finish stop short of saving.
    if (dryRun) {
        auto d = loadArg(args, edit::Purpose::edit);
        if (!d.ok()) return d.error();
        return writeTarget(approvedDoc{std::move(d.value()), std::nullopt});
    }
    const std::string file = textArg(args, "file");
    if (unicode::trimSpace(file).empty()) return errs::New("a file paraméter kötelező");
    // Must come before Approve: a call repeated with the client's answer is then judged by the
    // folders in that answer.
    if (!noClientRoots_) kliensValaszFeldolgoz(req);
    // Resolved once: the load and the save act on the file that was checked.
    auto approved = roots_.Approve(file);
    if (!approved.ok()) {
        // Only a refusal over the roots can be cured by asking the client for its folders; other
        // errors go straight back.
        if (roots::GyokerHiba(approved.error())) {
            if (auto ask = kliensGyokeret(req)) return writeTarget(std::move(*ask));
        }
        return approved.error();
    }
    const roots::Approved& a = approved.value();
    const std::string format = textArg(args, "format");
    if (auto err = checkWriteFormat(file, a.path, format)) return err;
    if (!noBackup) {
        // The backup is a second file to be written, so its place is checked too, unless no_backup
        // rules it out.
        if (auto err = roots_.CheckBackup(a.path)) return err;
    }
    auto d = loadExisting(a.path, format, textArg(args, "encoding"), edit::Purpose::edit);
    if (!d.ok()) return d.error();
    return writeTarget(
        approvedDoc{std::move(d.value()), filestore::PlaceBelow(a.root, a.rel, a.path, a.device, a.inode)});
}

void handlers::kliensValaszFeldolgoz(const mcp::CallRequest& req) {
    if (noClientRoots_) return;
    auto answer = req.RootsResponse(kRootsRequestID);
    if (!answer) return;
    std::vector<std::string> paths;
    for (const auto& root : *answer) {
        // A URI that does not convert to a path is dropped silently. An answer with no usable URI
        // still counts as an answer and sets an empty list.
        auto path = roots::PathFromFileURI(root.uri);
        if (path.ok()) paths.push_back(std::move(path.value()));
    }
    {
        std::lock_guard lock(mu_);
        kliensValaszolt_ = true;
    }
    roots_.SetClient(paths);
}

std::optional<mcp::InputRequired> handlers::kliensGyokeret(const mcp::CallRequest& req) {
    if (noClientRoots_ || !req.ClientSupports("roots")) return std::nullopt;
    std::lock_guard lock(mu_);
    const auto now = clock_();
    // With an answer in, a refused write 4 seconds after the last ask gets no new request, and one
    // after 5 seconds does.
    if (rootsKerdeztunk_ && (!kliensValaszolt_ || now - rootsKerdezve_ < kRootsAskInterval)) return std::nullopt;
    rootsKerdeztunk_ = true;
    rootsKerdezve_ = now;
    mcp::InputRequired ask;
    // The id has to match the one kliensValaszFeldolgoz looks up, or the client's answer would not
    // be found.
    ask.inputRequests.push_back({kRootsRequestID, mcp::InputRequest{"roots/list", mcp::Json::object()}});
    return ask;
}

void handlers::rootsValtozott() {
    {
        std::lock_guard lock(mu_);
        // With this cleared, kliensGyokeret skips its waiting rule, and the next refused write can
        // ask at once.
        rootsKerdeztunk_ = false;
        rootsKerdezve_ = {};
    }
    roots_.SetClient({});
}

mcp::ToolOutcome handlers::write(const mcp::CallRequest& req, const editOp& op, const reportOp& report) {
    const bool dryRun = flag(req.arguments, "dry_run"), noBackup = flag(req.arguments, "no_backup");
    auto target = writable(req, dryRun, noBackup);
    if (!target.ok()) return failed(target.error());
    // The request for folders goes back before op runs, so nothing has been computed or written;
    // the client has to call again.
    if (auto* ask = std::get_if<mcp::InputRequired>(&target.value())) return *ask;
    const approvedDoc& t = std::get<approvedDoc>(target.value());
    // The operation gets the document as const and returns its change separately, which lets
    // finish use the same result for a diff or a save.
    auto r = op(t.doc);
    if (!r.ok()) return failed(r.error());
    // Whether the write touches a secret decides both the report and the diff.
    const bool sensitive = edit::Sensitive(t.doc, r.value());
    return finish(t.doc, t.place, r.value(), report(r.value(), sensitive), sensitive, noBackup);
}

mcp::ToolOutcome handlers::set(const mcp::CallRequest& req) {
    // Checked before the file is touched, so a bad value is reported without a load or a request
    // for folders.
    auto w = writeArgs(req.arguments);
    if (!w.ok()) return failed(w.error());
    return write(
        req,
        [&](const edit::Doc& d) {
            return edit::Set(d, textArg(req.arguments, "key"), w.value().value, w.value().type, w.value().json);
        },
        [](const edit::Result& r, bool sensitive) { return setMessage(r, sensitive, true); });
}

mcp::ToolOutcome handlers::unset(const mcp::CallRequest& req) {
    return write(
        req, [&](const edit::Doc& d) { return edit::Unset(d, textArg(req.arguments, "key")); },
        [](const edit::Result& r, bool) { return unsetMessage(r); });
}

mcp::ToolOutcome handlers::append(const mcp::CallRequest& req) { return addElem(req, true); }

mcp::ToolOutcome handlers::insert(const mcp::CallRequest& req) { return addElem(req, false); }

mcp::ToolOutcome handlers::addElem(const mcp::CallRequest& req, bool append) {
    // Stays 0 for an append, where the append flag passed along tells the edit core which
    // operation is meant.
    int64_t index = 0;
    if (!append) {
        auto i = indexArg(req.arguments, "index");
        if (!i.ok()) return failed(i.error());
        index = i.value();
    }
    auto w = writeArgs(req.arguments);
    if (!w.ok()) return failed(w.error());
    const char* verb = append ? "hozzáfűzve" : "beszúrva";
    return write(
        req,
        [&](const edit::Doc& d) {
            return edit::addElem(d, textArg(req.arguments, "key"), w.value().value, w.value().type, w.value().json,
                                 index, append);
        },
        [verb](const edit::Result& r, bool sensitive) { return elemMessage(r, sensitive, verb, true); });
}

}  // namespace brix
