/*
 * Builds up a registry of identity, tools and notification handlers, then serves it line by line.
 * AddTool screens a tool before storing it, so serving can rely on a well-formed name, an object
 * schema and a handler. Run works on its own copy of the registry, so whatever is to be served
 * must be added before it is called. It feeds a Session until the input ends or the output fails.
 */
#include "mcp/server.h"

#include <algorithm>

#include "mcp/catalogue.h"
#include "mcp/session.h"
#include "platform/stdio.h"

namespace mcp {

const RegisteredTool* Registry::FindTool(const std::string& name) const {
    auto it = toolIndex.find(name);
    return it == toolIndex.end() ? nullptr : &tools[it->second];
}

bool ValidToolName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

bool ValidIcon(const Icon& icon) {
    // rfind with position 0 can match at the start alone, so this is a prefix test; it is
    // case-sensitive, and HTTPS: is refused.
    return !icon.src.empty() && (icon.src.rfind("https:", 0) == 0 || icon.src.rfind("data:", 0) == 0);
}

Server::Server(Implementation identity, std::string instructions, ServerOptions options) {
    registry_.identity = std::move(identity);
    registry_.instructions = std::move(instructions);
    if (!options.log) {
        options.log = [](std::string_view line) {
            std::string text(line);
            text.push_back('\n');
            (void)platform::WriteStandardError(text);
        };
    }
    if (options.workers < 1) options.workers = 1;
    registry_.options = std::move(options);
}

errs::Error Server::AddTool(Tool tool, ToolHandler handler) {
    if (!ValidToolName(tool.name)) return errs::Errorf("érvénytelen eszköznév: %q", tool.name);
    if (registry_.toolIndex.count(tool.name)) return errs::Errorf("kétszer regisztrált eszköz: %s", tool.name);
    const Json& schema = tool.inputSchema;
    // is_object comes first because value() throws on other types; a schema with no type yields
    // null here and is refused too.
    if (!schema.is_object() || schema.value("type", Json()) != "object") {
        return errs::Errorf("a(z) %s eszköz bemeneti sémája nem objektumséma", tool.name);
    }
    if (!handler) return errs::Errorf("a(z) %s eszköznek nincs kezelője", tool.name);
    for (const Icon& icon : tool.icons) {
        if (!ValidIcon(icon)) return errs::Errorf("a(z) %s eszköz ikonja nem https: vagy data: forrású: %q", tool.name, icon.src);
    }
    // The size before push_back is the position the tool is about to take (0 for the first), and
    // the name must be read before tool is moved from.
    registry_.toolIndex.emplace(tool.name, registry_.tools.size());
    registry_.tools.push_back(RegisteredTool{std::move(tool), std::move(handler)});
    return {};
}

void Server::AddNotificationHandler(std::string method, NotificationHandler handler) {
    // A second handler for the same method replaces the first.
    registry_.notificationHandlers[std::move(method)] = std::move(handler);
}

errs::Error Server::Run(LineInput& in, LineOutput& out) const {
    for (const Icon& icon : registry_.identity.icons) {
        if (!ValidIcon(icon)) return errs::Errorf("a szerver ikonja nem https: vagy data: forrású: %q", icon.src);
    }
    auto registry = std::make_shared<Registry>(registry_);
    registry->serverInfoJson = ImplementationJson(registry->identity);
    registry->serverInfoMetaJson = registry->serverInfoJson;
    // This copy goes into the _meta of ordinary results on the newer revision; initialize and
    // discover send the full identity, icons included.
    registry->serverInfoMetaJson.erase("icons");
    registry->toolsJson = Json::array();
    for (const auto& entry : registry->tools) registry->toolsJson.push_back(ToolJson(entry.tool));

    auto session = std::make_shared<Session>(std::move(registry), out);
    while (auto line = in.ReadLine()) {
        session->HandleLine(*line);
        if (registry_.options.serialCalls) session->WaitIdle();
        if (session->OutputFailure()) break;
    }
    // Finish can still write answers, so the output is checked after it; an output failure takes
    // precedence over one of the input.
    session->Finish();
    if (auto failure = session->OutputFailure()) return failure;
    return in.Failure();
}

errs::Error Server::ServeStdio() const {
    StdinLineInput in;
    StdoutLineOutput out;
    return Run(in, out);
}

}  // namespace mcp
