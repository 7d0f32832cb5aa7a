// The error module: error values, the Go-style formatter and Result<T>.
#pragma once

#include "errs/error.h"
#include "errs/format.h"
#include "errs/result.h"
