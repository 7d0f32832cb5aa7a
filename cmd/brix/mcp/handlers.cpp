/*
 * Answers the tool calls by turning each into an ops::Request, running it and wording the outcome
 * as a tool result. Reads go through read and writes through write, both starting from the same
 * request builder. A write may end in a question to the client instead of a result; the repeated
 * call then carries the answer. The roots and the client's folder state live in the handlers
 * object and so carry over from one call to the next.
 */
#include "brix/mcp/handlers.h"

#include <optional>

#include "brix/mcp/args.h"
#include "ops/syntax.h"

namespace brix {

namespace {

mcp::ToolResult ok(std::string text) { return {std::move(text), false}; }
mcp::ToolResult failed(const errs::Error& err) { return {err.text(), true}; }

// A copy left beside the file by an interrupted save is worth the client's
// attention too.
std::string withNotice(std::string text, const ops::Outcome& o) {
    if (o.notice.empty()) return text;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + "figyelem: " + o.notice;
}

std::string listText(const ops::Outcome& o) {
    std::string text;
    if (!o.encoding.empty()) text = "kódolás: " + o.encoding + "\n";
    return text + (o.empty ? "(nincs érték)" : o.listing);
}

// A single value gives one line with its path, shown text, line number and tag, a section gives
// the listing below it, and a section without values gives the "üres" line.
std::string getText(const ops::Outcome& o) {
    if (o.leaf) return errs::Sprintf("%s = %s (%d. sor, %s)", ops::KeyText(o.leaf->Path), o.shown, o.leaf->Line, o.leaf->Tag);
    if (!o.empty) return o.listing;
    return errs::Sprintf("%s: üres", o.key);
}

// When nothing was written, the report is marked as a trial and followed by the diff if there is
// one.
std::string writeText(const ops::Outcome& o) {
    if (o.wrote) return o.report;
    std::string text = o.report + " – próba, nem írtam ki";
    if (o.diff) text += "\n" + *o.diff;
    return withNotice(std::move(text), o);
}

mcp::InputRequired askForRoots() {
    mcp::InputRequired ask;
    ask.inputRequests.push_back({kRootsRequestID, mcp::InputRequest{"roots/list", mcp::Json::object()}});
    return ask;
}

}  // namespace

// Missing arguments become empty text or false here, so judging them is left to ops::Run.
ops::Request handlers::request(ops::Verb verb, const mcp::CallRequest& call) const {
    const mcp::Json& args = call.arguments;
    ops::Request r;
    r.verb = verb;
    r.file = textArg(args, "file");
    r.format = textArg(args, "format");
    r.encoding = textArg(args, "encoding");
    // For list the key field holds the optional section to list.
    r.key = textArg(args, verb == ops::Verb::List ? "prefix" : "key");
    r.dryRun = flag(args, "dry_run");
    r.backup = !flag(args, "no_backup");
    if (verb != ops::Verb::List && verb != ops::Verb::Get && verb != ops::Verb::Unset) {
        r.type = textArg(args, "type");
        r.json = flag(args, "json");
        // Kept as JSON, not turned into text, so that the operation layer still sees the type the
        // client sent.
        if (auto it = args.find("value"); it != args.end()) r.value = *it;
    }
    r.policy = ops::BelowRoots(roots_);
    return r;
}

mcp::ToolOutcome handlers::read(const mcp::CallRequest& call, ops::Verb verb) {
    auto o = ops::Run(request(verb, call));
    if (!o.ok()) return failed(o.error());
    return ok(withNotice(verb == ops::Verb::List ? listText(o.value()) : getText(o.value()), o.value()));
}

mcp::ToolOutcome handlers::write(const mcp::CallRequest& call, ops::Request req) {
    // A write that no root covers may ask the client for its folders; the
    // call then comes again with the answer, taken over before the check.
    std::optional<mcp::InputRequired> ask;
    // Replaces the policy's own write check. The lambda holds references to locals, which is sound
    // because ops::Run is called within this function.
    req.policy.mayWrite = [&](const ops::Request& r) -> errs::Result<ops::Approval> {
        if (auto answer = call.RootsResponse(kRootsRequestID)) {
            std::vector<std::string> uris;
            for (const auto& root : *answer) uris.push_back(root.uri);
            client_.kliensValaszFeldolgoz(uris);
        }
        auto approved = ops::ApproveBelow(roots_, r);
        // Asked only if the refusal is about roots; another kind of refusal would not be cured by
        // more folders. The last condition may still decline, for instance by what the client
        // supports.
        if (!approved.ok() && roots::GyokerHiba(approved.error()) &&
            client_.kliensGyokeret(call.ClientSupports("roots")))
            ask = askForRoots();
        return approved;
    };
    auto o = ops::Run(req);
    // Checked before the outcome, because the refused approval would otherwise be reported as a
    // plain error and the question would be lost.
    if (ask) return *ask;
    if (!o.ok()) return failed(o.error());
    return ok(writeText(o.value()));
}

mcp::ToolOutcome handlers::list(const mcp::CallRequest& req) { return read(req, ops::Verb::List); }

mcp::ToolOutcome handlers::get(const mcp::CallRequest& req) { return read(req, ops::Verb::Get); }

mcp::ToolOutcome handlers::set(const mcp::CallRequest& req) { return write(req, request(ops::Verb::Set, req)); }

mcp::ToolOutcome handlers::unset(const mcp::CallRequest& req) { return write(req, request(ops::Verb::Unset, req)); }

mcp::ToolOutcome handlers::append(const mcp::CallRequest& req) { return write(req, request(ops::Verb::Append, req)); }

mcp::ToolOutcome handlers::insert(const mcp::CallRequest& req) {
    auto index = indexArg(req.arguments, "index");
    // A bad index ends the call before a request is built, so the operation layer is never
    // reached.
    if (!index.ok()) return failed(index.error());
    auto r = request(ops::Verb::Insert, req);
    r.index = index.value();
    return write(req, std::move(r));
}

}  // namespace brix
