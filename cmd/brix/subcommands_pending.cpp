// The MCP server and the registration command are not part of this build yet.
#include "brix/subcommands.h"

namespace brix {

int runMCP(const std::vector<std::string>&, std::ostream& diag) {
    diag << "brix: az mcp parancs ebben a buildben még nem érhető el\n";
    return 1;
}

int runClaude(const std::vector<std::string>&, std::ostream& out) {
    out << "brix: a claude parancs ebben a buildben még nem érhető el\n";
    return 1;
}

}  // namespace brix
