// Content-Disposition values of downloads: the plain form, or RFC 6266's for any other name.
#include "vxgrid/persist/Attachment.h"

#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/PercentEncoding.h"

namespace vx {

namespace {

bool PlainByte(unsigned char C) {
    return C >= 0x20 && C < 0x7F && C != '"' && C != '\\' && C != '%';
}

// RFC 5987's attr-char: the bytes a parameter value in ext-value form may hold as they are.
bool AttrChar(unsigned char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
           std::string_view("!#$&+-.^_`|~").find(static_cast<char>(C)) != std::string_view::npos;
}

}  // namespace

std::string AttachmentDisposition(std::string_view FileName) {
    bool plain = true;
    for (const char c : FileName) plain = plain && PlainByte(static_cast<unsigned char>(c));
    if (plain) return "attachment;filename=\"" + std::string(FileName) + "\"";

    const std::string name = Utf8Sanitize(FileName);
    std::string fallback;
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        bool valid = false;
        const std::size_t length = Utf8Decode(name, i, cp, valid);
        fallback += length == 1 && PlainByte(static_cast<unsigned char>(name[i])) ? name[i] : '_';
        i += length;
    }
    return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + PercentEncode(name, AttrChar);
}

}  // namespace vx
