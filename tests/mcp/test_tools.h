// The tool set of the framework's test server, shared by the test server
// program and the in-process tests.
#pragma once

#include <atomic>

#include "mcp/mcp.h"

namespace mcptest {

// Counters that let a test know a handler has run (and so what it wrote has
// been written), without sleeping.
struct ToolEvents {
    std::atomic<int> slowStarted{0};
    std::atomic<int> slowFinished{0};
    std::atomic<int> rootsAsked{0};
    std::atomic<int> rootsChanged{0};
};

mcp::Implementation TestIdentity();
inline constexpr const char* kTestInstructions = "Tesztszerver: a keretrendszer próbájához.";

// Registers echo, fail, slow, needs_roots, ask_forever, throws and
// roots_changed, and a handler of notifications/roots/list_changed.
void AddTestTools(mcp::Server& server, ToolEvents& events);

}  // namespace mcptest
