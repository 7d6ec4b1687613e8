// Telling the grid's own posts from posts that another site's page made a browser send.
#include "hosts/app/SameOrigin.h"

#include <strings.h>

#include "vxgrid/platform/SysUtils.h"

namespace vx::host {

// Decides whether a request came from the grid's own pages by reducing addresses to a comparable
// scheme, host and port. OriginOf returns "" for what it cannot reduce, and SameOrigin takes that
// as no match, so two unusable addresses do not count as equal. The first non-empty header among
// Origin, Sec-Fetch-Site and Referer settles the answer alone.
std::string OriginOf(const std::string& Url) {
    const std::size_t colon = Url.find("://");
    if (colon == std::string::npos || colon == 0) return "";
    const std::string scheme = LowerCase(Url.substr(0, colon));
    const std::size_t start = colon + 3;
    const std::size_t end = Url.find_first_of("/?#", start);
    std::string host = LowerCase(Url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (host.empty() || host.find('@') != std::string::npos) return "";
    // The port after the last ":" outside an IPv6 literal's brackets.
    const std::size_t portColon = host.rfind(':');
    // In "[::1]" the last colon has a "]" after it and starts no port; in "[::1]:443" none
    // follows, so https drops ":443".
    if (portColon != std::string::npos && host.find(']', portColon) == std::string::npos) {
        const std::string port = host.substr(portColon + 1);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443") || port.empty())
            host.erase(portColon);
    }
    return scheme + "://" + host;
}

bool SameOrigin(const HostRequest& Request, const std::string& PublicOrigin, const std::string& Scheme) {
    const std::string own = OriginOf(PublicOrigin.empty() ? Scheme + "://" + Request.Header("Host") : PublicOrigin);
    const std::string origin = Request.Header("Origin");
    // "null" has no "://", so OriginOf gives "", which cannot equal a non-empty own.
    if (!origin.empty()) return !own.empty() && OriginOf(origin) == own;
    const std::string site = Request.Header("Sec-Fetch-Site");
    if (!site.empty()) return strcasecmp(site.c_str(), "same-origin") == 0 || strcasecmp(site.c_str(), "none") == 0;
    const std::string referer = Request.Header("Referer");
    if (!referer.empty()) return !own.empty() && OriginOf(referer) == own;
    return true;
}

}  // namespace vx::host
