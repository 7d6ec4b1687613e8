// Form-encoded text as both hosts and the grid decode it: a posted body or a query string.
// Checks: the grid's entries and the hosts' name/value pairs agree, and so does the count the
// hosts' limit of fields takes; the line form keeps one line per field whatever a value holds;
// encoding the pairs again decodes to the same pairs; the decoder of the image sender agrees with
// the grid's byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/app/FormFields.h"
#include "picserve/QueryDecoder.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/request/FormDecode.h"

#include "fuzz/FuzzInput.h"

using namespace vx;
using vx::fuzz::Require;

namespace {

// Line count of text made of lines each ending in CR LF, and whether a CR or LF stands anywhere else.
bool OneFieldPerLine(const std::string& Text, std::size_t Fields) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            ++lines;
            ++i;
        } else if (Text[i] == '\r' || Text[i] == '\n') {
            return false;
        }
    }
    return lines == Fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string body(reinterpret_cast<const char*>(Data), Size);

    Require(DecodeFormText(body) == DecodeQuery(body), "the grid and the image sender decode alike");

    const std::vector<std::string> entries = DecodeFormEntries(body);
    const host::NameValues fields = host::DecodeFormFields(body);
    Require(entries.size() == fields.size(), "as many entries as fields");
    Require(CountFormEntries(body) == entries.size(), "the hosts' limit counts the entries there are");
    for (std::size_t i = 0; i < entries.size(); ++i)
        Require(entries[i] == fields[i].first + "=" + fields[i].second, "entry i is field i");

    Require(OneFieldPerLine(EntriesToLines(entries), entries.size()), "one line per entry");
    Require(OneFieldPerLine(host::FieldLines(fields), fields.size()), "one line per field");

    try {
        CheckPostedText(EntriesToLines(entries));
    } catch (const EEncodingError&) {
        // Refused as not UTF-8: the named error is the answer.
    }

    // A NUL byte cannot travel encoded (a "%00" decodes to nothing): such fields are left out.
    host::NameValues plain;
    for (const auto& f : fields)
        if (f.first.find('\0') == std::string::npos && f.second.find('\0') == std::string::npos) plain.push_back(f);
    Require(host::DecodeFormFields(host::EncodeFormFields(plain)) == plain, "encoded fields decode back");
    return 0;
}
