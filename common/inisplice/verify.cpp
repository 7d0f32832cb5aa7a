#include "inisplice/codepage.h"
#include "inisplice/write.h"

namespace inisplice {
namespace {

// The lines of a document that hold items (headers and keys), in order.
class itemLines {
public:
    explicit itemLines(const doc& d) : d_(d) {}
    bool next(size_t& line) {
        for (; i_ < d_.lineCount(); ++i_) {
            const lineKind k = d_.kindOf(i_);
            if (k == lineSection || k == lineKey) {
                line = i_++;
                return true;
            }
        }
        return false;
    }

private:
    const doc& d_;
    size_t i_ = 0;
};

// Whether the item of line j of got is want.
bool holdsItem(const doc& got, size_t j, const item& want) {
    item seen;
    return got.itemAt(j, seen) && seen == want;
}

// Whether line j of got holds the same item as line i of old. An item is read
// from its line's bytes alone, so lines of the same kind and bytes hold the
// same item; only lines that differ are read item by item.
bool sameItem(const doc& old, size_t i, const doc& got, size_t j) {
    if (old.kindOf(i) == got.kindOf(j) && old.lineBytes(i) == got.lineBytes(j)) return true;
    item want;
    return old.itemAt(i, want) && holdsItem(got, j, want);
}

// Whether the items of got are those of old changed as expected.
bool sameModel(const doc& old, const doc& got, const change& c) {
    itemLines actual(got);
    size_t j = 0;
    for (size_t i = 0; i <= old.lineCount(); ++i) {
        if (c.what == change::add && i == c.at)
            for (const item& a : c.added)
                if (!actual.next(j) || !holdsItem(got, j, a)) return false;
        if (i == old.lineCount()) break;
        const lineKind k = old.kindOf(i);
        if (k != lineSection && k != lineKey) continue;
        if (i == c.at && c.what == change::remove) continue;
        if (!actual.next(j)) return false;
        if (i == c.at && c.what == change::value) {
            item want;
            old.itemAt(i, want);
            want.val = c.val;
            if (!holdsItem(got, j, want)) return false;
        } else if (!sameItem(old, i, got, j)) {
            return false;
        }
    }
    return !actual.next(j);
}

}  // namespace

errs::Error verify(const doc& d, std::string_view out, const change& expected, std::string_view label) {
    auto proved = prove(d, out, expected, label);
    return proved.ok() ? errs::Error{} : proved.error();
}

errs::Result<doc> prove(const doc& d, std::string_view out, const change& expected, std::string_view label) {
    if (out.starts_with("\xEF\xBB\xBF") != (d.bom == 3))
        return errs::Errorf("belső ellenőrzés (%s): a BOM megváltozna; a fájl nem változik", label);
    auto reread = parse(out, d.enc);
    if (!reread.ok())
        return errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik",
            label);
    if (d.autoDetected && reread.value().text.highByte()) {
        Encoding seen = detected(out, reread.value().text);
        if (seen != d.enc)
            return errs::Errorf(
                "belső ellenőrzés (%s): a módosított fájl kódolása a következő olvasáskor %s helyett %s "
                "kódolásúnak látszana; add meg a kódolást kifejezetten; a fájl nem változik",
                label, String(d.enc), String(seen));
    }
    if (!sameModel(d, reread.value(), expected))
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    return reread;
}

}  // namespace inisplice
