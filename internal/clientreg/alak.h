// Lenient reading of the parts of a client configuration that registration
// uses: member names match exactly or, failing that, without regard to case;
// a repeated member counts by its last occurrence; invalid UTF-8 reads as
// U+FFFD; everything else is ignored.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "errs/errs.h"

namespace clientreg {

struct configAlak {
    // Server key to its raw value; null when the member is missing or null.
    std::map<std::string, nlohmann::ordered_json> szerverek;
    // Project key to that project's servers.
    std::map<std::string, std::map<std::string, nlohmann::ordered_json>> projektek;
};

// The content's shape; an error when it is no JSON or a member has the wrong type.
errs::Result<configAlak> alakBeolvas(std::string_view content);

struct Bejegyzes;
// One entry from its raw value; an error when it has another shape.
errs::Result<Bejegyzes> bejegyzesBeolvas(const nlohmann::ordered_json& value);

}  // namespace clientreg
