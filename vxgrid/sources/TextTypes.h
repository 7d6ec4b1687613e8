// The type each field of a delimited text file holds, found from its values (DetectTypes); used
// by the text-file driver and by the grid's text members.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vxgrid/platform/FieldType.h"

namespace vx {

// The type each field of a file's records holds, from every record's values (Add, one record
// at a time). A field whose non-empty values are all plain integers is ftInteger (ftLargeint
// past 9 digits), all decimal numbers ftFloat, all dates of the short date format ftDate
// (ftDateTime when one has a time), all exactly "True" or "False" with no gap ftBoolean;
// anything else, or no value at all, ftString.
class TTextTypes {
public:
    // The types found for the content TypesKey names, kept by Keep; false when none are kept.
    // Shared by the threads of a process: a server reads a file's types once, not per request.
    static bool Kept(const std::string& TypesKey, std::vector<TFieldType>& Types);
    static void Keep(const std::string& TypesKey, const std::vector<TFieldType>& Types);

    void Add(const std::vector<std::string>& Fields);
    TFieldType TypeOf(std::size_t Field) const;

private:
    struct TColumn {
        bool Seen = false;
        bool Integer = true, Wide = false, Number = true, Date = true, Time = false, Boolean = true;
    };
    std::vector<TColumn> FColumns;
};

}  // namespace vx
