// The format rule of a write below the roots: a file is written only in the
// format its extension (and its link target's) names.
#pragma once

#include <string>
#include <string_view>

#include "errs/errs.h"

namespace ops {

// "yaml", "json", "toml", "ini", or empty for any other extension.
std::string extFormat(std::string_view path);
// Whether format (or, when empty, the resolved path's extension) is the
// format of both the file as given and the resolved path.
errs::Error checkWriteFormat(const std::string& file, const std::string& resolved, std::string_view format);

}  // namespace ops
