/*
 * Turns the result of an edit into the one line shown to the user. Each message starts with the
 * key and, except for an unset that found nothing, gives the line number; a change that reaches
 * other paths through aliases has them added at the end. Values appear only when they are scalar
 * and not hidden.
 */
#include "ops/report.h"

#include "edit/edit.h"

namespace ops {

namespace {

bool typeNote(const edit::Result& r) {
    if (!r.TypeChanged()) return false;
    // For a numeric result a move between int and float is not worth a note: !!int to !!float
    // stays silent, while !!str to !!int is still reported.
    if (r.numeric) {
        bool oldNum = r.Old.Tag == "!!int" || r.Old.Tag == "!!float";
        bool newNum = r.NewTag == "!!int" || r.NewTag == "!!float";
        if (oldNum && newNum) return false;
    }
    return true;
}

// The other paths an edit changes through aliases or merge keys.
std::string alsoChanged(const edit::Result& r) {
    if (!r.Changed || r.AlsoChanged.empty()) return "";
    std::string text = "; az alias miatt vele együtt változik: ";
    for (size_t i = 0; i < r.AlsoChanged.size(); ++i) {
        if (i > 0) text += ", ";
        text += edit::JoinKey(r.AlsoChanged[i]);
    }
    return text;
}

}  // namespace

std::string setMessage(const edit::Result& r, bool hide, bool mask) {
    std::string key = edit::JoinKey(r.target.Path);
    // Hidden and compound values share the short wording, which also leaves out the type change
    // and the note.
    bool compound = hide || r.Compound();
    // Tested before anything else, so an unchanged value is never printed.
    if (!r.Changed) return errs::Sprintf("%s: nincs változás (%d. sor)", key, r.Line);
    std::string msg;
    if (r.NewKey) {
        std::string label = r.target.NewTop ? "új felső szintű kulcs" : "új kulcs";
        if (compound) return errs::Sprintf("%s: %s, érték beállítva (%d. sor)", key, label, r.Line);
        msg = errs::Sprintf("%s: %s = %s (%d. sor)", key, label, edit::shownValue(r.NewValue, mask), r.Line);
    } else {
        if (compound) return errs::Sprintf("%s: megváltozott (%d. sor)", key, r.Line) + alsoChanged(r);
        msg = errs::Sprintf("%s: %s → %s (%d. sor)", key, edit::shownValue(r.Old.Value, mask),
                            edit::shownValue(r.NewValue, mask), r.Line);
    }
    if (typeNote(r)) msg += errs::Sprintf(", típus: %s → %s", r.Old.Tag, r.NewTag);
    if (!r.Note.empty()) msg += ", " + r.Note;
    return msg + alsoChanged(r);
}

std::string elemMessage(const edit::Result& r, bool hide, const std::string& verb, bool mask) {
    std::string list = edit::JoinKey(r.target.Path);
    // Elem may be unset, and the element's name is then left empty rather than dereferenced.
    std::string elem = r.Elem ? edit::JoinKey(*r.Elem) : "";
    if (hide || r.NewKind != edit::KindScalar)
        return errs::Sprintf("%s: %s: %s (%d. sor)", list, verb, elem, r.Line) + alsoChanged(r);
    return errs::Sprintf("%s: %s: %s = %s (%d. sor)", list, verb, elem, edit::shownValue(r.NewValue, mask), r.Line) +
           alsoChanged(r);
}

std::string unsetMessage(const edit::Result& r) {
    std::string key = edit::JoinKey(r.target.Path);
    // Removed tells a deletion from a key that was not there; the latter is a plain message, not
    // an error.
    if (r.Removed) return errs::Sprintf("%s: törölve (%d. sor)", key, r.Line) + alsoChanged(r);
    return errs::Sprintf("%s: nincs ilyen kulcs, nincs mit törölni", key);
}

}  // namespace ops
