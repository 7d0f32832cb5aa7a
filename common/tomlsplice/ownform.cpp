// The kept value of a text from the model's own reading, in the form the
// decoder's tree would give: an edit's proof then decodes only the new text.
// Whatever the own reading is not sure to read as the decoder does leaves the
// text to the decoder.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tomlsplice/form.h"
#include "tomlsplice/model.h"
#include "tomlsplice/scalars.h"

namespace tomlsplice {
namespace {

void putDate(FormOut& out, const DateTime& t) {
    out.num<uint16_t>(t.year);
    out.num<uint8_t>(t.month);
    out.num<uint8_t>(t.day);
}

void putTime(FormOut& out, const DateTime& t) {
    out.num<uint8_t>(t.hour);
    out.num<uint8_t>(t.minute);
    out.num<uint8_t>(t.second);
    out.num<uint32_t>(t.nanosecond);
}

void putString(FormOut& out, std::string_view s) {
    out.put('S');
    out.num<uint32_t>(static_cast<uint32_t>(s.size()));
    out.bytes(s);
}

bool putScalar(const Doc& doc, const TNode* n, FormOut& out) {
    switch (n->tag) {
    case ScalarTag::Str: {
        if (n->style != 'M') {
            putString(out, n->value);
            return true;
        }
        std::string text;
        if (!readMultiline(doc.body.substr(n->raw0, n->raw1 - n->raw0), &text)) return false;
        putString(out, text);
        return true;
    }
    case ScalarTag::Int: {
        int64_t v = 0;
        if (!readInteger(n->value, &v)) return false;
        out.put('I');
        out.num<int64_t>(v);
        return true;
    }
    case ScalarTag::Float: {
        double v = 0;
        if (!readFloat(n->value, &v)) return false;
        out.put('F');
        // Every NaN alike, as the decoder's form has it.
        out.num<double>(std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v);
        return true;
    }
    case ScalarTag::Bool:
        if (n->value != "true" && n->value != "false") return false;
        out.put('B');
        out.num<uint8_t>(n->value == "true" ? 1 : 0);
        return true;
    case ScalarTag::Timestamp: {
        DateTime t;
        if (!readDateTime(n->value, &t)) return false;
        static constexpr char tags[] = {0, 'o', 'l', 'd', 't'};
        out.put(tags[t.kind]);
        if (t.kind != DateTime::LocalTime) putDate(out, t);
        if (t.kind != DateTime::LocalDate) putTime(out, t);
        if (t.kind == DateTime::OffsetDateTime) out.num<int16_t>(t.offsetMinutes);
        return true;
    }
    case ScalarTag::None:
        break;
    }
    return false;
}

// Tables hold their keys in byte order, as the decoder's do; nesting is
// bounded by the model's depth checks.
bool putNode(const Doc& doc, const TNode* n, FormOut& out) {
    if (n->kind == KindScalar) return putScalar(doc, n, out);
    out.put(n->kind == KindMap ? 'M' : 'L');
    out.num<uint32_t>(n->count);
    const size_t len = out.size();
    out.num<uint64_t>(0);
    if (n->kind == KindMap) {
        std::vector<const TNode*> kids;
        kids.reserve(n->count);
        for (const TNode* k = n->first; k; k = k->next) kids.push_back(k);
        std::sort(kids.begin(), kids.end(), [](const TNode* a, const TNode* b) { return a->seg < b->seg; });
        for (const TNode* k : kids) {
            out.num<uint32_t>(static_cast<uint32_t>(k->seg.size()));
            out.bytes(k->seg);
            if (!putNode(doc, k, out)) return false;
        }
    } else {
        for (const TNode* k = n->first; k; k = k->next)
            if (!putNode(doc, k, out)) return false;
    }
    out.patch<uint64_t>(len, out.size() - len - sizeof(uint64_t));
    return true;
}

}  // namespace

bool readOwn(const Doc& doc, DecodedValue* out) {
    if (!plainText(doc.body)) return false;
    // About as long as the text, as the decoder's form is.
    FormOut form(doc.body.size() + doc.body.size() / 4 + 64);
    if (!putNode(doc, doc.root, form)) return false;
    auto impl = std::make_unique<DecodedValue::Impl>();
    impl->form = form.take();
    out->reset(std::move(impl));
    return true;
}

}  // namespace tomlsplice
