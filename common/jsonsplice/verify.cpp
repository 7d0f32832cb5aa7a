#include "jsonsplice/verify.h"

#include "jsonsplice/reader.h"

namespace jsonsplice {

namespace {

errs::Error unreadable() { return errs::New("hibás JSON: az ellenőrző olvasó nem fogadja el a fájlt"); }

// A refused edit of a content the independent reader refuses too is told as
// that content's fault, whatever made the two disagree. Only a refusal reads
// the old content again.
errs::Error refusal(const Doc& doc, errs::Error err) {
    if (doc.hasRoot() && !accepts(doc.body)) return unreadable();
    return err;
}

}  // namespace

errs::Error readable(const Doc& doc) {
    if (doc.farNumber && doc.hasRoot() && !accepts(doc.body)) return unreadable();
    return {};
}

errs::Error verify(const Doc& doc, std::string_view content, const Expected& expected, std::string_view label) {
    auto proved = prove(doc, content, expected, label);
    return proved.ok() ? errs::Error{} : proved.error();
}

errs::Result<Doc> prove(const Doc& doc, std::string_view content, const Expected& expected, std::string_view label) {
    switch (matchTree(content.substr(doc.bom.size()), expected)) {
    case Match::invalid:
        return refusal(doc, errs::Errorf(
            "belső ellenőrzés (%s): a módosított tartalom nem érvényes JSON; a fájl nem változik", label));
    case Match::differs:
        return refusal(doc, errs::Errorf(
            "belső ellenőrzés (%s): a módosítás mást is megváltoztatna; a fájl nem változik", label));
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
