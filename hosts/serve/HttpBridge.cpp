// Copying requests and responses between libmicrohttpd and the host interface; the request checks.
#include "hosts/serve/HttpBridge.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

#include "vxgrid/platform/SysUtils.h"

namespace vx::host {

// Translates between libmicrohttpd's connections and the plain request and response structs, and
// decides which requests may go on. FromHttp collects what was sent without judging it;
// CheckRequest then works on that struct alone, using HostAllowed for the Host header, and ToHttp
// turns the answer into a library response. Repeated headers have to survive FromHttp, since
// CheckRequest counts them.
static std::string PeerAddress(MHD_Connection* Connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(Connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "";
    // Starts empty, so an address family other than the two below gives "".
    char text[INET6_ADDRSTRLEN] = "";
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text;
}

// Decodes in one pass: "%2541" becomes "%41", not "A", because the scan goes on behind the three
// characters it replaced. A "%" without two hex digits after it is kept as it stands, so stoi sees
// valid digits only.
std::string DecodePath(const std::string& Path) {
    std::string out;
    for (std::size_t i = 0; i < Path.size(); ++i) {
        const auto hex = [&](std::size_t At) { return std::isxdigit(static_cast<unsigned char>(Path[At])) != 0; };
        if (Path[i] == '%' && i + 2 < Path.size() && hex(i + 1) && hex(i + 2)) {
            out += static_cast<char>(std::stoi(Path.substr(i + 1, 2), nullptr, 16));
            i += 2;
            continue;
        }
        out += Path[i];
    }
    return out;
}

HostRequest FromHttp(MHD_Connection* Connection, const char* Method, const std::string& Uri) {
    HostRequest r;
    r.Method = Method;
    // The split comes before the decoding, so that a "%3F" in the path becomes a "?" of the path
    // and does not start the query.
    const std::size_t q = Uri.find('?');
    r.Path = DecodePath(Uri.substr(0, q));
    if (q != std::string::npos) r.QueryString = Uri.substr(q + 1);
    MHD_get_connection_values_n(
        Connection, MHD_HEADER_KIND,
        [](void* Headers, MHD_ValueKind, const char* Name, std::size_t NameSize, const char* Value,
           std::size_t ValueSize) {
            static_cast<NameValues*>(Headers)->emplace_back(std::string(Name, NameSize),
                                                            Value ? std::string(Value, ValueSize) : "");
            return MHD_YES;
        },
        &r.Headers);
    r.RemoteAddress = PeerAddress(Connection);
    return r;
}

MHD_Response* ToHttp(const HostResponse& Response) {
    // The library sends after the caller's Response may be gone, hence its own copy. The caller
    // releases the returned object with MHD_destroy_response.
    MHD_Response* out = MHD_create_response_from_buffer(Response.Body.size(), const_cast<char*>(Response.Body.data()),
                                                        MHD_RESPMEM_MUST_COPY);
    if (!out) return nullptr;
    bool typed = false;
    for (const auto& [name, value] : Response.Headers) {
        // The server counts the body itself.
        if (strcasecmp(name.c_str(), "Content-Length") == 0) continue;
        typed = typed || strcasecmp(name.c_str(), "Content-Type") == 0;
        if (MHD_add_response_header(out, name.c_str(), value.c_str()) != MHD_YES) {
            MHD_destroy_response(out);
            return nullptr;
        }
    }
    if (!typed) MHD_add_response_header(out, "Content-Type", "text/html");
    return out;
}

// The name of a Host header without its port, brackets, letter case or final dot.
static std::string HostName(const std::string& Host) {
    std::string name = Host;
    if (!name.empty() && name.front() == '[') {
        // "[::1]:8080" gives "::1". Without brackets, a single colon starts a port, while two or
        // more mean a bare IPv6 address, which is kept whole.
        name = name.substr(1, name.find(']') - 1);
    } else if (const std::size_t colon = name.find(':');
               colon != std::string::npos && name.find(':', colon + 1) == std::string::npos) {
        name = name.substr(0, colon);
    }
    if (!name.empty() && name.back() == '.') name.pop_back();
    return LowerCase(name);
}

static bool IsAddress(const std::string& Name) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, Name.c_str(), buffer) == 1 || inet_pton(AF_INET6, Name.c_str(), buffer) == 1;
}

bool HostAllowed(const std::string& Host, const HttpPolicy& Policy) {
    const std::string name = HostName(Host);
    // Ahead of the "*" test, so an empty Host is refused even when any name is allowed.
    if (name.empty()) return false;
    const std::string bind =
        HostName(Policy.Bind.find(':') != std::string::npos ? "[" + Policy.Bind + "]" : Policy.Bind);
    if (name == "localhost" || name == bind) return true;
    // Bound to every address, the server is reached at any of them; a rebinding attack needs a name.
    if ((bind == "0.0.0.0" || bind == "::") && IsAddress(name)) return true;
    // Allowed names are normalized like the header, so "grid.example.org:8443" in the list matches
    // that name with any port or none.
    return std::any_of(Policy.Hosts.begin(), Policy.Hosts.end(),
                       [&](const std::string& Allowed) { return Allowed == "*" || HostName(Allowed) == name; });
}

static std::vector<std::string> Values(const HostRequest& Request, const char* Name) {
    std::vector<std::string> values;
    for (const auto& [name, value] : Request.Headers)
        if (strcasecmp(name.c_str(), Name) == 0) values.push_back(value);
    return values;
}

static std::string Trimmed(const std::string& S) {
    const std::size_t first = S.find_first_not_of(" \t");
    return first == std::string::npos ? "" : S.substr(first, S.find_last_not_of(" \t") - first + 1);
}

Refusal CheckRequest(const HostRequest& Request, const std::string& Version, const HttpPolicy& Policy) {
    if (Request.Method != "GET" && Request.Method != "HEAD" && Request.Method != "POST")
        return {405, "The method " + Request.Method + " is not supported"};
    // The length and coding checks settle where the body ends; with two conflicting statements, a
    // proxy in front and this server could split the stream differently.
    const std::vector<std::string> lengths = Values(Request, "Content-Length");
    const std::vector<std::string> codings = Values(Request, "Transfer-Encoding");
    if (lengths.size() > 1) return {400, "More than one Content-Length"};
    if (!lengths.empty() && !codings.empty()) return {400, "Both Content-Length and Transfer-Encoding"};
    if (codings.size() > 1 || (codings.size() == 1 && LowerCase(Trimmed(codings[0])) != "chunked"))
        return {400, "Unsupported Transfer-Encoding"};
    if (!lengths.empty()) {
        const std::string length = Trimmed(lengths[0]);
        if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos)
            return {400, "The Content-Length is not a number"};
        // Compared as text first: a length of any number of digits is refused without overflow.
        const std::string limit = std::to_string(Policy.MaxBody);
        // Leading zeros go first, so that the number of digits tells the size. With the limit
        // 16777216, "0016777217" becomes "16777217": equally long and greater as text, so 413.
        // "000" becomes empty and passes as zero.
        const std::string digits = length.substr(std::min(length.find_first_not_of('0'), length.size()));
        if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
            return {413, "The request body is larger than " + limit + " bytes"};
    }
    const std::vector<std::string> hosts = Values(Request, "Host");
    if (hosts.size() > 1) return {400, "More than one Host"};
    // Only an HTTP/1.0 request may come without a Host.
    if (hosts.empty() ? Version != MHD_HTTP_VERSION_1_0 : !HostAllowed(hosts[0], Policy))
        return {400, "The Host header does not name this server"};
    return {};
}

}  // namespace vx::host
