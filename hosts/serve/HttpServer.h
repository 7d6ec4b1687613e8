// The embedded HTTP server: libmicrohttpd's event loops on a few threads, so that a connection
// waiting for a slow client holds no thread, with a time limit for each request's headers and
// again for its body, and limits on the connections held at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "hosts/serve/HttpBridge.h"

struct MHD_Daemon;

namespace vx::host {

// How the server runs.
struct ServerSettings {
    // The time a connection has for a request's headers (counted from its opening or the end of
    // the previous answer), and again for the request's body.
    int ReadSeconds = 10;
    int Threads = 4;  // each runs one event loop, and one request at a time
    // Connections held at once, in all (at least Threads) and from one client address (0: no
    // limit of its own); one beyond either is closed as soon as it is taken.
    int MaxConnections = 1000;
    int MaxConnectionsPerAddress = 64;
    // The connections the process's file limit leaves room for (at least MaxConnections; 0:
    // twice MaxConnections).
    int ConnectionRoom = 0;
    // For the protective headers of every answer (AddProtectiveHeaders).
    std::string FrameAncestors;
};

class HttpServer {
public:
    using Handler = std::function<void(const HostRequest&, HostResponse&)>;
    using Logger = std::function<void(const std::string&)>;

    HttpServer(HttpPolicy Policy, ServerSettings Settings, Handler Handle, Logger Log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on Policy.Bind and Port (0: a free one) and starts serving; the port, or -1 with
    // errno set when the address cannot be used.
    int Start(int Port);
    // The first half of a shutdown: no connection is taken any more and a request that arrives
    // on an open one is answered 503; then waits up to Grace for the requests being served to
    // finish. The number still running at the end (0: Stop is safe and quick). Refusing, when
    // given, is called once the server refuses, before the wait.
    int Drain(std::chrono::milliseconds Grace, const std::function<void()>& Refusing = {});
    // Closes every connection and ends the threads, once the requests being served are done.
    void Stop();

    struct Watch;     // one connection's deadline
    struct Exchange;  // one request being read

private:
    int Answer(MHD_Connection* Connection, const char* Method, const char* Version, const char* Data, std::size_t* Size,
               Exchange& X);
    int Refuse(MHD_Connection* Connection, Exchange& X, const Refusal& Why);
    int Send(MHD_Connection* Connection, HostResponse& Response, bool Close, const std::string& RequestLine);
    void SetDeadline(MHD_Connection* Connection, bool Armed);
    void Reap();

    HttpPolicy FPolicy;
    ServerSettings FSettings;
    std::chrono::seconds FRead;
    Handler FHandle;
    Logger FLog;
    MHD_Daemon* FDaemon = nullptr;
    int FListen = -1;
    bool FQuiesced = false;  // the listening socket is ours again, to close

    std::atomic<int> FBusy{0};  // requests in the handler
    std::atomic<int> FOpen{0};  // connections held
    std::atomic<bool> FDraining{false};
    // Connections closed for a limit since the last log line about them: one line every few
    // seconds says how many, where a flood would write one per connection.
    std::atomic<long long> FRefused{0};

    std::mutex FMutex;  // guards the watches and FStopping
    std::condition_variable FWake;
    std::set<Watch*> FWatches;
    bool FStopping = false;
    std::thread FReaper;

    friend struct Callbacks;
};

}  // namespace vx::host
