// Header lookups and the log form of a request.
#include "hosts/app/HostRequest.h"

#include <strings.h>

namespace vx::host {

// Looks headers up by name, turns a request into log text and gives status codes their phrases.
// Request and response lookups share one linear search, which returns a pointer into the caller's
// list or nullptr; the first match wins. A log line is built around the request line, whose
// control characters have by then become '?'.
static const std::string* FindHeader(const NameValues& Headers, const std::string& Name) {
    for (const auto& [name, value] : Headers)
        if (strcasecmp(name.c_str(), Name.c_str()) == 0) return &value;
    return nullptr;
}

std::string HostRequest::Header(const std::string& Name) const {
    const std::string* value = FindHeader(Headers, Name);
    return value ? *value : "";
}

// Only control characters from RemoteAddress and Message are left to become spaces here.
std::string HostRequest::LogLine(int Status, const std::string& Message) const {
    std::string line = RemoteAddress + " \"" + RequestLine() + "\" " + std::to_string(Status) + ": " + Message;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

std::string HostRequest::RequestLine() const {
    std::string line = Method + " " + Path;
    if (!QueryString.empty()) line += "?" + QueryString;
    // A log line stays one line whatever the client sent.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return line;
}

// The name keeps the spelling it was first added with. A header that must appear twice has to be
// appended to Headers directly.
void HostResponse::SetHeader(const std::string& Name, const std::string& Value) {
    for (auto& [name, value] : Headers)
        if (strcasecmp(name.c_str(), Name.c_str()) == 0) {
            value = Value;
            return;
        }
    Headers.emplace_back(Name, Value);
}

std::string HostResponse::Header(const std::string& Name) const {
    const std::string* value = FindHeader(Headers, Name);
    return value ? *value : "";
}

const char* StatusText(int Status) {
    switch (Status) {
        case 200:
            return "OK";
        case 303:
            return "See Other";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Unknown";
    }
}

}  // namespace vx::host
