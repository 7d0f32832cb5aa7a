// Arbitrary bytes as a TOML file, read twice: by the model's own reading of
// its values and by the generic decoder. Where both take the text, they must
// hold the same value, bit for bit. With TOML_OWN_STRICT set in the
// environment, the own reading must also refuse every text the decoder
// refuses (which the proof of an edit does not need, but the messages of
// edits of such files do).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tomlsplice/form.h"
#include "tomlsplice/model.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const bool strict = std::getenv("TOML_OWN_STRICT") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = tomlsplice::parse(text, tomlsplice::Decode::skip);
    if (!doc.ok()) return 0;
    tomlsplice::DecodedValue own;
    if (!tomlsplice::readOwn(*doc.value(), &own)) return 0;
    tomlsplice::DecodedValue decoded;
    int line = 0;
    if (!tomlsplice::decodeKeep(doc.value()->body, &decoded, &line)) {
        check(!strict);
        return 0;
    }
    check(own.impl()->form == decoded.impl()->form);
    return 0;
}
