// vxgrid-serve: serves the grid of an SQLite database or a text file over HTTP.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "hosts/app/GridApp.h"
#include "hosts/app/PageWriter.h"
#include "hosts/serve/HttpBridge.h"
#include "hosts/serve/ImageStore.h"
#include "hosts/serve/ServeOptions.h"
#include "vxgrid/platform/SQLiteDataSet.h"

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

int main(int argc, char** argv) {
    ServeOptions options;
    try {
        options = ParseServeOptions(std::vector<std::string>(argv + 1, argv + argc));
        // The process list shows the arguments: a password in a connection URI goes from there.
        for (int i = 1; i < argc; ++i) BlankSourcePassword(argv[i]);
        if (options.Help) {
            std::fputs(kServeUsage, stdout);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxgrid-serve: %s\n%s", e.what(), kServeUsage);
        return 2;
    }
    try {
        PrepareSite(options.Site);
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

    // Signals go to one waiting thread, which stops the server; the worker threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    // cpp-httplib's default sets SO_REUSEPORT where the system has it, which lets a second server
    // bind a port that is in use and take half of its connections. SO_REUSEADDR alone still
    // allows a restart while old connections linger, and a taken port now fails the bind.
    server.set_socket_options([](socket_t Socket) {
        int yes = 1;
        setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_payload_max_length(static_cast<std::size_t>(options.Site.MaxBody));
    server.set_read_timeout(10);

    server.Get(R"(/img/([^/]+))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (const std::string* bytes = images.Find(name)) {
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(*bytes, ImageStore::ContentType(name));
        } else {
            res.status = 404;
            res.set_content(ErrorPage(404, "No image named " + name), kPageContentType);
        }
    });
    server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        HostResponse response;
        app->Handle(FromHttp(req), response);
        ToHttp(response, res);
    });
    // The body is read here rather than by the server, whose own form parsing refuses bodies
    // above a few kilobytes (a page of edited cells is larger); the size limit still applies.
    server.Post(".*", [&](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
        std::string body;
        if (req.is_multipart_form_data()) {
            // The grids post form-encoded fields only; a multipart body is read and ignored.
            read([](const httplib::MultipartFormData&) { return true; }, [](const char*, std::size_t) { return true; });
        } else {
            read([&](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
        }
        HostResponse response;
        app->Handle(FromHttp(req, body), response);
        ToHttp(response, res);
    });
    // Errors the server finds before a handler runs (a body over the limit, a malformed request)
    // get a page and a log line too; the grid's own error pages pass unchanged.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            HostRequest r = FromHttp(req);
            Log(r.RemoteAddress + " \"" + r.RequestLine() + "\" " + std::to_string(res.status) + ": " +
                StatusText(res.status));
            res.set_content(ErrorPage(res.status, StatusText(res.status)), kPageContentType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log(FromHttp(req).LogLine(500, what));
        res.status = 500;
        res.set_content(ErrorPage(500, "The grid could not be shown."), kPageContentType);
    });

    int port = options.Port;
    errno = 0;
    if (port == 0) {
        port = server.bind_to_any_port(options.Bind);
    } else if (!server.bind_to_port(options.Bind, port)) {
        port = -1;
    }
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
    std::fflush(stdout);

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.listen_after_bind();
    // The server stopped on its own (the socket failed): wake the waiting thread.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
