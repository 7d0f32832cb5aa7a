// The command's output: every line goes to the output stream and, with a log
// file, to that file too.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/file_write.h"

namespace clientreg {

class Kimenet {
public:
    explicit Kimenet(std::ostream& out) : out_(out) {}

    // Opens the log at path (creating its folders); a failure is reported on
    // the output and the command goes on without a log.
    void NaploKimenet(const std::string& path);
    void Ir(std::string_view text);
    // text followed by a line break.
    void Sor(std::string_view text);

private:
    std::ostream& out_;
    platform::WriteHandle log_;
};

}  // namespace clientreg
