/*
 * Passes each syntax question on to the edit core, so that a door's early check and the operation
 * itself cannot disagree. The three errors are references to the core's own.
 */
#include "ops/syntax.h"

#include "edit/edit.h"
#include "edit/errors.h"
#include "ops/ops.h"

namespace ops {

const errs::Error& ErrJSONOnly = edit::ErrJSONOnly;
const errs::Error& ErrINIType = edit::ErrINIType;
const errs::Error& ErrNoList = edit::ErrNoList;

std::string KeyText(const std::vector<std::string>& path) { return edit::JoinKey(path); }

bool ListIndex(std::string_view text, int64_t* value) { return edit::index(text, value); }

errs::Result<std::string> ParseType(std::string_view text) { return edit::ParseType(text); }

errs::Error CheckEncoding(std::string_view text) {
    // Only the error matters here; the parsed encoding is dropped.
    auto enc = edit::ParseEncoding(text);
    if (!enc.ok()) return enc.error();
    return {};
}

}  // namespace ops
