// The headers every answer of the hosts carries: who may frame the pages, no type sniffing, no
// address sent to other sites, and no caching of what may hold data.
#pragma once

#include <string>

#include "hosts/app/HostRequest.h"

namespace vx::host {

// A frame-ancestors source list ("'self' https://portal.example.org") with its blanks made
// single and self / none quoted ('self', 'none'); "" and "'none'" both mean no page may frame
// ours and come back as "". SiteError, naming Setting, for a list that cannot go into the
// header: a control or non-ASCII character, a ";" or "," (another directive or policy), a
// quote outside 'self' / 'none', or 'none' beside other sources.
std::string CheckFrameAncestors(const std::string& Sources, const std::string& Setting);

// The headers for FrameAncestors (as CheckFrameAncestors gives it):
//   ""        X-Frame-Options: DENY        and frame-ancestors 'none'
//   "'self'"  X-Frame-Options: SAMEORIGIN  and frame-ancestors 'self'
//   others    frame-ancestors with the list only (X-Frame-Options cannot name other sites)
// then X-Content-Type-Options: nosniff, Referrer-Policy: same-origin and
// Cache-Control: no-store.
NameValues ProtectiveHeaders(const std::string& FrameAncestors);

// Sets the ProtectiveHeaders on Response; a Cache-Control it has already (an image's max-age)
// stays.
void AddProtectiveHeaders(HostResponse& Response, const std::string& FrameAncestors);

}  // namespace vx::host
