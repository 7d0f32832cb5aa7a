/*
 * Reads what the client sent with a call out of loosely typed JSON, testing the type at each step,
 * so that a malformed answer reads as absent instead of throwing.
 */
#include "mcp/call.h"

namespace mcp {

bool CallRequest::ClientSupports(std::string_view capability) const {
    if (!clientCapabilities.is_object()) return false;
    auto it = clientCapabilities.find(capability);
    // Only an object counts as a declaration: {"roots": {}} declares roots, {"roots": true} does
    // not.
    return it != clientCapabilities.end() && it->is_object();
}

std::optional<std::vector<Root>> CallRequest::RootsResponse(std::string_view key) const {
    auto answer = inputResponses.find(key);
    if (answer == inputResponses.end() || !answer->is_object()) return std::nullopt;
    auto list = answer->find("roots");
    if (list == answer->end() || !list->is_array()) return std::nullopt;
    std::vector<Root> roots;
    for (const Json& item : *list) {
        // One malformed item voids the whole list, so a handler never gets part of it; a name that
        // is not text is merely left out.
        if (!item.is_object()) return std::nullopt;
        auto uri = item.find("uri");
        if (uri == item.end() || !uri->is_string()) return std::nullopt;
        Root root{uri->get<std::string>(), {}};
        auto label = item.find("name");
        if (label != item.end() && label->is_string()) root.name = label->get<std::string>();
        roots.push_back(std::move(root));
    }
    return roots;
}

}  // namespace mcp
