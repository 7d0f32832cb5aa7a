/*
 * Chooses what a call does by its first argument and yields the exit code. Help, version, mcp and
 * claude are matched here; anything else goes to the file commands, whose error fail prints and
 * turns into 1 or 2.
 */
#include "brix/run.h"

#include "brix/usage.h"
#include "brix/usage_error.h"
#include "brix/subcommands.h"
#include "unicode/utf8.h"

namespace brix {

int fail(std::ostream& diag, const errs::Error& err) {
    diag << "brix: " << err.text() << "\n";
    if (errs::As<usageError>(err)) {
        diag << "Súgó: brix help\n";
        return 2;
    }
    return 1;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& diag) {
    if (args.empty()) {
        diag << usage();
        return 2;
    }
    // Lowered for matching only: Version works like version.
    std::string first = unicode::toLower(args[0]);
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (first == "-h" || first == "help" || first == "--help") {
        out << usage();
        return 0;
    }
    if (first == "mcp") return runMCP(rest, diag);
    if (first == "claude") return runClaude(rest, out);
    if (first == "version") {
        if (!rest.empty()) return fail(diag, newUsageError("a version nem vár argumentumot"));
        out << "brix " << version << "\n";
        return 0;
    }
    // Passes args, not rest, since the first argument is not a subcommand here.
    if (auto err = runCLI(args, out, diag)) return fail(diag, err);
    return 0;
}

}  // namespace brix
