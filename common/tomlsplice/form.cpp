/*
 * Reads values back from their flat byte form through a cursor that moves forward over it.
 * formValue rebuilds the value under the cursor with everything inside it, while stepForm goes
 * down one path segment and builds nothing, skipping the values before it. Both move the caller's
 * cursor, so whoever needs the old place has to copy the Form first.
 */
#include "tomlsplice/form.h"

namespace tomlsplice {

SValue formValue(Form& f) {
    SValue v;
    const char tag = f.tag();
    if (tag == 'M') {
        v.type = SValue::Map;
        for (uint32_t i = f.open(); i > 0; --i) {
            // The key stands before its value, so it has to be read before formValue moves on.
            std::string k(f.key());
            v.map.emplace(std::move(k), formValue(f));
        }
        return v;
    }
    if (tag == 'L') {
        v.type = SValue::List;
        for (uint32_t i = f.open(); i > 0; --i) v.list.push_back(formValue(f));
        return v;
    }
    // A scalar decodes again through the decoder's own reading of its form.
    std::string_view bytes = f.value();
    f.skip();
    auto num = [&](size_t at, auto zero) {
        // Copied with memcpy because numbers lie unaligned behind the one-byte tag.
        std::memcpy(&zero, bytes.data() + at, sizeof zero);
        return zero;
    };
    auto date = [&](size_t at) {
        v.t.year = num(at, uint16_t{});
        v.t.month = num(at + 2, uint8_t{});
        v.t.day = num(at + 3, uint8_t{});
    };
    auto time = [&](size_t at) {
        v.t.hour = num(at, uint8_t{});
        v.t.minute = num(at + 1, uint8_t{});
        v.t.second = num(at + 2, uint8_t{});
        v.t.nanosecond = num(at + 3, uint32_t{});
    };
    switch (tag) {
    // Text starts at 5, after the tag and a four-byte length.
    case 'S': v.type = SValue::Str; v.s.assign(bytes.substr(5)); break;
    case 'I': v.type = SValue::Int; v.i = num(1, int64_t{}); break;
    case 'F': v.type = SValue::Float; v.f = num(1, double{}); break;
    case 'B': v.type = SValue::Bool; v.b = num(1, uint8_t{}) != 0; break;
    case 'd': v.type = SValue::Time; v.t.kind = DateTime::LocalDate; date(1); break;
    case 't': v.type = SValue::Time; v.t.kind = DateTime::LocalTime; time(1); break;
    case 'l': v.type = SValue::Time; v.t.kind = DateTime::LocalDateTime; date(1); time(5); break;
    case 'o':
        v.type = SValue::Time;
        v.t.kind = DateTime::OffsetDateTime;
        date(1);
        time(5);
        // 12 is the tag, 4 bytes of date and 7 of time.
        v.t.offsetMinutes = num(12, int16_t{});
        break;
    default: break;
    }
    return v;
}

// On true f stands at the value under seg; on false it may have moved and no longer marks the
// start.
bool stepForm(Form& f, const std::string& seg) {
    const char tag = f.tag();
    if (tag == 'M') {
        for (uint32_t i = f.open(); i > 0; --i) {
            if (f.key() == seg) return true;
            f.skip();
        }
        return false;
    }
    int64_t at = 0;
    if (tag != 'L' || !index(seg, &at)) return false;
    const uint32_t count = f.open();
    if (static_cast<uint64_t>(at) >= count) return false;
    for (int64_t i = 0; i < at; ++i) f.skip();
    return true;
}

}  // namespace tomlsplice
