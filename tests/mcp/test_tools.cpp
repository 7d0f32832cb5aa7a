/*
 * Registers a small set of tools whose handlers each provoke one kind of server behaviour: a plain
 * result, a flagged failure, a long wait, a request for input or an exception. Handlers report
 * progress through the shared ToolEvents counters, which a test can watch from its own thread
 * while a call is running. The counters are captured by reference, so events has to outlive every
 * handler call the server can make.
 */
#include "test_tools.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace mcptest {

namespace {

using mcp::Json;

mcp::Icon testIcon() {
    return {"data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=", "image/svg+xml",
            {"any"}, ""};
}

Json schema(std::initializer_list<std::pair<const char*, const char*>> properties,
            std::initializer_list<const char*> required) {
    Json s = Json::object();
    s["type"] = "object";
    Json props = Json::object();
    for (auto [name, type] : properties) props[name] = {{"type", type}};
    s["properties"] = props;
    // An empty list leaves the required key out altogether instead of writing an empty array.
    if (required.size()) s["required"] = Json(std::vector<std::string>(required.begin(), required.end()));
    return s;
}

mcp::ToolAnnotations readOnly() { return {std::nullopt, true, false, true, false}; }

// A missing argument and one that is not a string both read as an empty string, so handlers need
// no checks of their own.
std::string text(const mcp::CallRequest& call, const char* name) {
    auto it = call.arguments.find(name);
    return it != call.arguments.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A refused registration throws, so a faulty tool definition stops the setup at once instead of
// surfacing later as an unknown tool.
void add(mcp::Server& server, mcp::Tool tool, mcp::ToolHandler handler) {
    if (auto err = server.AddTool(std::move(tool), std::move(handler))) throw std::logic_error(err.text());
}

}  // namespace

mcp::Implementation TestIdentity() {
    return {"mcp-test-server", "1.2.3", "Tesztszerver", "A keretrendszer tesztszervere – ékezetekkel.", "",
            {testIcon()}};
}

void AddTestTools(mcp::Server& server, ToolEvents& events) {
    // The properties are deliberately out of alphabetical order: the wire keeps this order.
    add(server,
        {"echo", "Visszhang", "Visszaadja a szöveget.", schema({{"text", "string"}, {"extra", "number"}, {"a", "boolean"}}, {"text", "a"}),
         readOnly(), {testIcon()}},
        [](const mcp::CallRequest& call) -> mcp::ToolOutcome { return mcp::ToolResult{text(call, "text"), false}; });

    add(server, {"fail", "", "Mindig hibát jelez.", schema({{"text", "string"}}, {}), readOnly(), {}},
        [](const mcp::CallRequest& call) -> mcp::ToolOutcome {
            // The failure travels as an ordinary result with the error flag set, unlike the throws
            // tool, whose exception leaves the handler.
            return mcp::ToolResult{"hiba: " + text(call, "text"), true};
        });

    add(server, {"slow", "", "Vár, amíg meg nem szakítják (legfeljebb ms ezredmásodpercig).", schema({{"ms", "number"}}, {}), readOnly(), {}},
        [&events](const mcp::CallRequest& call) -> mcp::ToolOutcome {
            // Counted before the wait begins, so a test can wait for this counter and know the
            // handler is running before it cancels the call.
            ++events.slowStarted;
            auto ms = call.arguments.value("ms", 30000.0);
            // Returns early with true on cancellation, otherwise false once the time is up. A
            // fractional ms is cut, so 1.5 waits one millisecond.
            bool cancelled = call.cancel->WaitFor(std::chrono::milliseconds(static_cast<long long>(ms)));
            ++events.slowFinished;
            return mcp::ToolResult{cancelled ? "megszakítva" : "kész", false};
        });

    // Asks for the client's roots (with a request state to be echoed) and
    // reports what came back; asked once and left without an answer, it says so.
    add(server, {"needs_roots", "", "Elkéri a kliens gyökereit, és felsorolja őket.", schema({}, {}), readOnly(), {}},
        [&events](const mcp::CallRequest& call) -> mcp::ToolOutcome {
            auto roots = call.RootsResponse("roots");
            // The state tells the rounds apart: a first call carries neither roots nor state and
            // goes on to ask, while a rerun with a state but no roots means the question went
            // unanswered. Without this check the tool would ask again forever.
            if (!roots && call.requestState) return mcp::ToolResult{"nincs válasz; állapot: " + *call.requestState, false};
            if (!roots) {
                ++events.rootsAsked;
                return mcp::InputRequired{{{"roots", {"roots/list", Json()}}}, "állapot-1"};
            }
            std::string out = "gyökerek:";
            for (const auto& root : *roots) out += " " + root.uri + (root.name.empty() ? "" : " (" + root.name + ")");
            out += "; állapot: " + call.requestState.value_or("(nincs)");
            return mcp::ToolResult{out, false};
        });

    add(server, {"ask_forever", "", "Mindig újra bemenetet kér.", schema({}, {}), readOnly(), {}},
        [](const mcp::CallRequest&) -> mcp::ToolOutcome {
            // Ignores whatever the call brings and asks again without a state, so only a limit
            // outside the handler can end the exchange.
            return mcp::InputRequired{{{"roots", {"roots/list", Json()}}}, std::nullopt};
        });

    add(server, {"throws", "", "Kivételt dob.", schema({}, {}), readOnly(), {}},
        [](const mcp::CallRequest&) -> mcp::ToolOutcome { throw std::runtime_error("szándékos"); });

    add(server, {"roots_changed", "", "Hányszor jelezte a kliens, hogy változtak a gyökerei.", schema({}, {}), readOnly(), {}},
        [&events](const mcp::CallRequest&) -> mcp::ToolOutcome {
            return mcp::ToolResult{std::to_string(events.rootsChanged.load()), false};
        });

    // The roots_changed tool reads this counter back, which lets a client see over the wire that
    // its notification was handled.
    server.AddNotificationHandler("notifications/roots/list_changed", [&events](const Json&) { ++events.rootsChanged; });
}

}  // namespace mcptest
