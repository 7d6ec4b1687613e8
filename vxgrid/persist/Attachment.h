// The Content-Disposition value of a download, for every path a download leaves by.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The value for a file of this name (UTF-8):
//  1. A plain name, printable ASCII without a double quote, backslash or percent sign, keeps the
//     form every host kind has always sent: attachment;filename="NAME".
//  2. Any other name is sent in the form of RFC 6266, which no name can break out of:
//     attachment; filename="FALLBACK"; filename*=UTF-8''ENCODED. FALLBACK is the name with each
//     control, quote, backslash, percent sign and non-ASCII character replaced by "_", for
//     browsers that read only the first parameter; ENCODED is the whole name (an invalid byte
//     as U+FFFD) with every byte outside RFC 5987's attr-char as %XX, which browsers take instead.
// The library's SendFile (console, script-host and web-module kinds) and the hosts' web-module
// response both use it.
std::string AttachmentDisposition(std::string_view FileName);

}  // namespace vx
