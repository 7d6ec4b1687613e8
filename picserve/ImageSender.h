// Sending one found image to standard output, then deleting it.
#pragma once

#include "picserve/ImageLookup.h"

namespace vx {

enum class TSendResult {
    Sent,
    NotFound,  // nothing written
    Failed,    // a note on standard error; written as far as it got
};

// Writes the header and the file's bytes to standard output and deletes the file, also after a
// failed send. Only a regular file with no other link to it whose bytes start like a JPEG, PNG or
// GIF image is sent: anything else (a file that vanished or changed meanwhile, a hard link to a
// file elsewhere, a file of another kind) is left alone and counts as not found. A file that
// cannot be opened counts as not found too, with a note on standard error.
TSendResult SendImage(const TImageFile& File);

// The answer for no image: "Status: 404" and an empty body.
void SendNotFound();

}  // namespace vx
