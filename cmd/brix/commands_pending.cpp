// The file commands are not part of this build yet.
#include "brix/commands.h"

namespace brix {

namespace {
// The one place that builds the error, so the commands below differ only in the name they pass.
// The name fills the %s: unavailable("get") gives a sentence starting "a(z) get parancs".
errs::Error unavailable(const char* command) {
    return errs::Errorf("a(z) %s parancs ebben a buildben még nem érhető el", command);
}
}  // namespace

// The parameters stay unnamed because none is used: no file is opened and nothing goes to the
// stream, so the returned error is the only effect. The same holds for the five below.
errs::Error cmdList(const std::string&, const cliOptions&, std::ostream&) { return unavailable("list"); }
errs::Error cmdGet(const std::string&, const std::string&, const cliOptions&, std::ostream&) {
    return unavailable("get");
}
errs::Error cmdSet(const std::string&, const std::string&, const std::string&, const std::string&,
                   const cliOptions&, std::ostream&) {
    return unavailable("set");
}
errs::Error cmdAppend(const std::string&, const std::string&, const std::string&, const std::string&,
                      const cliOptions&, std::ostream&) {
    return unavailable("append");
}
errs::Error cmdInsert(const std::string&, const std::string&, int64_t, const std::string&, const std::string&,
                      const cliOptions&, std::ostream&) {
    return unavailable("insert");
}
errs::Error cmdUnset(const std::string&, const std::string&, const cliOptions&, std::ostream&) {
    return unavailable("unset");
}

}  // namespace brix
