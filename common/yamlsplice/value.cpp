#include "yamlsplice/value.h"

namespace yamlsplice {

std::string_view Value::typeName() const {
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

}  // namespace yamlsplice
