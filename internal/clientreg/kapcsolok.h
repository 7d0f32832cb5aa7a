// A dash-prefixed option parser: one or two dashes; "-name value" or
// "-name=value" for text options; "-name" or "-name=true|false" for boolean
// ones. Parsing stops at the first argument that is no option or after "--";
// what follows is left over. -h and -help print the usage.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "errs/errs.h"

namespace clientreg {

// The value behind one option.
class KapcsoloErtek {
public:
    virtual ~KapcsoloErtek() = default;
    virtual errs::Error Set(const std::string& text) = 0;
    virtual std::string String() const = 0;
    virtual bool Logikai() const { return false; }
};

// A help request: the usage has been printed.
inline const errs::Error ErrSugo = errs::Sentinel("súgó kérve");

class Kapcsolok {
public:
    Kapcsolok(std::string name, std::ostream& out) : name_(std::move(name)), out_(out) {}

    // The options' values live as long as the set.
    const std::string& Szoveg(const std::string& name, const std::string& usage);
    const bool& Logikai(const std::string& name, const std::string& usage);
    // An option with a value of the caller's; the set does not own it.
    void Ertek(KapcsoloErtek& value, const std::string& name, const std::string& usage);

    // On an error or a help request the message and the usage are printed.
    errs::Error Parse(const std::vector<std::string>& args);
    // The arguments after the options.
    const std::vector<std::string>& Maradek() const { return rest_; }
    // The header and one entry per option, in alphabetical order.
    void Usage() const;

private:
    struct opcio {
        KapcsoloErtek* value;
        std::string usage;
    };
    errs::Error parseOne(const std::vector<std::string>& args, size_t& at, bool& done);

    std::string name_;
    std::ostream& out_;
    std::map<std::string, opcio> opts_;
    std::vector<std::unique_ptr<KapcsoloErtek>> owned_;
    std::vector<std::string> rest_;
};

}  // namespace clientreg
