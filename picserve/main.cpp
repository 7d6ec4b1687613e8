// picserve: a CGI program that sends one image from its image directory to the browser and deletes it.
//
// 1. DecodeQuery turns QUERY_STRING into plain text.
// 2. RequestedName finds FILENAME= in its upper-cased form and keeps the last path component.
// 3. ImageDirectory reads the prefix from the INI file beside the program.
// 4. FindImageFile looks the name up in that folder, ignoring letter case.
// 5. SendImage writes header and bytes to standard output, then deletes the file.
// No parameter, an empty name or no such file: nothing is written and the exit code is 0. A file
// that cannot be opened or sent: a note on standard error and exit code 1.
#include <csignal>
#include <cstdlib>
#include <string>

#include "picserve/ImageDirectory.h"
#include "picserve/ImageLookup.h"
#include "picserve/ImageSender.h"
#include "picserve/QueryDecoder.h"
#include "picserve/RequestedName.h"

int main() {
    // A browser that hangs up must not kill us before the file is deleted; the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);

    const char* Query = std::getenv("QUERY_STRING");
    std::string Name;
    if (!vx::RequestedName(vx::DecodeQuery(Query ? Query : ""), Name)) return EXIT_SUCCESS;
    // An empty name would serve the prefix itself: the folder, or with a prefix that lacks its "/",
    // whatever file the prefix alone names.
    if (Name.empty()) return EXIT_SUCCESS;

    vx::TImageFile File;
    if (!vx::FindImageFile(vx::ImageDirectory() + Name, File)) return EXIT_SUCCESS;
    return vx::SendImage(File) ? EXIT_SUCCESS : EXIT_FAILURE;
}
