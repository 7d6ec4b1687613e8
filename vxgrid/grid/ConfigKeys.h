// The keys of the configuration file's sections: name, order and how each value is written and read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/IniFile.h"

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

// In the order they are written.
const std::vector<TConfigKey<TVXHTMLGrid>>& GridKeys();
const std::vector<TConfigKey<TVXColumn>>& ColumnKeys();
const std::vector<TConfigKey<TVXRow>>& RowKeys();
const std::vector<TConfigKey<TVXField>>& CellKeys();

// Positions in GridKeys and ColumnKeys in the order they are read (which differs from the order
// they are written; the reading order decides which setter's side effects come first).
const std::vector<int>& GridLoadOrder();
const std::vector<int>& ColumnLoadOrder();

}  // namespace vx
