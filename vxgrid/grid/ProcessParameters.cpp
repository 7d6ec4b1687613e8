// Reading the request for a grid: the posted fields or the query string, turned into name=value lines.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/FormDecode.h"

namespace vx {

// "a=1&b=2" as decoded lines, one per field, the way posted bodies are read: split at "&" before
// decoding, so neither an encoded "&" nor an encoded line break ("%0D%0A") starts another field.
static std::string QueryToLines(const std::string& Query) {
    return EntriesToLines(DecodeFormEntries(Query));
}

TGridAction TVXHTMLGrid::ProcessParameters() {
    const std::string method = UpperCase(GetEnvironmentVariable("REQUEST_METHOD"));
    if (method == "GET") return ProcessQueryString();
    if (method != "POST" || !FCSS) return gaNoAction;
    // In a POST only the lines the host put into QueryString join the posted fields; the query
    // part of the address is not read. The body is read first, so that a failed read leaves
    // QueryString as the host set it.
    const std::string posted = EntriesToLines(FCSS->GetPostData()->Lines());
    FQueryString = QueryToLines(FQueryString);
    const TGridAction action = ProcessParametersData(FQueryString + "\r\n" + posted);
    FQueryString.clear();
    return action;
}

TGridAction TVXHTMLGrid::ProcessQueryString() {
    FQueryString = GetEnvironmentVariable("QUERY_STRING");
    if (FQueryString.empty()) return gaNoAction;
    FQueryString = QueryToLines(FQueryString);
    const TGridAction action = ProcessParametersData(FQueryString);
    FQueryString.clear();
    return action;
}

}  // namespace vx
