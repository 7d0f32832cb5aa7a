// Turning a value to write into its render tree and into the value tree that
// the proof of the edit expects.
#pragma once

#include "errs/errs.h"
#include "jsonsplice/jsonsplice.h"
#include "jsonsplice/render.h"
#include "jsonsplice/valuetree.h"

namespace jsonsplice {

struct NewValue {
    RTree render;
    VTree expected;
    bool raw = false;
};

errs::Result<NewValue> newValue(const Value& value);

}  // namespace jsonsplice
