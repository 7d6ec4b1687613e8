// The server's connections: libmicrohttpd reads and parses and keeps to the connection limits;
// here each request is checked, its body collected within its limits and the grid's answer sent.
// A thread of its own shuts the connections that overrun their deadline.
#include "hosts/serve/HttpServer.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "hosts/app/FormFields.h"
#include "hosts/app/PageWriter.h"
#include "hosts/app/ResponseHeaders.h"
#include "vxgrid/request/FormDecode.h"

namespace vx::host {

using Clock = std::chrono::steady_clock;

// Made when a connection opens and deleted when it closes. Both FWatches and the connection's
// socket context point to it, and its fields are used under FMutex, since the reaper reads them
// from another thread.
struct HttpServer::Watch {
    // -1 when the library named no socket; Reap passes over such a watch.
    int Fd = -1;
    Clock::time_point Deadline;
    bool Armed = true;  // false while the answer is being written
};

// Carries one request through the repeated calls of Answer. Begin creates it and Completed deletes
// it, however the request ended.
struct HttpServer::Exchange {
    std::string Uri;
    bool Started = false;  // the headers were checked
    bool Answered = false;
    HostRequest Request;
    std::string Body;
};

// The C callbacks, forwarding to the server.
struct Callbacks {
    static void* Begin(void*, const char* Uri, MHD_Connection*) {
        auto* x = new HttpServer::Exchange;
        x->Uri = Uri ? Uri : "";
        return x;
    }
    static void Completed(void* Self, MHD_Connection* Connection, void** Request, MHD_RequestTerminationCode) {
        delete static_cast<HttpServer::Exchange*>(*Request);
        *Request = nullptr;
        // The next request's headers are timed from here.
        static_cast<HttpServer*>(Self)->SetDeadline(Connection, true);
    }
    // The limit in all. libmicrohttpd's own would leave the connections beyond it waiting in
    // the listening queue, where the normal clients' connections then wait behind them; so
    // it is set higher (to what the file limit allows) and this one closes them at once. Two
    // threads taking a connection at the same moment may both pass: the count may go over by
    // a connection or two, never more than one a thread.
    static MHD_Result Admit(void* Self, const sockaddr*, socklen_t) {
        auto& server = *static_cast<HttpServer*>(Self);
        if (server.FOpen < server.FSettings.MaxConnections) return MHD_YES;
        ++server.FRefused;
        return MHD_NO;
    }
    static void Connection(void* Self, MHD_Connection* Connection, void** Socket, MHD_ConnectionNotificationCode Code) {
        auto& server = *static_cast<HttpServer*>(Self);
        if (Code == MHD_CONNECTION_NOTIFY_STARTED)
            ++server.FOpen;
        else
            --server.FOpen;
        const std::lock_guard<std::mutex> lock(server.FMutex);
        if (Code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* w = new HttpServer::Watch;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(Connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            w->Fd = info ? info->connect_fd : -1;
            w->Deadline = Clock::now() + server.FRead;
            server.FWatches.insert(w);
            *Socket = w;
        } else if (auto* w = static_cast<HttpServer::Watch*>(*Socket)) {
            server.FWatches.erase(w);
            delete w;
            *Socket = nullptr;
        }
    }
    static MHD_Result Answer(void* Self, MHD_Connection* Connection, const char*, const char* Method,
                             const char* Version, const char* Data, std::size_t* Size, void** Request) {
        if (!*Request) return MHD_NO;
        const int r = static_cast<HttpServer*>(Self)->Answer(Connection, Method, Version, Data, Size,
                                                             *static_cast<HttpServer::Exchange*>(*Request));
        return r == MHD_YES ? MHD_YES : MHD_NO;
    }
    static void Log(void* Self, const char* Format, va_list Args) {
        char line[512];
        std::vsnprintf(line, sizeof line, Format, Args);
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // A client that goes away is no news; under a flood of them the log would be nothing else.
        for (const char* routine : {"closed by remote side", "detected connection closure", "has been disconnected"})
            if (text.find(routine) != std::string::npos) return;
        auto& server = *static_cast<HttpServer*>(Self);
        // A connection over a limit (in all or from its address) is closed at once; the reaper
        // counts them in a line of its own.
        if (text.find("reached connection limit") != std::string::npos) {
            ++server.FRefused;
            return;
        }
        server.FLog(text);
    }
};

HttpServer::HttpServer(HttpPolicy Policy, ServerSettings Settings, Handler Handle, Logger Log)
    : FPolicy(std::move(Policy)),
      FSettings(std::move(Settings)),
      FRead(FSettings.ReadSeconds),
      FHandle(std::move(Handle)),
      FLog(std::move(Log)) {}

HttpServer::~HttpServer() {
    // A thread still joinable at its destruction would end the program, so Stop has to join the
    // reaper first.
    Stop();
}

// Gives the connection a fresh FRead seconds and says whether the reaper enforces them. Armed
// while headers or a body are awaited, off while an answer is made and sent.
void HttpServer::SetDeadline(MHD_Connection* Connection, bool Armed) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(Connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (!info || !info->socket_context) return;
    const std::lock_guard<std::mutex> lock(FMutex);
    auto* w = static_cast<Watch*>(info->socket_context);
    w->Deadline = Clock::now() + FRead;
    w->Armed = Armed;
}

// A connection past its deadline is shut: its next read fails and the server closes it in its
// own thread. Every few seconds, a line says how many connections the limits closed.
void HttpServer::Reap() {
    std::unique_lock<std::mutex> lock(FMutex);
    Clock::time_point reported = Clock::now();
    while (!FStopping) {
        FWake.wait_for(lock, std::chrono::milliseconds(200));
        const Clock::time_point now = Clock::now();
        for (Watch* w : FWatches) {
            if (!w->Armed || w->Deadline > now || w->Fd < 0) continue;
            shutdown(w->Fd, SHUT_RDWR);
            w->Armed = false;
        }
        if (now - reported >= std::chrono::seconds(5) && FRefused > 0) {
            reported = now;
            FLog("closed " + std::to_string(FRefused.exchange(0)) + " connections over the limits (" +
                 std::to_string(FSettings.MaxConnections) + " in all" +
                 (FSettings.MaxConnectionsPerAddress
                      ? ", " + std::to_string(FSettings.MaxConnectionsPerAddress) + " from one address)"
                      : std::string(")")));
        }
    }
}

int HttpServer::Start(int Port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(FPolicy.Bind.c_str(), std::to_string(Port).c_str(), &hints, &found) != 0 || !found) {
        errno = 0;
        return -1;
    }
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // SO_REUSEADDR lets a restart bind while old connections linger; without SO_REUSEPORT a
    // port in use still fails the bind.
    int yes = 1;
    const bool ok = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                    bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 128) == 0;
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    if (!ok || getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
        const int error = errno;
        if (fd >= 0) close(fd);
        errno = error;
        return -1;
    }
    FListen = fd;
    const int port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                       : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

    FReaper = std::thread([this] { Reap(); });
    // The thread pool shares its connection limit among its threads, each of which needs one
    // at least; ITC lets Drain stop the listening.
    const int room = std::max(FSettings.ConnectionRoom ? FSettings.ConnectionRoom : 2 * FSettings.MaxConnections,
                              std::max(FSettings.MaxConnections, FSettings.Threads));
    FDaemon = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG, 0, &Callbacks::Admit,
                               this, &Callbacks::Answer, this, MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::Log, this,
                               MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_THREAD_POOL_SIZE,
                               static_cast<unsigned>(FSettings.Threads), MHD_OPTION_CONNECTION_LIMIT,
                               static_cast<unsigned>(room), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                               static_cast<unsigned>(FSettings.MaxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT,
                               static_cast<unsigned>(FRead.count()), MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::Begin,
                               this, MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::Completed, this,
                               MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::Connection, this, MHD_OPTION_END);
    if (!FDaemon) {
        Stop();
        errno = 0;
        return -1;
    }
    return port;
}

int HttpServer::Drain(std::chrono::milliseconds Grace, const std::function<void()>& Refusing) {
    FDraining = true;
    if (FDaemon && !FQuiesced) FQuiesced = MHD_quiesce_daemon(FDaemon) != MHD_INVALID_SOCKET;
    if (Refusing) Refusing();
    const Clock::time_point end = Clock::now() + Grace;
    while (FBusy > 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return FBusy;
}

void HttpServer::Stop() {
    // A daemon closes the listening socket it was given, unless it handed it back (Drain).
    const bool ownsListen = !FDaemon || FQuiesced;
    if (FDaemon) MHD_stop_daemon(FDaemon);
    FDaemon = nullptr;
    if (FListen >= 0 && ownsListen) close(FListen);
    FListen = -1;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    if (FReaper.joinable()) FReaper.join();
}

namespace {

// A body made as it is sent (HostResponse::Stream), read by libmicrohttpd block by block and sent
// chunked (HTTP/1.1) or up to the connection's end (HTTP/1.0). A failure breaks the connection off
// before the last chunk, so that no client takes the part sent for the whole file.
struct StreamedBody {
    std::shared_ptr<void> Parts;  // what the stream reads through; goes after it
    std::function<bool(std::string&)> Next;
    std::string Pending;
    std::size_t Offset = 0;
    bool Ended = false;
    std::function<void(const std::string&)> Log;
    std::string RequestLine;

    static ssize_t Read(void* Self, uint64_t, char* Buffer, size_t Max) {
        auto& body = *static_cast<StreamedBody*>(Self);
        while (body.Offset >= body.Pending.size()) {
            if (body.Ended) return MHD_CONTENT_READER_END_OF_STREAM;
            body.Offset = 0;
            try {
                if (!body.Next(body.Pending)) body.Ended = true;
            } catch (const std::exception& e) {
                body.Log(body.RequestLine + ": the download broke off: " + e.what());
                return MHD_CONTENT_READER_END_WITH_ERROR;
            }
        }
        const std::size_t n = std::min(Max, body.Pending.size() - body.Offset);
        std::memcpy(Buffer, body.Pending.data() + body.Offset, n);
        body.Offset += n;
        return static_cast<ssize_t>(n);
    }
    static void Free(void* Self) { delete static_cast<StreamedBody*>(Self); }
};

MHD_Response* StreamedResponse(HostResponse& Response, const std::function<void(const std::string&)>& Log,
                               const std::string& RequestLine) {
    auto* body = new StreamedBody;
    body->Parts = std::move(Response.PageParts);
    body->Next = std::move(Response.Stream);
    body->Pending = std::move(Response.Body);
    body->Log = Log;
    body->RequestLine = RequestLine;
    MHD_Response* out =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 64 * 1024, &StreamedBody::Read, body, &StreamedBody::Free);
    if (!out) {
        delete body;
        return nullptr;
    }
    for (const auto& [name, value] : Response.Headers) {
        if (strcasecmp(name.c_str(), "Content-Length") == 0) continue;
        if (MHD_add_response_header(out, name.c_str(), value.c_str()) != MHD_YES) {
            MHD_destroy_response(out);
            return nullptr;
        }
    }
    return out;
}

}  // namespace

// Every answer leaves here, with the protective headers.
int HttpServer::Send(MHD_Connection* Connection, HostResponse& Response, bool Close, const std::string& RequestLine) {
    AddProtectiveHeaders(Response, FSettings.FrameAncestors);
    MHD_Response* out = Response.Stream ? StreamedResponse(Response, FLog, RequestLine) : ToHttp(Response);
    if (!out) {
        HostResponse failed;
        failed.Status = 500;
        failed.Body = ErrorPage(500, "The answer could not be sent.");
        AddProtectiveHeaders(failed, FSettings.FrameAncestors);
        out = ToHttp(failed);
        if (!out) return MHD_NO;
    }
    if (Close) MHD_add_response_header(out, "Connection", "close");
    const int queued = MHD_queue_response(Connection, static_cast<unsigned>(Response.Status), out);
    MHD_destroy_response(out);
    return queued;
}

int HttpServer::Refuse(MHD_Connection* Connection, Exchange& X, const Refusal& Why) {
    X.Answered = true;
    SetDeadline(Connection, false);
    FLog(X.Request.LogLine(Why.Status, Why.Reason));
    HostResponse response;
    response.Status = Why.Status;
    response.SetHeader("Content-Type", kPageContentType);
    if (Why.Status == 405) response.SetHeader("Allow", "GET, HEAD, POST");
    response.Body = ErrorPage(Why.Status, Why.Reason);
    // The body, if any, is not read: the connection cannot carry another request.
    return Send(Connection, response, true, X.Request.RequestLine());
}

int HttpServer::Answer(MHD_Connection* Connection, const char* Method, const char* Version, const char* Data,
                       std::size_t* Size, Exchange& X) {
    if (!X.Started) {
        X.Started = true;
        X.Request = FromHttp(Connection, Method, X.Uri);
        SetDeadline(Connection, true);  // the body's time starts now
        const Refusal why = CheckRequest(X.Request, Version ? Version : "", FPolicy);
        return why.Status ? Refuse(Connection, X, why) : MHD_YES;
    }
    if (X.Answered) {
        *Size = 0;
        return MHD_YES;
    }
    if (*Size > 0) {
        if (static_cast<long long>(X.Body.size() + *Size) > FPolicy.MaxBody)
            return Refuse(Connection, X,
                          {413, "The request body is larger than " + std::to_string(FPolicy.MaxBody) + " bytes"});
        X.Body.append(Data, *Size);
        *Size = 0;
        return MHD_YES;
    }
    // The whole body is in: a body cut short never gets here.
    X.Answered = true;
    SetDeadline(Connection, false);
    // Counted before the look at FDraining, so that Drain, which sets it first, sees every
    // request that got past it.
    ++FBusy;
    if (FDraining) {
        --FBusy;
        return Refuse(Connection, X, {503, "The server is stopping"});
    }
    if (X.Request.Method == "POST" &&
        strncasecmp(X.Request.Header("Content-Type").c_str(), "application/x-www-form-urlencoded", 33) == 0) {
        if (FPolicy.MaxFields > 0 && CountFormEntries(X.Body) > static_cast<std::size_t>(FPolicy.MaxFields))
            return Refuse(Connection, X,
                          {413, "The request holds more than " + std::to_string(FPolicy.MaxFields) + " form fields"});
        X.Request.Form = DecodeFormFields(X.Body);
    }
    HostResponse response;
    try {
        FHandle(X.Request, response);
    } catch (const std::exception& e) {
        FLog(X.Request.LogLine(500, e.what()));
        response = HostResponse();
        response.Status = 500;
        response.SetHeader("Content-Type", kPageContentType);
        response.Body = ErrorPage(500, "The grid could not be shown.");
    }
    const int queued = Send(Connection, response, false, X.Request.RequestLine());
    --FBusy;
    return queued;
}

}  // namespace vx::host
