/*
 * Turns the registered identity and tools into JSON objects, adding members in a fixed order that
 * the ordered Json keeps. Required members are written even when empty, optional ones only when
 * they hold something.
 */
#include "mcp/catalogue.h"

namespace mcp {

namespace {

void putText(Json& object, const char* name, const std::string& text) {
    if (!text.empty()) object[name] = text;
}

// A flag set to false is still written, unlike an unset one: the protocol takes a missing
// destructiveHint as true, so dropping false would reverse its meaning.
void putFlag(Json& object, const char* name, const std::optional<bool>& flag) {
    if (flag) object[name] = *flag;
}

Json annotationsJson(const ToolAnnotations& a) {
    Json out = Json::object();
    // The title is optional here, so one that is set but empty is written, unlike those that go
    // through putText.
    if (a.title) out["title"] = *a.title;
    putFlag(out, "readOnlyHint", a.readOnlyHint);
    putFlag(out, "destructiveHint", a.destructiveHint);
    putFlag(out, "idempotentHint", a.idempotentHint);
    putFlag(out, "openWorldHint", a.openWorldHint);
    return out;
}

}  // namespace

// An empty list gives [] rather than null; the callers here leave the member out in that case.
Json IconsJson(const std::vector<Icon>& icons) {
    Json out = Json::array();
    for (const Icon& icon : icons) {
        Json item = Json::object();
        item["src"] = icon.src;
        putText(item, "mimeType", icon.mimeType);
        if (!icon.sizes.empty()) item["sizes"] = icon.sizes;
        putText(item, "theme", icon.theme);
        out.push_back(std::move(item));
    }
    return out;
}

Json ImplementationJson(const Implementation& identity) {
    Json out = Json::object();
    out["name"] = identity.name;
    out["version"] = identity.version;
    putText(out, "title", identity.title);
    putText(out, "description", identity.description);
    putText(out, "websiteUrl", identity.websiteUrl);
    if (!identity.icons.empty()) out["icons"] = IconsJson(identity.icons);
    return out;
}

Json ToolJson(const Tool& tool) {
    Json out = Json::object();
    out["name"] = tool.name;
    putText(out, "title", tool.title);
    putText(out, "description", tool.description);
    out["inputSchema"] = tool.inputSchema;
    // Annotations that are present with no field set go out as {}.
    if (tool.annotations) out["annotations"] = annotationsJson(*tool.annotations);
    if (!tool.icons.empty()) out["icons"] = IconsJson(tool.icons);
    return out;
}

}  // namespace mcp
