/*
 * Checks the shape of what follows a write command and splits it by argument count. Keys and
 * values are passed on unaltered, empty ones included; only the insert index and the type are
 * parsed, by the operation layer's own functions.
 */
#include "brix/cli/cmdargs.h"

#include "brix/usage_error.h"
#include "ops/syntax.h"

namespace brix {

namespace {

constexpr const char* insertUsage =
    "használat: brix <fájl> insert <kulcs> <index> <érték> – az index 0-tól számol, a lista hosszával a végére "
    "fűz";

}  // namespace

errs::Result<keyValue> setArgs(const std::string& command, const std::vector<std::string>& args) {
    switch (args.size()) {
        case 0:
            return newUsageError(errs::Sprintf("használat: brix <fájl> %s <kulcs> <érték> vagy %s <kulcs>=<érték>",
                                               command, command));
        case 1: {
            // The first = splits, so a=b=c gives key a and value b=c, while k= gives an empty
            // value.
            size_t eq = args[0].find('=');
            if (eq == std::string::npos)
                return newUsageError(errs::Sprintf(
                    "hiányzik az érték: brix <fájl> %s <kulcs> <érték> vagy %s <kulcs>=<érték>", command, command));
            return keyValue{args[0].substr(0, eq), args[0].substr(eq + 1)};
        }
        // With two arguments an = is ordinary text: a=b c gives key a=b.
        case 2:
            return keyValue{args[0], args[1]};
        default:
            return newUsageError(
                errs::Sprintf("túl sok argumentum a(z) %s után (szóközös értéket tegyél idézőjelbe)", command));
    }
}

errs::Result<insertArguments> insertArgs(const std::vector<std::string>& args) {
    if (args.size() != 3) return newUsageError(insertUsage);
    int64_t idx = 0;
    if (!ops::ListIndex(args[1], &idx))
        return newUsageError(errs::Sprintf(
            "az insert második argumentuma a beszúrási index: nemnegatív egész szám vezető nulla nélkül (0, 1, "
            "2…)\n%s",
            insertUsage));
    return insertArguments{args[0], idx, args[2]};
}

errs::Error checkTypeGiven(const cliOptions& opts) {
    // An empty opts.typ is normal when --type is absent, so typeSet decides. A failed parse is let
    // through for the operation to report.
    if (!opts.typeSet) return {};
    auto t = ops::ParseType(opts.typ);
    if (t.ok() && t.value().empty()) return newUsageError("a --type után meg kell adni a típust (str, int, float, bool)");
    return {};
}

}  // namespace brix
