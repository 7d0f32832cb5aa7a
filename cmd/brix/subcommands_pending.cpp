// The registration command is not part of this build yet.
#include "brix/subcommands.h"

namespace brix {

int runClaude(const std::vector<std::string>&, std::ostream& out) {
    out << "brix: a claude parancs ebben a buildben még nem érhető el\n";
    return 1;
}

}  // namespace brix
