/*
 * Parses command-line options into values that were registered beforehand. Szoveg and Logikai
 * create a value, keep it in the set and return a reference that Parse later fills; Ertek
 * registers a caller's own object. Parse calls parseOne with a shared position until the options
 * end, then keeps the rest of the arguments. Options must therefore be registered before Parse,
 * and the references read after it.
 */
#include "clientreg/kapcsolok.h"

namespace clientreg {

namespace {

class szovegErtek : public KapcsoloErtek {
public:
    errs::Error Set(const std::string& text) override {
        v = text;
        return {};
    }
    std::string String() const override { return v; }
    std::string v;
};

class logikaiErtek : public KapcsoloErtek {
public:
    // Accepts just the listed spellings: "True" passes and "tRUE" does not. Rejected text leaves
    // the value as it was.
    errs::Error Set(const std::string& text) override {
        static const char* const igaz[] = {"1", "t", "T", "true", "TRUE", "True"};
        static const char* const hamis[] = {"0", "f", "F", "false", "FALSE", "False"};
        for (const char* s : igaz) {
            if (text == s) return v = true, errs::Error();
        }
        for (const char* s : hamis) {
            if (text == s) return v = false, errs::Error();
        }
        return errs::New("nem logikai érték");
    }
    std::string String() const override { return v ? "true" : "false"; }
    bool Logikai() const override { return true; }
    bool v = false;
};

}  // namespace

const std::string& Kapcsolok::Szoveg(const std::string& name, const std::string& usage) {
    auto value = std::make_unique<szovegErtek>();
    // Refers into the heap object, which stays put when its unique_ptr is moved into owned_ or
    // when that vector grows.
    const std::string& ref = value->v;
    Ertek(*value, name, usage);
    owned_.push_back(std::move(value));
    return ref;
}

const bool& Kapcsolok::Logikai(const std::string& name, const std::string& usage) {
    auto value = std::make_unique<logikaiErtek>();
    const bool& ref = value->v;
    Ertek(*value, name, usage);
    owned_.push_back(std::move(value));
    return ref;
}

void Kapcsolok::Ertek(KapcsoloErtek& value, const std::string& name, const std::string& usage) {
    // The pointer is stored as given, so a caller's value must outlive its use by Parse and Usage.
    // Registering a name again replaces the earlier option.
    opts_[name] = opcio{&value, usage};
}

// Handles one option starting at args[at] and moves at past what it consumed. It sets done,
// without an error, where the options end.
errs::Error Kapcsolok::parseOne(const std::vector<std::string>& args, size_t& at, bool& done) {
    const std::string& arg = args[at];
    // A lone "-" is shorter than two characters, so it counts as an ordinary argument and is not
    // consumed.
    if (arg.size() < 2 || arg[0] != '-') {
        done = true;
        return {};
    }
    size_t dashes = 1;
    if (arg[1] == '-') {
        dashes = 2;
        if (arg.size() == 2) {  // "--" ends the options
            ++at;
            done = true;
            return {};
        }
    }
    std::string name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') return errs::Errorf("hibás kapcsoló: %s", arg);
    ++at;
    std::string value;
    bool hasValue = false;
    // The first equals sign splits the text: "--name=a=b" gives the name "name" and the value
    // "a=b". hasValue keeps "-name=" with an empty value apart from "-name".
    if (size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
        hasValue = true;
    }
    auto it = opts_.find(name);
    if (it == opts_.end()) {
        // Tested only after the lookup, so a registered option called "h" or "help" takes
        // precedence over the built-in request.
        if (name == "help" || name == "h") return ErrSugo;
        return errs::Errorf("ismeretlen kapcsoló: -%s", name);
    }
    KapcsoloErtek& v = *it->second.value;
    if (v.Logikai()) {
        // A boolean option never takes the next argument: in "-x false" it becomes true, and
        // "false" is the first argument left over.
        if (!hasValue) value = "true";
        if (auto err = v.Set(value)) return errs::Errorf("érvénytelen logikai érték (%q) a -%s kapcsolónál", value, name);
        return {};
    }
    if (!hasValue) {
        if (at >= args.size()) return errs::Errorf("a kapcsolónak érték kell: -%s", name);
        // The next argument is taken whatever it looks like, even if it starts with a dash.
        value = args[at++];
    }
    if (auto err = v.Set(value)) return errs::Errorf("érvénytelen érték (%q) a -%s kapcsolónál: %w", value, name, err);
    return {};
}

errs::Error Kapcsolok::Parse(const std::vector<std::string>& args) {
    size_t at = 0;
    bool done = false;
    while (at < args.size() && !done) {
        if (auto err = parseOne(args, at, done)) {
            // A help request prints the usage without a message, yet it is still returned, so the
            // caller can tell it from success.
            if (!errs::Is(err, ErrSugo)) out_ << err.text() << "\n";
            Usage();
            return err;
        }
    }
    rest_.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
    return {};
}

void Kapcsolok::Usage() const {
    out_ << "Usage of " << name_ << ":\n";
    for (const auto& [name, o] : opts_) {
        out_ << "  -" << name;
        if (!o.value->Logikai()) out_ << " szöveg";
        std::string usage = o.usage;
        // Continuation lines get the same indent as the first. The inserted text is six characters
        // long, and skipping it keeps its own newline from being found again, which would loop
        // forever.
        for (size_t at = 0; (at = usage.find('\n', at)) != std::string::npos; at += 6) usage.replace(at, 1, "\n    \t");
        out_ << "\n    \t" << usage << "\n";
    }
}

}  // namespace clientreg
