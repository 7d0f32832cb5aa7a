/*
 * Marks an editor's error as the edit core's own sentinel too, while keeping the editor's wording.
 */
#include "edit/errors.h"

namespace edit {

errs::Error mapErr(const errs::Error& err, const ErrTable& table) {
    if (!err) return err;
    for (const auto& [editorSentinel, ours] : table)
        if (errs::Is(err, editorSentinel)) return errs::Record(libErr{err, ours}, err.text(), {ours, err});
    return err;
}

}  // namespace edit
