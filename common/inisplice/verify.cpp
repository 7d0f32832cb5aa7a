#include "inisplice/codepage.h"
#include "inisplice/write.h"

namespace inisplice {
namespace {

// The items of the edited document, read line by line.
class items {
public:
    explicit items(const doc& d) : d_(d) {}
    bool next(item& out) {
        while (i_ < d_.lineCount())
            if (d_.itemAt(i_++, out)) return true;
        return false;
    }

private:
    const doc& d_;
    size_t i_ = 0;
};

// Whether the items of got are those of old changed as expected.
bool sameModel(const doc& old, const doc& got, const change& c) {
    items actual(got);
    item seen;
    auto matches = [&](const item& want) { return actual.next(seen) && seen == want; };
    item want;
    for (size_t i = 0; i <= old.lineCount(); ++i) {
        if (c.what == change::add && i == c.at)
            for (const item& a : c.added)
                if (!matches(a)) return false;
        if (i == old.lineCount() || !old.itemAt(i, want)) continue;
        if (i == c.at && c.what == change::remove) continue;
        if (i == c.at && c.what == change::value) want.val = c.val;
        if (!matches(want)) return false;
    }
    return !actual.next(seen);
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
    if (d.autoDetected && hasHighByte(out)) {
        Encoding seen = Detect(out);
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
