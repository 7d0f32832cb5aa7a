#include "tomlsplice/model.h"

namespace tomlsplice {

errs::Error verify(const Doc& doc, std::string_view out, const SValue& expected, const std::string& label) {
    SValue got;
    int line = 0;
    if (!decodeTOML(out.substr(std::min(doc.bom.size(), out.size())), &got, &line))
        return errs::Errorf("belső ellenőrzés (%s): a módosított tartalom nem érvényes TOML; a fájl nem változik", label);
    if (got.type != SValue::Map) got = SValue::makeMap();
    if (!equalValue(&expected, &got))
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    // The text decodes, so only the model is left to prove.
    if (!parse(out, Decode::skip).ok())
        return errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik", label);
    return {};
}

}  // namespace tomlsplice
