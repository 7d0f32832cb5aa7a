// The INI editor: pure functions over the bytes of an INI file.
//
// It reads a file the way the Windows profile functions do (sections in
// brackets, name=value keys, ';' comments at the start of a line, no escapes,
// no types), keeps the file in the code page it was found in (UTF-8,
// Windows-1250, Windows-1252), and changes one key at a time by a single
// splice that leaves every other byte as it was. Every edit is proven by
// reading the result again and comparing its sections and keys with the
// expected ones; nothing unproven is handed back.
#pragma once

#include "inisplice/codepage.h"
#include "inisplice/document.h"
#include "inisplice/encoding.h"
#include "inisplice/errors.h"
#include "inisplice/read.h"
#include "inisplice/write.h"
