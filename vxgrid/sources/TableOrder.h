// The order and master/detail link of a table dataset, read from its IndexFieldNames,
// MasterFields and DetailFields; shared by the table datasets of every database kind.
#pragma once

#include <string>
#include <vector>

#include "vxgrid/platform/FieldType.h"

namespace vx {

struct TTextOrder;

class TDataSet;

struct TOrderKey {
    int Field;  // index into the dataset's fields
    bool Desc;
};

// Whether a field of type T holds text that TTextOrder's Unicode order applies to (strings and
// memos; dates stored as text and blobs keep their own order).
bool IsOrderedAsText(TFieldType T);
// Whether a field named Name of type T is ordered in Unicode's order under Order.
bool UnicodeOrdered(const TTextOrder& Order, const std::string& Name, TFieldType T);

// "a; b ;c" -> a, b, c (empty items dropped; a name in quotes may hold ";").
std::vector<std::string> SplitFieldNames(const std::string& S);

// Semicolon-separated field names of D, each optionally followed by ASC or DESC ("Name DESC;Id");
// a field whose own name ends in " ASC" is still found by its whole name, and a name in double
// quotes is taken exactly ("\"a;b\" DESC"). EDatabaseError
// "Field 'X' not found" for a name D lacks.
std::vector<TOrderKey> ParseIndexFieldNames(const TDataSet& D, const std::string& IndexFieldNames);

// The fields of D that follow MasterFields: DetailFields, or when that is empty the leading
// fields of Order. Raises when there are fewer of them than master fields.
std::vector<int> LinkFieldIndexes(const TDataSet& D, const std::string& MasterFields, const std::string& DetailFields,
                                  const std::vector<TOrderKey>& Order);

}  // namespace vx
