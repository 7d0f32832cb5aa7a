// Everything a server was given before it started serving; read-only while it serves.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mcp/call.h"
#include "mcp/json.h"
#include "mcp/types.h"

namespace mcp {

// Called on the reading thread, in arrival order, with the notification's params.
using NotificationHandler = std::function<void(const Json& params)>;
using LogSink = std::function<void(std::string_view line)>;

struct ServerOptions {
    int workers = 4;
    // How long a client may keep the tool list and the discovery answer.
    int64_t cacheTtlMs = 3'600'000;
    // How many times one call may have its input requests fulfilled over the
    // older revisions before it fails.
    int maxInputRounds = 10;
    // When the input ends, how long running calls may still take to answer.
    std::chrono::milliseconds exitGrace{1000};
    // Where diagnostics go; standard error when empty.
    LogSink log;
};

struct RegisteredTool {
    Tool tool;
    ToolHandler handler;
};

struct Registry {
    Implementation identity;
    std::string instructions;
    ServerOptions options;
    std::vector<RegisteredTool> tools;
    std::unordered_map<std::string, size_t> toolIndex;
    std::map<std::string, NotificationHandler, std::less<>> notificationHandlers;

    // Built once when serving starts.
    Json toolsJson;
    Json serverInfoJson;

    const RegisteredTool* FindTool(const std::string& name) const;
};

}  // namespace mcp
