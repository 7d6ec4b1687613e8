// The compound-file container of Excel 8.0 workbooks (layout in CompoundFile.cpp).
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace vx::fmt {

// Writes a compound file holding one stream named StreamName (ASCII, at most 31 characters)
// with the content Data.
void WriteCompoundFile(std::ostream& Out, const std::string& StreamName, const std::string& Data);
// The same with a stream of DataSize bytes that WriteData writes into Out where they go.
void WriteCompoundFile(std::ostream& Out, const std::string& StreamName, std::size_t DataSize,
                       const std::function<void(std::ostream&)>& WriteData);

}  // namespace vx::fmt
