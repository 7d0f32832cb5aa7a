#include <cstdint>
#include <cstdio>

#include "filestore/filestore.h"
#include "filestore/internal.h"
#include "platform/env.h"
#include "platform/file_write.h"
#include "platform/oserror.h"
#include "platform/path.h"

namespace filestore {

namespace {

// Longer names are cut to the file's own name and a digest of the full path,
// well below the usual limit of 255 bytes for a name.
constexpr size_t kLongestName = 200;

uint64_t digestOf(std::string_view text) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::optional<std::string> stateFolder() {
    auto home = platform::StateHome();
    if (!home) return std::nullopt;
    return platform::JoinPath(*home, "brix");
}

}  // namespace

std::string stateNameOf(std::string_view realPath) {
    // Separators, a drive's colon and the escape itself are written as %XX,
    // so that distinct paths give distinct names.
    std::string name;
    for (char c : realPath) {
        if (c == '/' || c == '\\' || c == ':' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            name += hex;
        } else {
            name += c;
        }
    }
    if (name.size() <= kLongestName) return name;
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(digestOf(realPath)));
    std::string base = platform::BaseName(realPath);
    if (base.size() > kLongestName - 17) base.resize(kLongestName - 17);
    return base + "." + digest;
}

std::optional<StateSlot> stateSlotOf(const std::string& path, bool create) {
    auto folder = stateFolder();
    if (!folder) return std::nullopt;
    auto real = platform::RealPath(path);
    if (!real.ok()) return std::nullopt;
    if (create && platform::MkdirAll(*folder, 0700)) return std::nullopt;
    auto dir = platform::Dir::Open(*folder);
    if (!dir.ok()) return std::nullopt;
    return StateSlot{std::move(dir.value()), stateNameOf(real.value())};
}

bool dirTakesNoFile(const errs::Error& err) {
    return errs::Is(err, platform::ErrPermission) || errs::Is(err, platform::ErrReadOnlyFS);
}

void RemoveStaleTemps(const Place& place) {
    const std::string name = platform::BaseName(place.rel);
    auto dir = openDir(place, name);
    if (dir.ok()) removeStaleTemps(Site{dir.value(), name, place.path, !place.confined});
    if (auto slot = stateSlotOf(dir.ok() ? dir.value().PathOf(name) : place.path, false))
        removeStaleTemps(slot->site());
}

}  // namespace filestore
