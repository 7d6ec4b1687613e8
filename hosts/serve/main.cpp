// vxgrid-serve: serves the grid of an SQLite database or a text file over HTTP.
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hosts/app/GridApp.h"
#include "hosts/app/PageWriter.h"
#include "hosts/serve/HttpServer.h"
#include "hosts/serve/ImageStore.h"
#include "hosts/serve/ServeOptions.h"
#include "vxgrid/sources/sqlite/SQLiteDataSet.h"

using namespace vx::host;

// The folder of this program, from the system's own record of it.
static std::string ProgramDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "." : exe.parent_path().string();
}

// The button images: the folder beside the program (as the build leaves it), else the folder
// the install puts them in, found from the program's own place.
static std::string DefaultImagesDir() {
    std::error_code ec;
    const std::string beside = ProgramDir() + "/images";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return ProgramDir() + "/" VXGRID_IMAGES_FROM_PROGRAM;
}

static void Log(const std::string& Line) {
    std::fprintf(stderr, "vxgrid-serve: %s\n", Line.c_str());
}

// The connections the file limit leaves room for, the soft limit raised to the hard one first:
// each thread keeps a few files of its own open (its event loop, its wake-up channel, the data
// source's files), and the process some more (the listening socket, a text file being replaced).
static int ConnectionRoom(int Threads) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1000;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    const long long files = limit.rlim_cur == RLIM_INFINITY ? 1LL << 30 : static_cast<long long>(limit.rlim_cur);
    return static_cast<int>(std::clamp(files - 64 - 8LL * Threads, 0LL, 1LL << 30));
}

// An image of the button folder, or a 404 page.
static void SendImage(const ImageStore& Images, const std::string& Name, HostResponse& Response) {
    if (const std::string* bytes = Name.find('/') == std::string::npos ? Images.Find(Name) : nullptr) {
        Response.SetHeader("Content-Type", ImageStore::ContentType(Name));
        Response.SetHeader("Cache-Control", "max-age=3600");
        Response.Body = *bytes;
    } else {
        Response.Status = 404;
        Response.SetHeader("Content-Type", kPageContentType);
        Response.Body = ErrorPage(404, "No image named " + Name);
    }
}

int main(int argc, char** argv) {
    ServeOptions options;
    try {
        options = ParseServeOptions(std::vector<std::string>(argv + 1, argv + argc));
        // The process list shows the arguments: a password in a connection URI goes from there.
        for (int i = 1; i < argc; ++i) BlankSourcePassword(argv[i]);
        if (options.Help) {
            std::fputs(ServeUsage().c_str(), stdout);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxgrid-serve: %s\n%s", e.what(), ServeUsage().c_str());
        return 2;
    }
    try {
        PrepareSite(options.Site, Log);
    } catch (const std::exception& e) {
        // The options were fine; the source or its tables were not: no usage text to wade through.
        std::fprintf(stderr, "vxgrid-serve: %s\n", e.what());
        return 2;
    }

    vx::SetKeepConnections(options.KeepConnections);
    std::unique_ptr<GridApp> app;
    try {
        app = std::make_unique<GridApp>(options.Site, Log);
        if (!options.WriteConfig.empty()) {
            app->WriteConfig(options.WriteConfig);
            std::printf("vxgrid-serve: wrote %s\n", options.WriteConfig.c_str());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxgrid-serve: %s\n", e.what());
        return 2;
    }

    ImageStore images;
    const std::string imagesDir = options.ImagesDir.empty() ? DefaultImagesDir() : options.ImagesDir;
    if (!images.Load(imagesDir)) {
        std::fprintf(stderr, "vxgrid-serve: cannot read the images folder %s (use --images DIR)\n", imagesDir.c_str());
        return 2;
    }

    // Signals are taken by sigwait below; the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    HttpPolicy policy;
    policy.MaxBody = options.Site.MaxBody;
    policy.MaxFields = options.Site.MaxFields;
    policy.Bind = options.Bind;
    policy.Hosts = options.Hosts;
    ServerSettings settings;
    settings.ReadSeconds = options.ReadSeconds;
    settings.Threads = options.Threads;
    settings.MaxConnectionsPerAddress = options.MaxConnectionsPerAddress;
    settings.FrameAncestors = options.Site.FrameAncestors;
    const int room = ConnectionRoom(options.Threads);
    settings.MaxConnections = std::min(options.MaxConnections, room);
    settings.ConnectionRoom = room;
    if (settings.MaxConnections < options.MaxConnections)
        Log("the file limit (ulimit -n) leaves room for " + std::to_string(room) + " connections, not " +
            std::to_string(options.MaxConnections) + ": at most " + std::to_string(room) + " are held at once");
    if (settings.MaxConnections < settings.Threads) {
        std::fprintf(stderr,
                     "vxgrid-serve: %d threads need %d connections at least; --max-connections or the file limit "
                     "(ulimit -n) allows %d\n",
                     settings.Threads, settings.Threads, settings.MaxConnections);
        return 2;
    }
    HttpServer server(
        policy, settings,
        [&](const HostRequest& Request, HostResponse& Response) {
            if (Request.Path.rfind("/img/", 0) == 0 && Request.Method != "POST") {
                SendImage(images, Request.Path.substr(5), Response);
                return;
            }
            if (Request.Path == "/healthz" && Request.Method != "POST") {
                app->HandleHealth(Response);
                return;
            }
            app->Handle(Request, Response);
        },
        Log);

    errno = 0;
    const int port = server.Start(options.Port);
    if (port <= 0) {
        const int error = errno;
        std::fprintf(stderr, "vxgrid-serve: cannot listen on %s port %d: %s\n", options.Bind.c_str(), options.Port,
                     error == EADDRINUSE ? "the port is in use (is another server running there?)"
                     : error             ? std::strerror(error)
                                         : "the address cannot be used");
        return 1;
    }
    const std::string host = options.Bind.find(':') != std::string::npos ? "[" + options.Bind + "]" : options.Bind;
    std::printf("vxgrid-serve: serving %s (%s mode) at http://%s:%d/\n", SourceForDisplay(options.Site.Source).c_str(),
                options.Site.Mode == vx::ASP ? "asp" : "webmodule", host.c_str(), port);
    // Second: scripts read the address from the first line.
    std::printf("vxgrid-serve: %d threads, at most %d connections (%s from one address)\n", settings.Threads,
                settings.MaxConnections,
                settings.MaxConnectionsPerAddress ? std::to_string(settings.MaxConnectionsPerAddress).c_str() : "any");
    std::fflush(stdout);

    // A stop takes under a second, whatever the requests are doing: none is taken any more, the
    // running ones get a moment to finish, and then the process ends without waiting for the
    // rest. That is safe for the data: an SQLite write is a transaction (its journal undoes a
    // half-done one at the next open), PostgreSQL rolls back the transaction of a connection
    // that goes, a text file or configuration file is replaced whole by a rename, and an edit
    // marker is a file whose presence is all that counts.
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (const int running =
            server.Drain(std::chrono::milliseconds(500), [] { Log("stopping: no new requests are taken"); })) {
        Log("stopping with " + std::to_string(running) + (running == 1 ? " request" : " requests") + " unfinished");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    server.Stop();
    return 0;
}
