// The semantic view of TOML: what the generic decoder makes of a text, and the
// operations that prove an edit on it (comparison, lookup, the expected change).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

// What a decoded text turned out to be against the value it should hold.
enum class Decoded { invalid, differs, matches };

// The value of a text, kept in a compact form for the proofs of edits: the
// decoder's, or the model's own reading that gives the same form. Only the
// units that write and compare the form see inside.
class DecodedValue {
public:
    struct Impl;
    DecodedValue();
    ~DecodedValue();
    DecodedValue(DecodedValue&&) noexcept;
    DecodedValue& operator=(DecodedValue&&) noexcept;
    bool empty() const { return !impl_; }
    const Impl* impl() const { return impl_.get(); }
    void reset(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// Decodes a TOML text and keeps the decoder's value; on failure as decodeTOML.
bool decodeKeep(std::string_view body, DecodedValue* out, int* line);
// The kept value as our own (for checks that want to look at it).
SValue toSValue(const DecodedValue& v);
// Whether the value at path is value (as equalValue says; false when there
// is none).
bool holds(const DecodedValue& old, const std::vector<std::string>& path, const SValue& value);
// decodeAsSet against a kept value.
Decoded decodeAsSet(std::string_view body, const DecodedValue& old, const std::vector<std::string>& path,
                    const SValue& value, int* line);
// Decodes a TOML text and tells whether it is old without path, as
// expectUnset would change old.
Decoded decodeAsUnset(std::string_view body, const DecodedValue& old, const std::vector<std::string>& path,
                      const std::function<bool(const std::vector<std::string>&)>& kept, int* line);

// Decodes a TOML text and compares it with expected (equalValue), without
// building its value. On invalid sets *line as decodeTOML does.
Decoded decodeAs(std::string_view body, const SValue& expected, int* line);
// Decodes a TOML text and tells whether it is old with path set to value, as
// expectSet would change old, without copying old.
Decoded decodeAsSet(std::string_view body, const SValue& old, const std::vector<std::string>& path,
                    const SValue& value, int* line);

// The missing rest of a path below segment k, as nested single-entry tables
// around the value.
SValue wrapRest(const std::vector<std::string>& path, size_t k, const SValue& value);

// The value at path (list elements by canonical index), or null.
const SValue* subValue(const SValue& v, const std::vector<std::string>& path);
SValue* subValue(SValue& v, const std::vector<std::string>& path);

// Semantic equality: maps ignore order, floats compare numerically with NaN
// equal to NaN and 0.0 different from -0.0, an integer never equals a float.
// A null left side is never equal.
bool equalValue(const SValue* a, const SValue* b);

// Changes old the way setting path to value should change the file.
void expectSet(SValue& old, const std::vector<std::string>& path, const SValue& value);

// Changes old the way removing path should change the file; kept tells whether
// a table emptied by the removal stays in the file.
void expectUnset(SValue& old, const std::vector<std::string>& path,
                 const std::function<bool(const std::vector<std::string>&)>& kept);

// A canonical array index: 1 to 9 ASCII digits, no leading zero except "0".
bool index(std::string_view segment, int64_t* value = nullptr);

}  // namespace tomlsplice
