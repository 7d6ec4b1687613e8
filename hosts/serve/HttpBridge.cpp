// Copying requests and responses between cpp-httplib and the host interface.
#include "hosts/serve/HttpBridge.h"

#include <strings.h>

#include "hosts/app/FormFields.h"

namespace vx::host {

HostRequest FromHttp(const httplib::Request& Request, const std::string& Body) {
    HostRequest r;
    r.Method = Request.method;
    r.Path = Request.path;
    if (const std::size_t q = Request.target.find('?'); q != std::string::npos)
        r.QueryString = Request.target.substr(q + 1);
    for (const auto& [name, value] : Request.headers) r.Headers.emplace_back(name, value);
    r.RemoteAddress = Request.remote_addr;
    const std::string type = Request.get_header_value("Content-Type");
    if (strncasecmp(type.c_str(), "application/x-www-form-urlencoded", 33) == 0) r.Form = DecodeFormFields(Body);
    return r;
}

void ToHttp(const HostResponse& Response, httplib::Response& Out) {
    Out.status = Response.Status;
    std::string type = "text/html";
    for (const auto& [name, value] : Response.Headers) {
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            type = value;
        else
            Out.set_header(name.c_str(), value);
    }
    Out.set_content(Response.Body, type.c_str());
}

}  // namespace vx::host
