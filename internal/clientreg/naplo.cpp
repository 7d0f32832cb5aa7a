/*
 * Sends the command's text to the output stream first and then, while one is open, to a log file.
 * Both failure reports and ordinary lines pass through Ir.
 */
#include "clientreg/naplo.h"

#include "clientreg/messages.h"
#include "platform/path.h"

namespace clientreg {

void Kimenet::NaploKimenet(const std::string& path) {
    const std::string dir = platform::DirName(path);
    if (auto err = platform::MkdirAll(dir, 0755)) {
        Ir(errs::Sprintf(msg::kNaploMappa, dir, err));
        return;
    }
    auto file = platform::OpenForOverwrite(path, 0644);
    if (!file.ok()) {
        Ir(errs::Sprintf(msg::kNaploNemIrhato, path, file.error()));
        return;
    }
    // Set only once the open has succeeded, so the two failure reports above reach the output
    // stream alone.
    log_ = std::move(file.value());
}

void Kimenet::Ir(std::string_view text) {
    out_ << text;
    out_.flush();
    // A log that stops taking lines must not stop the command.
    if (log_.isOpen() && log_.Write(text)) (void)log_.Close();
}

void Kimenet::Sor(std::string_view text) {
    Ir(text);
    Ir("\n");
}

}  // namespace clientreg
