/*
 * Builds the edited content by copying the bytes around one replaced range.
 */
#include "editkit/splice.h"

namespace editkit {

std::string Apply(std::string_view prefix, std::string_view body, size_t start, size_t end,
                  std::string_view text) {
    std::string out;
    // Needs start <= end <= body.size(); both offsets count from the start of body, not of prefix.
    out.reserve(prefix.size() + body.size() - (end - start) + text.size());
    out.append(prefix);
    out.append(body.substr(0, start));
    out.append(text);
    out.append(body.substr(end));
    return out;
}

std::string Apply(std::string_view prefix, std::string_view body, const Splice& s) {
    return Apply(prefix, body, s.start, s.end, s.text);
}

}  // namespace editkit
