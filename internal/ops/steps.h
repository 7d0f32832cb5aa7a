// The steps that reading and writing share, and the two halves of Run.
#pragma once

#include <string>

#include "edit/edit.h"
#include "errs/errs.h"
#include "ops/ops.h"

namespace ops {

// A blank file name refused as a missing argument, when the policy says so.
errs::Error checkFile(const Request& req);
// The document at path, which must exist unless missingOK; its notice goes
// where the policy says, and its model is kept to the end of the process
// when the policy says so.
errs::Result<edit::Doc> load(const Request& req, const std::string& path, edit::Purpose purpose, bool missingOK);
// The model of a result, kept to the end of the process under that policy.
void keep(const Request& req, edit::ModelPtr model);

errs::Result<Outcome> read(const Request& req);
errs::Result<Outcome> write(const Request& req);

}  // namespace ops
