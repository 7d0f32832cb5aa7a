#include "jsonsplice/verify.h"

#include "jsonsplice/reader.h"

namespace jsonsplice {

errs::Result<VTree> oldTree(const Doc& doc) {
    if (!doc.hasRoot()) return VTree{};
    auto tree = tokenTree(doc.body);
    if (!tree.ok()) return errs::New("hibás JSON: az ellenőrző olvasó nem fogadja el a fájlt");
    return tree;
}

errs::Error verify(const Doc& doc, std::string_view content, const VTree& expected, std::string_view label) {
    auto proved = prove(doc, content, expected, label);
    return proved.ok() ? errs::Error{} : proved.error();
}

errs::Result<Doc> prove(const Doc& doc, std::string_view content, VTree expected, std::string_view label) {
    const Match m = matchTree(content.substr(doc.bom.size()), expected);
    // Moved out and destroyed here: assigning an empty tree would keep the
    // text buffer's capacity.
    { VTree done = std::move(expected); }
    switch (m) {
    case Match::invalid:
        return errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalom nem érvényes JSON; a fájl nem változik", label);
    case Match::differs:
        return errs::Errorf("belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label);
    case Match::same:
        break;
    }
    auto scanned = parse(content);
    if (!scanned.ok())
        return errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik",
            label);
    return scanned;
}

}  // namespace jsonsplice
