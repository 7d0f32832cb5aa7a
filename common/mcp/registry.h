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
    // On the newer revision, how long the state handed out with an input
    // request stays valid, and how many such states are kept at most (the
    // oldest is forgotten first).
    std::chrono::milliseconds requestStateLifetime{std::chrono::minutes(10)};
    size_t maxRequestStates = 256;
    // Runs every call to its end, or to its wait for the client, before the
    // next line is read: for drivers that need the same output for the same
    // input. A call that waits for its own cancellation would wait forever.
    bool serialCalls = false;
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

    // Built once when serving starts. The full identity goes out with the
    // handshake and the discovery answer; every other result names the server
    // without its icons, which would make each answer many times larger.
    Json toolsJson;
    Json serverInfoJson;
    Json serverInfoMetaJson;

    const RegisteredTool* FindTool(const std::string& name) const;
};

}  // namespace mcp
