// Between cpp-httplib's request and response and the hosts' own interface.
#pragma once

#include <httplib.h>

#include "hosts/app/HostRequest.h"

namespace vx::host {

// Method, decoded path, raw query, headers, peer address and, for a form-encoded Body, the
// decoded fields in the order sent.
HostRequest FromHttp(const httplib::Request& Request, const std::string& Body = "");

void ToHttp(const HostResponse& Response, httplib::Response& Out);

}  // namespace vx::host
