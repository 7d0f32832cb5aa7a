// `brix mcp`: the MCP server over standard input and output.
#include "brix/mcp/command.h"

#include "brix/mcp/catalogue.h"
#include "brix/mcp/handlers.h"
#include "brix/mcp/identity.h"
#include "brix/run.h"
#include "brix/subcommands.h"
#include "brix/usage.h"
#include "brix/usage_error.h"

namespace brix {

// Stops at the first argument it does not accept. Repeated --root options add up in the order
// given, and both spellings, "--root DIR" and "--root=DIR", may be mixed.
errs::Result<mcpArgs> parseMCPArgs(const std::vector<std::string>& args) {
    mcpArgs a;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--root") {
            if (i + 1 == args.size()) return newUsageError("a --root után meg kell adni a mappát");
            // The next argument is taken as it is, even if it looks like an option, and ++i keeps
            // the loop from reading it again.
            a.roots.push_back(args[++i]);
        } else if (arg.starts_with("--root=")) {
            // 7 is the length of "--root=", so "--root=/srv" yields "/srv".
            a.roots.push_back(arg.substr(7));
        } else if (arg == "--no-client-roots") {
            a.noClientRoots = true;
        } else {
            return newUsageError(
                errs::Sprintf("ismeretlen mcp-argumentum: %s (csak --root DIR, --no-client-roots)", arg));
        }
    }
    return a;
}

std::string startLine(const roots::Roots& r, bool noClientRoots) {
    return errs::Sprintf("brix %s mcp – írási gyökerek: %s; %s\n", version, r.String(),
                         noClientRoots ? "a kliens mappáit NEM kérjük el (--no-client-roots)"
                                       : "a kliens mappáit is elkérjük");
}

std::unique_ptr<mcp::Server> newMCPServer(handlers& h, mcp::ServerOptions options) {
    return newMCPServer(h, catalogue(h), std::move(options));
}

// The server keeps callables that refer to h, both in the tools and in the notification handler
// below, so h must outlive the returned server.
std::unique_ptr<mcp::Server> newMCPServer(handlers& h, const std::vector<toolSpec>& tools,
                                          mcp::ServerOptions options) {
    auto server = std::make_unique<mcp::Server>(ServerIdentity(), Instructions(), std::move(options));
    for (const auto& spec : tools) {
        // The catalogue is fixed and valid; a refusal here is a bug worth
        // seeing at once.
        if (auto err = server->AddTool(newTool(spec), spec.handler)) errs::valueOfError(err);
    }
    // Only the stored folders are dropped here; the client is asked again when a later write needs
    // it.
    server->AddNotificationHandler("notifications/roots/list_changed", [&h](const mcp::Json&) { h.rootsValtozott(); });
    return server;
}

// The order of the locals matters: handlers refers to r and the server refers to h, so they are
// destroyed in the reverse order. Bad arguments or roots end the command before anything is
// served.
int runMCP(const std::vector<std::string>& args, std::ostream& diag) {
    auto parsed = parseMCPArgs(args);
    if (!parsed.ok()) return fail(diag, parsed.error());
    auto made = roots::New(parsed.value().roots);
    if (!made.ok()) return fail(diag, made.error());
    roots::Roots r = made.value();
    const bool noClientRoots = parsed.value().noClientRoots;
    // Goes to the diagnostic stream because standard output carries the protocol messages.
    diag << startLine(r, noClientRoots) << std::flush;
    handlers h(r, noClientRoots);
    auto server = newMCPServer(h);
    if (auto err = server->ServeStdio()) {
        diag << "brix: MCP szerver hiba: " << err.text() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace brix
