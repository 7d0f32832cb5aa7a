// The MCP tools' handlers: the same edit core as the command line, with the
// write policy before any write, secret values always masked, no file ever
// created, and every failure a tool result with the error flag.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "edit/doc.h"
#include "edit/write.h"
#include "errs/errs.h"
#include "filestore/filestore.h"
#include "mcp/call.h"
#include "mcp/types.h"
#include "roots/roots.h"

namespace brix {

inline const errs::Error errCompoundValue = errs::Sentinel("objektum/tömb érték csak json=true mellett adható meg");

// Reading the call's arguments (name → JSON value).
std::string textArg(const mcp::Json& args, const char* name);
bool flag(const mcp::Json& args, const char* name);
errs::Result<int64_t> indexArg(const mcp::Json& args, const char* name);
// The value argument as text for the edit core.
errs::Result<std::string> valueText(const mcp::Json& value, bool json);
// "yaml", "json", "toml", "ini", or empty for any other extension.
std::string extFormat(std::string_view path);

// The id under which the server asks the client for its folders.
inline constexpr const char* kRootsRequestID = "brix-roots";
// After an answer, the client is asked again only this much later.
inline constexpr std::chrono::seconds kRootsAskInterval{5};

class handlers {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    handlers(roots::Roots& r, bool noClientRoots, Clock clock = std::chrono::steady_clock::now)
        : roots_(r), noClientRoots_(noClientRoots), clock_(std::move(clock)) {}

    mcp::ToolOutcome list(const mcp::CallRequest& req);
    mcp::ToolOutcome get(const mcp::CallRequest& req);
    mcp::ToolOutcome set(const mcp::CallRequest& req);
    mcp::ToolOutcome unset(const mcp::CallRequest& req);
    mcp::ToolOutcome append(const mcp::CallRequest& req);
    mcp::ToolOutcome insert(const mcp::CallRequest& req);

    // The client says its folders changed: forget them until the next ask.
    void rootsValtozott();

private:
    // The document a write works on and, for a real write, the place the
    // policy approved; or the request for the client's roots.
    struct approvedDoc {
        edit::Doc doc;
        std::optional<filestore::Place> place;  // absent for a dry run
    };
    using writeTarget = std::variant<approvedDoc, mcp::InputRequired>;
    errs::Result<writeTarget> writable(const mcp::CallRequest& req, bool dryRun, bool noBackup);
    mcp::ToolOutcome addElem(const mcp::CallRequest& req, bool append);
    // The common road of the write tools: policy, load, the operation, then
    // a dry run's diff or the save, and the report.
    using editOp = std::function<errs::Result<edit::Result>(const edit::Doc&)>;
    using reportOp = std::function<std::string(const edit::Result&, bool sensitive)>;
    mcp::ToolOutcome write(const mcp::CallRequest& req, const editOp& op, const reportOp& report);

    // Takes over the client's folders when the call carries its answer.
    void kliensValaszFeldolgoz(const mcp::CallRequest& req);
    // The request for the client's folders when a refused write may ask:
    // never without the client's roots capability, not again while an
    // earlier ask is unanswered, and at most once every five seconds.
    std::optional<mcp::InputRequired> kliensGyokeret(const mcp::CallRequest& req);

    roots::Roots& roots_;
    bool noClientRoots_;
    Clock clock_;
    // The negotiation; never held while the roots themselves change.
    std::mutex mu_;
    std::chrono::steady_clock::time_point rootsKerdezve_{};
    bool rootsKerdeztunk_ = false;
    bool kliensValaszolt_ = false;
};

}  // namespace brix
