#include "inisplice/codepage.h"
#include "inisplice/write.h"

namespace inisplice {

errs::Error verify(const doc& d, std::string_view out, const model& expected, std::string_view label) {
    auto proved = prove(d, out, expected, label);
    return proved.ok() ? errs::Error{} : proved.error();
}

errs::Result<doc> prove(const doc& d, std::string_view out, const model& expected, std::string_view label) {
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
    if (reread.value().model() != expected)
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    return reread;
}

}  // namespace inisplice
