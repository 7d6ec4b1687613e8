// Between libmicrohttpd's connections and the hosts' own interface, and the checks a request
// passes before the grid sees it.
#pragma once

#include <string>
#include <vector>

#include "hosts/app/HostRequest.h"

struct MHD_Connection;
struct MHD_Response;

namespace vx::host {

// Method, decoded path, raw query, headers (all of them, repeated ones included, in the order
// sent) and peer address. Uri is the request target as sent. The form fields are left empty.
HostRequest FromHttp(MHD_Connection* Connection, const char* Method, const std::string& Uri);

// A new response holding a copy of Response (text/html unless it names a type); nullptr when a
// header cannot be sent (a line break in it).
MHD_Response* ToHttp(const HostResponse& Response);

// "/t/a%20b" -> "/t/a b": every %XX is that byte; "+" stays "+".
std::string DecodePath(const std::string& Path);

// Which requests the server takes.
struct HttpPolicy {
    long long MaxBody = 16LL * 1024 * 1024;
    // Most form fields a posted body may hold (0: no limit); more are refused (413) before the
    // body is decoded.
    long long MaxFields = 10000;
    std::string Bind = "127.0.0.1";  // the address listened on
    // Further names the Host header may give ("*": any). The bound address and "localhost" are
    // always taken; a server bound to every address takes any numeric address.
    std::vector<std::string> Hosts;
};

struct Refusal {
    int Status = 0;  // 0: the request may go on
    std::string Reason;
};

// The checks made once the headers are in: a method other than GET, HEAD, POST (405); a
// Content-Length that is repeated, not a number, or sent with Transfer-Encoding, or a
// Transfer-Encoding other than "chunked" (400); a Content-Length above the limit (413); a Host
// that does not name this server, or none in HTTP/1.1 (400).
Refusal CheckRequest(const HostRequest& Request, const std::string& Version, const HttpPolicy& Policy);

// Whether a Host header ("name", "name:port", "[v6]:port") names this server.
bool HostAllowed(const std::string& Host, const HttpPolicy& Policy);

}  // namespace vx::host
