// The keys of the configuration file's sections: name, order and how each value is written and read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/persist/OrdinalText.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/IniFile.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

// The most a configuration file may set. A file is applied to a fresh grid for every request,
// and what it sets costs that grid memory whatever the page then shows (about 2 KB a column and
// 330 bytes a cell; MaxCols=1000000 with ColCount=1000000 took 2 GB and 3.6 s): a value beyond
// these ends the load with the file, section and key named.
//  - Columns (MaxCols, ColCount): 10,000, five times the widest table SQLite makes by default
//    (2,000 columns; PostgreSQL allows 1,600).
//  - Rows (RowCount, RowsPerPage, MaxRows): 100,000, the most rows per page the hosts take.
//  - Cells (RowCount x ColCount as the file leaves them): 250,000, about 80 MB, twice the
//    largest page of the grid's own limits (MaxRows 500 x MaxCols 256).
//  - Text copied into every cell or written for every value (font names, date and time
//    formats): 255 bytes.
inline constexpr int kConfigMaxColumns = 10000;
inline constexpr int kConfigMaxRows = 100000;
inline constexpr long long kConfigMaxCells = 250000;
inline constexpr std::size_t kConfigMaxTextBytes = 255;

// One key of a section about an object of type T: Save writes the object's value, Load reads the
// key with the current value as its default and assigns it through the property's setter.
template <class T>
struct TConfigKey {
    const char* Name;
    std::function<void(T& Object, TIniFile& Ini, const std::string& Section)> Save;
    std::function<void(T& Object, const TIniFile& Ini, const std::string& Section)> Load;
};

// The makers of keys: each encoding has its one way of writing and reading, the same for the
// grid's keys (its property table, GridProperties.cpp) and the other sections' tables.
namespace keys {

// The grid whose font and glyph conversions an object uses.
inline TVXHTMLGrid& GridOf(TVXHTMLGrid& Grid) {
    return Grid;
}
template <class T>
TVXHTMLGrid& GridOf(T& Object) {
    return *Object.Grid();
}

template <class T, class G, class S>
TConfigKey<T> Text(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) { (o.*Set)(ini.ReadString(s, Name, (o.*Get)())); }};
}

template <class T, class G, class S>
TConfigKey<T> Integer(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteInteger(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) { (o.*Set)(ini.ReadInteger(s, Name, (o.*Get)())); }};
}

// An integer that sets how much the grid holds: a value in the file above Max is refused.
template <class T, class G, class S>
TConfigKey<T> Count(const char* Name, int Max, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteInteger(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                const int value = ini.ReadInteger(s, Name, (o.*Get)());
                if (value > Max && ini.ValueExists(s, Name))
                    throw EConvertError(std::string(Name) + " " + IntToStr(value) + " is more than " + IntToStr(Max) +
                                        ", the most a configuration file may set");
                (o.*Set)(value);
            }};
}

// A text written out for every value it formats: a longer one in the file is refused.
template <class T, class G, class S>
TConfigKey<T> ShortText(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                const std::string value = ini.ReadString(s, Name, (o.*Get)());
                if (value.size() > kConfigMaxTextBytes && ini.ValueExists(s, Name))
                    throw EConvertError(std::string(Name) + " is longer than " + IntToStr(kConfigMaxTextBytes) +
                                        " bytes, the most a configuration file may set");
                (o.*Set)(value);
            }};
}

template <class T, class G, class S>
TConfigKey<T> Boolean(const char* Name, G Get, S Set) {
    return {Name, [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteBool(s, Name, (o.*Get)()); },
            [=](T& o, const TIniFile& ini, const std::string& s) { (o.*Set)(ini.ReadBool(s, Name, (o.*Get)())); }};
}

template <class T, class E, class G, class S>
TConfigKey<T> Ordinal(const char* Name, E Last, G Get, S Set) {
    return {Name,
            [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteInteger(s, Name, static_cast<int>((o.*Get)())); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                (o.*Set)(OrdinalFromInt<E>(ini.ReadInteger(s, Name, static_cast<int>((o.*Get)())), Last));
            }};
}

template <class T, class G, class S>
TConfigKey<T> Colour(const char* Name, G Get, S Set) {
    return {Name,
            [=](T& o, TIniFile& ini, const std::string& s) { ini.WriteString(s, Name, ColorToString((o.*Get)())); },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                (o.*Set)(StringToColor(ini.ReadString(s, Name, ColorToString((o.*Get)()))));
            }};
}

// The name of a font text read from a file goes into the page's style sheet: one that holds
// what only an attack on the sheet needs, or a longer one than a cell may copy, is refused.
void CheckFontName(const std::string& FontText);

// A font object of the owner, read in place with StringToFont. Only a name the file holds is
// checked: a key missing from it leaves the font as the program set it.
template <class T, class G>
TConfigKey<T> Font(const char* Name, G Get) {
    return {Name,
            [=](T& o, TIniFile& ini, const std::string& s) {
                ini.WriteString(s, Name, GridOf(o).FontToString((o.*Get)()));
            },
            [=](T& o, const TIniFile& ini, const std::string& s) {
                TFont* font = (o.*Get)();
                const std::string text = ini.ReadString(s, Name, GridOf(o).FontToString(font));
                if (ini.ValueExists(s, Name)) CheckFontName(text);
                GridOf(o).StringToFont(text, font);
            }};
}

}  // namespace keys

// In the order they are written.
const std::vector<TConfigKey<TVXHTMLGrid>>& GridKeys();
const std::vector<TConfigKey<TVXColumn>>& ColumnKeys();
const std::vector<TConfigKey<TVXRow>>& RowKeys();
const std::vector<TConfigKey<TVXField>>& CellKeys();

// Positions in GridKeys and ColumnKeys in the order they are read (which differs from the order
// they are written; the reading order decides which setter's side effects come first). The
// grid's keys and their order are those of its property table.
const std::vector<int>& GridLoadOrder();
const std::vector<int>& ColumnLoadOrder();

}  // namespace vx
