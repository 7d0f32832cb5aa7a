// Recognising, decoding and encoding the text of INI files: UTF-8 and the
// Windows-1250 and Windows-1252 code pages.
#pragma once

#include <string>
#include <string_view>

#include "errs/errs.h"
#include "inisplice/encoding.h"

namespace inisplice {

// UTF8 for content that begins with the UTF-8 byte-order mark, or that holds a
// byte of 0x80 or above and is valid UTF-8 as a whole; Windows1250 otherwise
// (pure ASCII and empty content included). Windows-1252 is never guessed.
Encoding Detect(std::string_view data);

// What recognising the encoding and checking UTF-8 need of a content, found in
// one pass over it.
struct textScan {
    size_t size = 0;
    size_t firstHigh = 0;     // the first byte of 0x80 or above, or size
    size_t firstInvalid = 0;  // the first byte that breaks UTF-8 validity, or size
    bool highByte() const { return firstHigh < size; }
    bool validUTF8() const { return firstInvalid == size; }
};
textScan scanText(std::string_view data);
// Detect of a content already scanned.
Encoding detected(std::string_view data, const textScan& scan);

// The text (UTF-8) of the bytes. For the two code pages every byte from 0x80
// up becomes its table character (U+FFFD for the bytes the table leaves
// undefined); any other encoding takes the bytes as they are.
std::string decode(Encoding enc, std::string_view bytes);

// The bytes of a UTF-8 text in the encoding. Fails with ErrNotRepresentable
// when the text is not valid UTF-8, or when a code page cannot hold one of its
// characters (U+FFFD included); `label` names what is being written.
errs::Result<std::string> encode(Encoding enc, std::string_view text, std::string_view label);

// Whether the text holds a byte of 0x80 or above.
bool hasHighByte(std::string_view s);

}  // namespace inisplice
