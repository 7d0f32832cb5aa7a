/*
 * Carries a rewrite of configuration text through to the file on disk. Frissit and Kivesz share
 * one path: read the file, call the caller's function on its content, then pass both old and new
 * content to Ir. Ir leaves the replacing to filestore and turns its failure into this command's
 * messages. The old content must travel along, because it is what the file is compared with before
 * the swap.
 */
#include "clientreg/configfajl.h"

#include "clientreg/messages.h"
#include "filestore/filestore.h"

namespace clientreg {

namespace {

// The new content waits under this name for the rename over the file.
constexpr const char* kUjNev = ".uj";

// Both wordings pass ErrChanged in as %w; they differ in whether the file appeared or was altered
// since it was read.
errs::Error valtozott(const std::string& path, bool letrejott) {
    return errs::Errorf(letrejott ? "%s: %w (közben létrejött); futtasd újra" : "%s: %w (közben átírták); futtasd újra",
                        path, filestore::ErrChanged);
}

// A failure of the replacement in this command's words: which step failed
// and the system's own text (a refused permission included).
errs::Error szavakkal(const errs::Error& err, bool letrejott) {
    const auto* f = errs::As<filestore::replaceFailure>(err);
    // An error that is not a replacement failure carries no stage or path to word, so it goes back
    // unchanged.
    if (!f) return err;
    errs::Error cause = f->err;
    if (const auto* perm = errs::As<filestore::permError>(cause)) cause = perm->err;
    switch (f->stage) {
        case filestore::ReplaceStage::Folder: return errs::Errorf(msg::kMappaNemHozhatoLetre, f->path, cause);
        case filestore::ReplaceStage::Backup: return errs::Errorf(msg::kMasolatNemKeszult, f->path, cause);
        case filestore::ReplaceStage::NewCopy: return errs::Errorf(msg::kNemIrhato, f->path, cause);
        // Leaves the switch for the code below, where a changed file is told apart from other
        // failed renames.
        case filestore::ReplaceStage::Swap: break;
    }
    if (errs::Is(cause, filestore::ErrChanged)) cause = valtozott(f->path, letrejott);
    return errs::Errorf(msg::kNemCserelheto, f->path, cause);
}

// Nothing is written if reading or the rewrite fails. A missing file either ends the work with
// success or gives the rewrite empty text, as hianyzotKihagy decides.
errs::Error beolvasva(const std::string& path, const Atiro& rewrite, bool hianyzotKihagy) {
    auto read = filestore::ReadFile(path);
    if (!read.ok()) return errs::Errorf(msg::kNemOlvashato, path, read.error());
    if (!read.value().exists && hianyzotKihagy) return {};
    auto next = rewrite(read.value().data);
    if (!next.ok()) return next.error();
    // Stays nullopt for a missing file, which differs from an existing empty one. The view points
    // into read, so read has to outlive the call to Ir.
    std::optional<std::string_view> old;
    if (read.value().exists) old = read.value().data;
    return Ir(path, old, next.value());
}

}  // namespace

errs::Error Frissit(const std::string& path, const Atiro& rewrite) { return beolvasva(path, rewrite, false); }

errs::Error Kivesz(const std::string& path, const Atiro& rewrite) { return beolvasva(path, rewrite, true); }

errs::Error Ir(const std::string& path, std::optional<std::string_view> old, std::string_view newContent) {
    filestore::ReplaceOptions opts;
    // A missing or empty file has no previous content worth a copy.
    opts.Backup = old && !old->empty();
    opts.Staged = kUjNev;
    // With no old content, a change found at the swap means that the file was created in the
    // meantime, hence !old as the flag.
    return szavakkal(filestore::ReplaceFile(path, old, newContent, opts), !old);
}

}  // namespace clientreg
