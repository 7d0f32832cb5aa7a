/*
 * Converts an editkit value into the variant held by Value and names the type it holds.
 */
#include "yamlsplice/value.h"

namespace yamlsplice {

std::string_view Value::typeName() const {
    // The cases follow the order of the alternatives in Rep; reordering those would give wrong
    // names.
    switch (rep_.index()) {
        case 0: return "<nil>";
        case 1: return "bool";
        case 2: return "int64";
        case 3: return "uint64";
        case 4: return "float32";
        case 5: return "float64";
        case 6: return "string";
        case 7: return "yamlsplice.Raw";
        case 8: return "yamlsplice.Timestamp";
    }
    return "?";
}

Value::Value(const editkit::Value& v) {
    struct V {
        Rep operator()(const std::string& s) const { return s; }
        Rep operator()(int64_t i) const { return i; }
        Rep operator()(uint64_t u) const { return u; }
        Rep operator()(double d) const { return d; }
        Rep operator()(bool b) const { return b; }
        Rep operator()(const Raw& r) const { return r; }
        // Null is stored as raw text, so typeName answers yamlsplice.Raw for it, not <nil>.
        Rep operator()(std::monostate) const { return Raw{"null"}; }
    };
    rep_ = std::visit(V{}, v);
}

}  // namespace yamlsplice
