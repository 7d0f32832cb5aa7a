// The MCP tools' handlers: the same edit core as the command line, with the
// write policy before any write, secret values always masked, no file ever
// created, and every failure a tool result with the error flag.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "edit/doc.h"
#include "edit/write.h"
#include "errs/errs.h"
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

class handlers {
public:
    handlers(roots::Roots& r, bool noClientRoots) : roots_(r), noClientRoots_(noClientRoots) {}

    mcp::ToolOutcome list(const mcp::CallRequest& req);
    mcp::ToolOutcome get(const mcp::CallRequest& req);
    mcp::ToolOutcome set(const mcp::CallRequest& req);
    mcp::ToolOutcome unset(const mcp::CallRequest& req);
    mcp::ToolOutcome append(const mcp::CallRequest& req);
    mcp::ToolOutcome insert(const mcp::CallRequest& req);

private:
    // The document a write works on, or the request for the client's roots.
    using writeTarget = std::variant<edit::Doc, mcp::InputRequired>;
    errs::Result<writeTarget> writable(const mcp::CallRequest& req, bool dryRun, bool noBackup);
    mcp::ToolOutcome addElem(const mcp::CallRequest& req, bool append);

    // Where asking the client for its folders comes in: take over an answer
    // the call carries, and ask when the known roots do not cover a write.
    void kliensValaszFeldolgoz(const mcp::CallRequest& req);
    std::optional<mcp::InputRequired> kliensGyokeret(const mcp::CallRequest& req);

    roots::Roots& roots_;
    bool noClientRoots_;
};

}  // namespace brix
