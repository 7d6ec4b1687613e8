// picserve: a CGI program that sends one image from its image directory to the browser and deletes it.
//
// 1. DecodeQuery turns QUERY_STRING into plain text.
// 2. RequestedName finds FILENAME= in its upper-cased form and keeps the last path component.
// 3. ImageDirectory reads the prefix from the INI file beside the program.
// 4. FindImageFile looks the name up in that folder, ignoring letter case.
// 5. SendImage writes header and bytes to standard output, then deletes the file.
// No parameter, an empty name, no such file or one that is not sent: "Status: 404", an empty body
// and exit code 0. A file that could not be sent in full: a note on standard error and exit code 1.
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
    vx::TImageFile File;
    // An empty name would serve the prefix itself: the folder, or with a prefix that lacks its "/",
    // whatever file the prefix alone names.
    const vx::TSendResult Result = vx::RequestedName(vx::DecodeQuery(Query ? Query : ""), Name) && !Name.empty() &&
                                           vx::FindImageFile(vx::ImageDirectory() + Name, File)
                                       ? vx::SendImage(File)
                                       : vx::TSendResult::NotFound;
    if (Result == vx::TSendResult::NotFound) vx::SendNotFound();
    return Result == vx::TSendResult::Failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
