// The planning steps of Set: where a scalar is replaced, an empty value
// filled, or new key lines inserted.
#pragma once

#include <optional>
#include <string_view>

#include "errs/errs.h"
#include "yamlsplice/document.h"
#include "yamlsplice/navigate.h"
#include "yamlsplice/value.h"

namespace yamlsplice {

// The splice that writes the value at the path; none when it is already there.
errs::Result<std::optional<Edit>> planSet(const Doc& d, const Path& path, const Generic& value);
// Replaces a one-line scalar or fills an empty value after its colon; inFlow
// when the scalar stands inside a flow collection.
errs::Result<std::optional<Edit>> replaceScalar(const Doc& d, std::string_view label, const Node* key,
                                                const Node* value, const Generic& v, bool inFlow = false);
// New key lines, one per segment, after line afterLine (0-based; -1 = at the
// start), the first at the given indentation and each deeper one unit further.
errs::Result<Edit> insertBlock(const Doc& d, long afterLine, long indent, const Path& segments, const Generic& v,
                               std::string_view label);

}  // namespace yamlsplice
