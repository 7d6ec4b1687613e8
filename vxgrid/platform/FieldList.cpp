// Reading and writing the items of a field list.
#include "vxgrid/platform/FieldList.h"

#include "vxgrid/platform/SysUtils.h"

namespace vx {

// Writes one name as a field-list item and splits a list back into items. The two are a pair: what
// one quotes and doubles, the other strips and halves, so a change to the quoting rules has to be
// made in both.
std::string QuoteFieldListName(const std::string& Name) {
    const bool plain = Name.find_first_of(";\"") == std::string::npos && Name == Trim(Name);
    if (plain && !Name.empty()) return Name;
    std::string quoted = "\"";
    for (char c : Name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::vector<TFieldListItem> SplitFieldList(const std::string& List) {
    std::vector<TFieldListItem> items;
    std::size_t at = 0;
    // The bound includes List.size() because the last item may be empty; the step past its end
    // then makes at larger than the size and stops the loop.
    while (at <= List.size()) {
        while (at < List.size() && (List[at] == ' ' || List[at] == '\t')) ++at;
        TFieldListItem item;
        if (at < List.size() && List[at] == '"') {
            // A quoted name: up to the lone closing quote, "" standing for one quote.
            item.Quoted = true;
            for (++at; at < List.size(); ++at) {
                if (List[at] != '"') {
                    item.Name += List[at];
                } else if (at + 1 < List.size() && List[at + 1] == '"') {
                    item.Name += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        }
        std::size_t end = List.find(';', at);
        if (end == std::string::npos) end = List.size();
        const std::string text = Trim(List.substr(at, end - at));
        if (item.Quoted)
            item.Rest = text;
        else
            item.Name = text;
        // Only an unquoted item is dropped when empty; "" in quotes is a name of no characters and
        // is kept.
        if (item.Quoted || !item.Name.empty()) items.push_back(std::move(item));
        at = end + 1;
    }
    return items;
}

}  // namespace vx
