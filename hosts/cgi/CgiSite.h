// The CGI program's site, read from the INI file named after the program.
#pragma once

#include <string>

#include "hosts/app/GridSite.h"

namespace vx::host {

// Section [Grid] of IniPath: Source, Table, Detail, RowsPerPage, DetailRowsPerPage, Edit,
// GlobalSorting, ByteOrderColumns (names separated by ","), Separator, ConfigFile, ImagesURL, Encoding, Markers, Origin, Pick (lists
// separated by ";"), FrameAncestors, the PostgreSQL time limits, and Classic with the keys of the
// host defaults (HostDefaults.h). A relative Source or ConfigFile is taken from the INI file's
// folder. The site is prepared (PrepareSite); SiteError when anything is wrong.
GridSite ReadCgiSite(const std::string& IniPath);

// The INI file of the program started as Argv0: its path with ".ini" appended.
std::string CgiIniPath(const char* Argv0);

}  // namespace vx::host
