// The framework's test server: the test tools over standard input and output.
#include "platform/stdio.h"
#include "test_tools.h"

int main() {
    mcptest::ToolEvents events;
    mcp::Server server(mcptest::TestIdentity(), mcptest::kTestInstructions);
    mcptest::AddTestTools(server, events);
    (void)platform::WriteStandardError("mcp-test-server: indul\n");
    if (auto err = server.ServeStdio()) {
        (void)platform::WriteStandardError("mcp-test-server: " + err.text() + "\n");
        return 1;
    }
    return 0;
}
