#include "tomlsplice/model.h"

namespace tomlsplice {

errs::Result<std::unique_ptr<Doc>> prove(const Doc& doc, std::string_view out,
                                         const std::function<bool(SValue&)>& expected, const std::string& label) {
    SValue got;
    int line = 0;
    if (!decodeTOML(out.substr(std::min(doc.bom.size(), out.size())), &got, &line))
        return errs::Errorf("belső ellenőrzés (%s): a módosított tartalom nem érvényes TOML; a fájl nem változik", label);
    if (got.type != SValue::Map) got = SValue::makeMap();
    if (!expected(got))
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    // The text decodes, so only the model is left to prove.
    auto model = parse(out, Decode::skip);
    if (!model.ok())
        return errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik", label);
    return model;
}

errs::Error verify(const Doc& doc, std::string_view out, const SValue& expected, const std::string& label) {
    auto proved = prove(doc, out, [&](SValue& got) { return equalValue(&expected, &got); }, label);
    return proved.ok() ? errs::Error{} : proved.error();
}

}  // namespace tomlsplice
