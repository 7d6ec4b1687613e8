// vxgrid-serve: serves the grid of an SQLite database or a text file over HTTP.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <vector>

#include "hosts/app/GridApp.h"
#include "hosts/app/PageWriter.h"
#include "hosts/serve/HttpServer.h"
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
    HttpServer server(
        policy, options.ReadSeconds,
        [&](const HostRequest& Request, HostResponse& Response) {
            if (Request.Path.rfind("/img/", 0) == 0 && Request.Method != "POST") {
                SendImage(images, Request.Path.substr(5), Response);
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
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    return 0;
}
