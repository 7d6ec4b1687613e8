// Whether a POST comes from the grid's own pages or was sent by another site's page.
#pragma once

#include <string>

#include "hosts/app/HostRequest.h"

namespace vx::host {

// The origin of a URL: scheme "://" host [":" port], letter case of scheme and host folded,
// default ports (80 for http, 443 for https) left out; "" when Url has no scheme and host.
std::string OriginOf(const std::string& Url);

// A browser names the page that sent a request, and current browsers always do for a POST:
//  1. "Origin" when present: it must be the grid's origin ("null", sent from sandboxed and
//     some privacy-restricted contexts, is refused);
//  2. else "Sec-Fetch-Site": "same-origin" or "none" (typed by the user) pass;
//  3. else "Referer": its origin must be the grid's;
//  4. a request with none of them (not a browser's) passes.
// The grid's origin is PublicOrigin when the host has one (a deployment behind a proxy names
// its public address), else Scheme "://" the request's Host header.
bool SameOrigin(const HostRequest& Request, const std::string& PublicOrigin, const std::string& Scheme);

}  // namespace vx::host
