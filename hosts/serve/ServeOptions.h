// The command line of vxgrid-serve.
#pragma once

#include <string>
#include <vector>

#include "hosts/app/GridSite.h"

namespace vx::host {

struct ServeOptions {
    GridSite Site;  // not yet prepared
    std::string Bind = "127.0.0.1";
    int Port = 8080;        // 0: any free port
    std::string ImagesDir;  // "" : beside the program, else the installed folder
    // Names the Host header may give besides the bound address and localhost ("*": any); the
    // name of --origin is one of them.
    std::vector<std::string> Hosts;
    int ReadSeconds = 10;  // for a request's headers, and again for its body
    // Requests served at once, each on a thread of its own; 0: one for each core (DefaultThreads).
    int Threads = 0;
    // Connections held at once, in all and from one client address (0: no limit of its own);
    // a connection beyond either is closed as soon as it is taken. The total stays below what
    // the process's file limit allows.
    int MaxConnections = 1000;
    int MaxConnectionsPerAddress = 64;
    bool Help = false;
    std::string WriteConfig;  // write the main grid's configuration there and exit
    // Each worker thread keeps the data source open, with its prepared statements, from one
    // request to the next.
    bool KeepConnections = true;
};

// Parses the arguments after the program name; SiteError with a message for a bad one.
ServeOptions ParseServeOptions(const std::vector<std::string>& Args);

// The text of --help: the options, then the classic switch and the host defaults.
std::string ServeUsage();

// The threads when none are asked for: one for each core the system reports, at least 1 and at
// most kMaxThreads.
int DefaultThreads();
inline constexpr int kMaxThreads = 256;

}  // namespace vx::host
