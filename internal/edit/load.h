// Loading a document from a file: edit::Load, declared in the face.
#pragma once

#include "edit/doc.h"
#include "edit/edit.h"
