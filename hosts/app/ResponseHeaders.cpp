// The protective headers of every answer, in one place for both hosts.
#include "hosts/app/ResponseHeaders.h"

#include <strings.h>

#include "hosts/app/GridSite.h"

namespace vx::host {

std::string CheckFrameAncestors(const std::string& Sources, const std::string& Setting) {
    const auto refuse = [&](const std::string& Why) {
        throw SiteError(Setting + " \"" + Sources + "\" cannot be used: " + Why);
    };
    std::string list;
    bool none = false;
    std::size_t count = 0;
    for (std::size_t i = 0; i < Sources.size();) {
        if (Sources[i] == ' ' || Sources[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = Sources.find_first_of(" \t", i);
        if (end == std::string::npos) end = Sources.size();
        std::string source = Sources.substr(i, end - i);
        i = end;
        // Without its quotes (an INI file's reader takes them off a value that is only
        // 'self'; a shell makes them awkward) a keyword is still the keyword: no site is named
        // "self" or "none".
        if (source == "self" || source == "none") source = "'" + source + "'";
        for (const char c : source) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x21 || u > 0x7E) refuse("it holds a control or non-ASCII character");
            if (c == ';' || c == ',') refuse("a ';' or ',' would start another directive or policy");
            if (c == '"' || c == '\\') refuse("it holds a '\"' or '\\'");
        }
        if (source.find('\'') != std::string::npos && source != "'self'" && source != "'none'")
            refuse("of the quoted sources only 'self' and 'none' are known");
        none = none || source == "'none'";
        ++count;
        if (!list.empty()) list += ' ';
        list += source;
    }
    if (none && count > 1) refuse("'none' goes alone");
    return none ? "" : list;
}

NameValues ProtectiveHeaders(const std::string& FrameAncestors) {
    NameValues headers;
    // The frame-ancestors directive is what browsers follow today; X-Frame-Options is for the
    // ones before it, and can say only "nobody" or "this site".
    if (FrameAncestors.empty())
        headers.emplace_back("X-Frame-Options", "DENY");
    else if (FrameAncestors == "'self'")
        headers.emplace_back("X-Frame-Options", "SAMEORIGIN");
    headers.emplace_back("Content-Security-Policy",
                         "frame-ancestors " + (FrameAncestors.empty() ? std::string("'none'") : FrameAncestors));
    headers.emplace_back("X-Content-Type-Options", "nosniff");
    headers.emplace_back("Referrer-Policy", "same-origin");
    // A page carries the state of the one before it (and, with edit controls, the typed
    // values); a download is the table's data: neither belongs in a shared or disk cache.
    headers.emplace_back("Cache-Control", "no-store");
    return headers;
}

void AddProtectiveHeaders(HostResponse& Response, const std::string& FrameAncestors) {
    const bool cacheable = !Response.Header("Cache-Control").empty();
    for (const auto& [name, value] : ProtectiveHeaders(FrameAncestors))
        if (!cacheable || strcasecmp(name.c_str(), "Cache-Control") != 0) Response.SetHeader(name, value);
}

}  // namespace vx::host
