// The semantic view of TOML: what the generic decoder makes of a text, and the
// operations that prove an edit on it (comparison, lookup, the expected change).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tomlsplice {

// One of the four date/time kinds, field by field.
struct DateTime {
    enum Kind : uint8_t { OffsetDateTime = 1, LocalDateTime, LocalDate, LocalTime };
    uint8_t kind = 0;
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    uint32_t nanosecond = 0;
    int16_t offsetMinutes = 0;
    bool operator==(const DateTime&) const = default;
};

struct SValue {
    enum Type : uint8_t { None, Map, List, Int, Float, Str, Bool, Time };
    Type type = None;
    int64_t i = 0;
    double f = 0;
    bool b = false;
    DateTime t;
    std::string s;
    std::map<std::string, SValue> map;
    std::vector<SValue> list;

    static SValue makeMap() {
        SValue v;
        v.type = Map;
        return v;
    }
};

// Decodes a TOML text into *out (only validates it when out is null). On
// failure returns false and sets *line to the 1-based line of the fault, or 0
// when the decoder names none.
bool decodeTOML(std::string_view body, SValue* out, int* line);

// The value at path (list elements by canonical index), or null.
const SValue* subValue(const SValue& v, const std::vector<std::string>& path);
SValue* subValue(SValue& v, const std::vector<std::string>& path);

// Semantic equality: maps ignore order, floats compare numerically with NaN
// equal to NaN and 0.0 different from -0.0, an integer never equals a float.
// A null left side is never equal.
bool equalValue(const SValue* a, const SValue* b);

// Changes old the way setting path to value should change the file.
void expectSet(SValue& old, const std::vector<std::string>& path, const SValue& value);

// Whether got is old changed the way setting path to value should change it,
// as expectSet would say, without copying old. got is changed on the way.
bool isSetOf(SValue& got, const SValue& old, const std::vector<std::string>& path, const SValue& value);

// Changes old the way removing path should change the file; kept tells whether
// a table emptied by the removal stays in the file.
void expectUnset(SValue& old, const std::vector<std::string>& path,
                 const std::function<bool(const std::vector<std::string>&)>& kept);

// A canonical array index: 1 to 9 ASCII digits, no leading zero except "0".
bool index(std::string_view segment, int64_t* value = nullptr);

}  // namespace tomlsplice
