// Field lists, the ";"-separated names that IndexFieldNames, MasterFields and DetailFields take.
#pragma once

#include <string>
#include <vector>

namespace vx {

// A field name as an item of a field list (IndexFieldNames, MasterFields: items separated by
// ";"): as it is, or in double quotes (a quote inside doubled) when it holds ";" or a double
// quote or begins or ends with a blank, so that the list reads back the same name.
std::string QuoteFieldListName(const std::string& Name);

// One item of a field list: a field name (unquoted), and for an item in quotes what follows the
// closing quote ("ASC", "DESC", trimmed).
struct TFieldListItem {
    std::string Name;
    std::string Rest;
    bool Quoted = false;
};

// "a; b ;c" -> a, b, c; "\"x;y\" DESC" -> x;y with Rest "DESC". Empty items are dropped.
std::vector<TFieldListItem> SplitFieldList(const std::string& List);

}  // namespace vx
