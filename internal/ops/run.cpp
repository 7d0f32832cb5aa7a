/*
 * Sends each request to the reading or the writing half and holds the steps both use. Both halves
 * load through the same function, so the notice, the missing-file refusal and the keeping of
 * models follow one rule.
 */
#include <vector>

#include "edit/edit.h"
#include "ops/ops.h"
#include "ops/steps.h"
#include "unicode/utf8.h"

namespace ops {

errs::Error checkFile(const Request& req) {
    if (req.policy.fileRequired && unicode::trimSpace(req.file).empty()) return ErrNoFile;
    return {};
}

void keep(const Request& req, edit::ModelPtr model) {
    if (!req.policy.leaveModelsToExit || !model) return;
    // Reachable for as long as the process runs, so never torn down.
    static auto* kept = new std::vector<edit::ModelPtr>();
    kept->push_back(std::move(model));
}

errs::Result<edit::Doc> load(const Request& req, const std::string& path, edit::Purpose purpose, bool missingOK) {
    auto d = edit::Load(path, req.format, req.encoding, purpose);
    if (!d.ok()) return d.error();
    // Kept before the existence check, so a model is left to the exit even when the load is then
    // refused.
    keep(req, d.value().model);
    if (req.policy.noticeNow && !d.value().Notice.empty()) req.policy.noticeNow(d.value().Notice);
    if (!d.value().Exists && !missingOK) {
        // Only a set that did not ask for creation gets here with this hint, since write passes
        // missingOK when create is set.
        if (req.verb == Verb::Set && req.policy.mayCreate)
            return errs::Errorf("%s: a fájl nem létezik (új fájl létrehozásához: --create)", path);
        return errs::Errorf("%s: a fájl nem létezik", path);
    }
    return d;
}

errs::Result<Outcome> Run(const Request& req) {
    if (req.verb == Verb::List || req.verb == Verb::Get) return read(req);
    return write(req);
}

}  // namespace ops
