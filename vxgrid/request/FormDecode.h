// Decoding of form-encoded text ("+" for blanks, "%" and two hexadecimal digits for a byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// "+" becomes a blank; "%" with two hexadecimal digits becomes that byte when its value is 1 to
// 255. A "%" whose two characters (fewer at the end of the text) are no such number yields
// nothing, and both characters are consumed. Bytes are kept as they are: no character-set change.
std::string DecodeFormText(const std::string& Text);

// Pages are UTF-8, so a browser posts UTF-8: decoded request lines ("name=value", one per line)
// holding anything else did not come from a page of ours. EEncodingError naming the first such
// field; the request is refused before anything of it is used or written.
void CheckPostedText(const std::string& Lines);
// Form-encoded fields ("a=1&b=x%26y") as one "name=value" entry per field: split at "&" first,
// then decoded, so neither an encoded "&" nor an encoded line break ever starts another field.
// Empty parts are skipped; a part without "=" is a name with an empty value.
std::vector<std::string> DecodeFormEntries(const std::string& Encoded);
// The same fields as (name, value) pairs.
std::vector<std::pair<std::string, std::string>> DecodeFormPairs(const std::string& Encoded);

// How many entries DecodeFormEntries gives for Encoded (its non-empty parts between "&"), counted
// without decoding anything.
std::size_t CountFormEntries(std::string_view Encoded);

// The posted entries as the line-based parameter parser reads them: one line per entry, each
// CR or LF inside an entry turned into a blank, lines joined with CR LF. The parser only needs
// names and the state fields' values; the editing operations read the entries themselves.
std::string EntriesToLines(const std::vector<std::string>& Entries);
// Appends one entry to such lines.
void AppendEntryLine(std::string& Lines, std::string_view Entry);

}  // namespace vx
