// The file commands (list, get, set, unset, append, insert): each one request
// to the operation layer, its outcome printed as the command line shows it.
#pragma once

#include <ostream>
#include <string>

#include "brix/cli/options.h"
#include "errs/errs.h"
#include "ops/ops.h"

namespace brix {

// The request of a command on file with the options; a load's notice goes to
// diag at once.
ops::Request fileRequest(ops::Verb verb, const std::string& file, const cliOptions& opts, std::ostream& diag);

// Runs the request and prints its outcome to out; the refusals that are
// mistakes in the call itself come back as usage errors.
errs::Error runCommand(const ops::Request& req, std::ostream& out);

}  // namespace brix
