// The string list's text forms: comma text (configuration values, pick lists) and line text.
// Checks: a list read from either form, written and read again, is the same list.
#include <cstdint>
#include <string>

#include "vxgrid/platform/StringList.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using vx::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);

    TStringList comma;
    comma.SetCommaText(text);
    TStringList back;
    back.SetCommaText(comma.CommaText());
    Require(back.Lines() == comma.Lines(), "comma text reads back to the same list");

    TStringList lines;
    lines.SetText(text);
    back.SetText(lines.Text());
    Require(back.Lines() == lines.Lines(), "line text reads back to the same list");

    // Name=value access over the same lines.
    for (int i = 0; i < lines.Count() && i < 8; ++i) {
        const std::string name = lines.Names(i);
        if (!name.empty() && lines.IndexOfName(name) == i)
            Require(lines.Values(name) == lines.ValueFromIndex(i), "a name's value");
    }
    return 0;
}
