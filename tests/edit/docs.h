// Documents of inline content for the edit core's tests, bound to the real
// backend that the file name selects.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "edit/doc.h"

namespace edittest {

// A loaded document of the content; a content the backend refuses ends the
// test with the backend's message.
inline edit::Doc doc(const std::string& path, std::string content, std::string_view encoding = "") {
    auto backend = edit::ForPath(path, "", encoding);
    if (!backend.ok()) throw std::runtime_error(backend.error().text());
    auto d = edit::FromBytes(path, std::move(content), true, backend.value());
    if (!d.ok()) throw std::runtime_error(d.error().text());
    return std::move(d).value();
}

}  // namespace edittest
