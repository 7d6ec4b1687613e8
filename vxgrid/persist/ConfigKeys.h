// The keys of the configuration file's sections: name, order and how each value is written and read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/IniFile.h"

namespace vx {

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
