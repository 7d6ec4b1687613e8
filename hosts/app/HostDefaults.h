// The host defaults: what both hosts switch on beyond the grid library's own defaults, and the
// one switch (vxgrid-serve --classic, Classic=true in vxgrid.cgi.ini) that turns them all off.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/app/GridSite.h"

namespace vx {
class TIniFile;
}

namespace vx::host {

// One host default: a field of GridSite that the hosts set otherwise than the library would,
// with the vxgrid-serve options and the vxgrid.cgi.ini key that set it. It is either a switch
// (Flag: on by default, off under the classic switch) or a number (Number: its GridSite default
// when on, Off when off, Min to Max when set).
struct HostDefault {
    const char* IniKey;     // in section [Grid] of vxgrid.cgi.ini
    const char* OnOption;   // a switch: the option that turns it on; a number: the option taking N
    const char* OffOption;  // a switch: the option that turns it off; a number: nullptr
    // What the host does while it is on, one line for --help and the README.
    const char* Description;
    bool GridSite::*Flag = nullptr;
    int GridSite::*Number = nullptr;
    int Off = 0;
    int Min = 0;
    int Max = 0;
};

// Every host default, in the order --help lists them (the table is in HostDefaults.cpp).
std::span<const HostDefault> HostDefaults();

// What one host's options or INI keys chose: the classic switch, and each default set by name.
// A default set by name keeps that value whether it came before or after the switch.
class HostDefaultChoices {
public:
    HostDefaultChoices();

    bool Classic() const { return FClassic; }

    // Takes Option when it is --classic or an option of a host default (Value gives a number
    // option's value): true when taken; SiteError for a number out of its range.
    bool TakeOption(const std::string& Option, const std::function<std::string()>& Value);
    // Reads Classic and each default's key that Section of Ini holds; SiteError for a value that
    // is not true or false, or a number out of its range.
    void ReadIni(const TIniFile& Ini, const std::string& Section);

    // Each default into Site: as chosen by name, else off under the classic switch, else the
    // value Site holds (GridSite's default).
    void ApplyTo(GridSite& Site) const;

private:
    bool FClassic = false;
    std::vector<std::optional<int>> FChosen;  // per entry of HostDefaults()
};

// The lines of vxgrid-serve --help for the classic switch and every host default.
std::string HostDefaultsUsage();

// An INI file's truth value: 1, true, yes or on; 0, false, no, off or empty; letter case
// ignored. SiteError naming Key otherwise.
bool ParseIniBool(const std::string& Value, const std::string& Key);

}  // namespace vx::host
