/*
 * Decides whether an edited text may be handed out. The caller's check first decodes it and
 * compares the values; then the editor's own parser must read it back, and that model becomes the
 * result, which spares the caller another parse.
 */
#include "tomlsplice/model.h"

namespace tomlsplice {

errs::Result<std::unique_ptr<Doc>> prove(const Doc& doc, std::string_view out, const Expectation& expected,
                                         const std::string& label) {
    int line = 0;
    // The check gets the text without its BOM; the min keeps substr from throwing when out is
    // shorter than that.
    switch (expected(out.substr(std::min(doc.bom.size(), out.size())), &line)) {
    case Decoded::invalid:
        return errs::Errorf("belső ellenőrzés (%s): a módosított tartalom nem érvényes TOML; a fájl nem változik", label);
    case Decoded::differs:
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    case Decoded::matches:
        break;
    }
    // The text decodes, so only the model is left to prove.
    auto model = parse(out, Decode::skip);
    if (!model.ok())
        return errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik", label);
    return model;
}

// Keeps only the error; the proved model is dropped.
errs::Error verify(const Doc& doc, std::string_view out, const SValue& expected, const std::string& label) {
    auto proved = prove(
        doc, out, [&](std::string_view body, int* line) { return decodeAs(body, expected, line); }, label);
    return proved.ok() ? errs::Error{} : proved.error();
}

}  // namespace tomlsplice
