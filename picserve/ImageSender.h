// Sending one found image to standard output, then deleting it.
#pragma once

#include "picserve/ImageLookup.h"

namespace vx {

// Writes the header and the file's bytes to standard output and deletes the file, also after a
// failed send. False (with a note on standard error) when the file could not be opened or sent; a
// file that vanished or turned into something other than a regular file meanwhile is left alone
// and counts as not found: nothing is written and the result is true.
bool SendImage(const TImageFile& File);

}  // namespace vx
