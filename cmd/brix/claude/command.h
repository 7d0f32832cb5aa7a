// This program's descriptor for the registration command: the entry starts
// "brix mcp" with the write roots given by --root (checked before anything
// is written) and --no-client-roots.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "clientreg/kapcsolok.h"
#include "clientreg/parancs.h"
#include "errs/errs.h"

namespace brix {

inline constexpr const char* kSzerverKulcs = "nuvo-brix";

// The --root option: every occurrence appends one text.
class claudeGyokerek : public clientreg::KapcsoloErtek {
public:
    errs::Error Set(const std::string& text) override;
    std::string String() const override;

    std::vector<std::string> megadott;  // as written, in order
    std::vector<std::string> abszolut;  // validated absolute paths, filled by the extra arguments
};

// The extra arguments of the entry: "--root" and each absolute root, then
// "--no-client-roots" when asked; an unusable root is an error.
errs::Result<std::vector<std::string>> gyokerArgumentumok(claudeGyokerek& gyokerek, bool noClientRoots);

// The descriptor; roots receives the --root values while the command runs.
clientreg::Parancs claudeParancs(claudeGyokerek& roots);

// `brix claude ...`: the exit code.
int claudeFuttat(const std::vector<std::string>& args, std::ostream& out);

}  // namespace brix
