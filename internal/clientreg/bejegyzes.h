// The MCP server entry inside one Claude client configuration: written,
// removed and read through the layout-preserving JSON editor, so only the
// entry's bytes ever change. Content the editor cannot edit safely (comments,
// trailing commas, duplicate keys on the way, a mcpServers that is no object)
// is refused, never rewritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"

namespace clientreg {

// One server entry: {"command": ..., "args": [...]}.
struct Bejegyzes {
    std::string Command;
    std::vector<std::string> Args;

    // The entry as one command line for display: elements holding a space or
    // a tab are put in double quotes.
    std::string Parancssor() const;
};

// One entry found: Projekt is empty for the top-level one.
struct Talalat {
    std::string Projekt;
    clientreg::Bejegyzes Bejegyzes;
};

// Writes the entry under mcpServers.key, and into every project that already
// holds the key.
errs::Result<std::string> Beir(std::string_view content, const std::string& key, const std::string& command,
                               const std::vector<std::string>& args);
// Removes the entry from the top level and from every project; a missing
// entry is no error.
errs::Result<std::string> Torol(std::string_view content, const std::string& key);
// The top-level entry first, then the projects' ones in byte order.
errs::Result<std::vector<Talalat>> Olvas(std::string_view content, const std::string& key);
// The projects whose mcpServers holds key, in byte order; none when the
// content does not decode.
std::vector<std::string> szerveresProjektek(std::string_view content, const std::string& key);
// An editing error explained: the file stays as it is.
errs::Error ConfigHiba(const errs::Error& err);

// The entry as compact JSON with <, >, &, U+2028 and U+2029 escaped.
std::string bejegyzesJSON(const std::string& command, const std::vector<std::string>& args);

}  // namespace clientreg
