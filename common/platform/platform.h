// The operating-system layer: every call into the system goes through here.
#pragma once

#include "platform/dir.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/file_attr.h"
#include "platform/file_write.h"
#include "platform/fs.h"
#include "platform/oserror.h"
#include "platform/random.h"
#include "platform/stdio.h"
