// The data-source drivers this build has, and the choice of one for a source: by the source's
// URI scheme ("postgresql://", "memory:"), else by the file it names (an SQLite database by its
// header, anything else readable as a delimited text file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/sources/Source.h"

namespace vx {

// A source no driver of this build takes, or a file that cannot be read.
class ESourceError : public Exception {
public:
    using Exception::Exception;
};

// Settings of every connection a driver opens after Configure (0 leaves a setting to the
// source): the time to connect, and the limits of a statement and of a wait for a lock, in
// seconds. A driver without such limits ignores them.
struct TSourceLimits {
    int ConnectTimeout = 0;
    int StatementTimeout = 0;
    int LockTimeout = 0;
};

struct TDriver {
    // The driver's folder name ("sqlite").
    const char* Name;
    // The order of the choice: drivers with a lower rank look at a source first (URI schemes
    // 0, files by their content 1, the driver that takes any readable file 2).
    int Rank;
    // Whether the driver takes Source. Head holds the first bytes of the file Source names,
    // read only when no URI scheme has taken it ("" for a file shorter than that).
    bool (*Takes)(const std::string& Source, const std::string& Head);
    std::unique_ptr<TSource> (*Open)(const std::string& Source);
    // Applies the limits to the connections opened from now on; nullptr without limits.
    void (*Configure)(const TSourceLimits& Limits);
};

// The drivers of this build, in the order of the choice (each folder of vxgrid/sources/
// with a driver makes one; PostgreSQL's only in a build with libpq).
const std::vector<TDriver>& Drivers();
// The driver by its name; nullptr when this build has none such.
const TDriver* FindDriver(const std::string& Name);
// The driver that takes Source. ESourceError when the file cannot be opened, when Source
// names a kind of source this build has no driver for, or when no driver takes it; Shown is
// the source as the message may show it (a connection string's password hidden).
const TDriver& ChooseDriver(const std::string& Source, const std::string& Shown);
inline const TDriver& ChooseDriver(const std::string& Source) {
    return ChooseDriver(Source, Source);
}
// The source opened by the driver that takes it.
std::unique_ptr<TSource> OpenSource(const std::string& Source);
// The source opened by the driver named Driver (chosen before); ESourceError without it.
std::unique_ptr<TSource> OpenSource(const std::string& Driver, const std::string& Source);

// "scheme" of "scheme:..." (letters, digits, "+", "-", ".", at least two characters so that a
// Windows drive letter is no scheme), in lower case; "" for a plain file name.
std::string SourceScheme(const std::string& Source);

}  // namespace vx
