// Text of the Macintosh generation: Macintosh Roman characters mapped to code page 1252 when
// records of such a file are imported.
#pragma once

#include <string>

namespace storage {

// Maps every byte above 127 in place; bytes below 128 are the same in both sets.
void MacRomanToCp1252(std::string* text);

}  // namespace storage
