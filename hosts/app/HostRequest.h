// The one request/response interface every host fills in: the grid application sees nothing else.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::host {

using NameValues = std::vector<std::pair<std::string, std::string>>;

// One HTTP request as a host received it.
struct HostRequest {
    std::string Method;  // "GET", "POST", ... as sent
    std::string Path;    // decoded path, without the query: "/" or "/t/orders"
    // The address of the program before Path, for a CGI program ("/cgi-bin/vxgrid.cgi"); "" when
    // Path is the whole address.
    std::string ScriptName;
    std::string QueryString;  // raw, still form-encoded, without the "?"
    // Posted form fields, decoded, in the order they were sent (empty for a GET). A CGI host
    // leaves them empty: there the grid component reads the body from standard input itself.
    NameValues Form;
    NameValues Headers;  // names as sent; looked up ignoring letter case
    std::string RemoteAddress;
    std::string Scheme = "http";  // "https" when the request came over TLS

    // The first header named Name (ignoring letter case); "" when absent.
    std::string Header(const std::string& Name) const;
    // "METHOD /path?query" for log lines.
    std::string RequestLine() const;
    // The log line of an answer: client, request line, status and message, on one line and
    // free of terminal control sequences whatever the client sent.
    std::string LogLine(int Status, const std::string& Message) const;
};

// What the host sends back.
struct HostResponse {
    int Status = 200;
    NameValues Headers;
    std::string Body;
    // The rest of the body, sent after Body, for a host that sends one response per process
    // (GridApp::SetOneResponsePerProcess): the grid's page text where the grid keeps it (it lives
    // as long as PageParts), then the page's end. Empty otherwise.
    std::string_view BodyFragment;
    std::string BodyTail;
    // The response already went out by another way (a CGI download written straight to
    // standard output): the host writes nothing more.
    bool Sent = false;
    // The protective headers (ProtectiveHeaders) went out already, ahead of a download that the
    // grid writes to standard output itself (the console mode): the host leaves them out of
    // what it writes.
    bool ProtectiveHeadersSent = false;
    // What the page was built from, when the host asked to keep it with the response
    // (GridApp::SetOneResponsePerProcess): a process that ends after this response lets it go
    // with the process instead of taking it apart.
    std::shared_ptr<void> PageParts;
    // The rest of the body, made as it is sent (a download of all rows): each call replaces its
    // argument with the next bytes, false at the end; it raises when the body cannot be
    // finished, and the host then breaks the response off rather than end it as if whole. It
    // reads through PageParts, which the host keeps until it is done with it (declared after
    // PageParts, so that it goes first).
    std::function<bool(std::string& Chunk)> Stream;

    // Replaces a header of that name (ignoring letter case) or adds it.
    void SetHeader(const std::string& Name, const std::string& Value);
    std::string Header(const std::string& Name) const;
};

// The reason phrase of an HTTP status ("Bad Request" for 400).
const char* StatusText(int Status);

}  // namespace vx::host
