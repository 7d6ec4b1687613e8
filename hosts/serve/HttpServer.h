// The embedded HTTP server: libmicrohttpd's event loops on a few threads, so that a connection
// waiting for a slow client holds no thread, with a time limit for each request's headers and
// again for its body.
#pragma once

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

class HttpServer {
public:
    using Handler = std::function<void(const HostRequest&, HostResponse&)>;
    using Logger = std::function<void(const std::string&)>;

    // ReadSeconds: the time a connection has for a request's headers (counted from its opening
    // or the end of the previous answer), and again for the request's body.
    HttpServer(HttpPolicy Policy, int ReadSeconds, Handler Handle, Logger Log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on Policy.Bind and Port (0: a free one) and starts serving; the port, or -1 with
    // errno set when the address cannot be used.
    int Start(int Port);
    void Stop();

    struct Watch;     // one connection's deadline
    struct Exchange;  // one request being read

private:
    int Answer(MHD_Connection* Connection, const char* Method, const char* Version, const char* Data, std::size_t* Size,
               Exchange& X);
    int Refuse(MHD_Connection* Connection, Exchange& X, const Refusal& Why);
    int Send(MHD_Connection* Connection, const HostResponse& Response, bool Close);
    void SetDeadline(MHD_Connection* Connection, bool Armed);
    void Reap();

    HttpPolicy FPolicy;
    std::chrono::seconds FRead;
    Handler FHandle;
    Logger FLog;
    MHD_Daemon* FDaemon = nullptr;
    int FListen = -1;

    std::mutex FMutex;  // guards the watches and FStopping
    std::condition_variable FWake;
    std::set<Watch*> FWatches;
    bool FStopping = false;
    std::thread FReaper;

    friend struct Callbacks;
};

}  // namespace vx::host
