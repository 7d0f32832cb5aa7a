// Reading an INI file: the listing of all values and the lookup of one path
// on a document already parsed.
#pragma once

#include <vector>

#include "errs/errs.h"
#include "inisplice/document.h"
#include "inisplice/inisplice.h"

namespace inisplice {

std::vector<Leaf> leavesOf(const doc& d);
errs::Result<Found> lookupIn(const doc& d, const Path& path);

}  // namespace inisplice
