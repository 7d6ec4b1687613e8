// The edit flow of the hosts (private to vxhost): where a post is redirected, and what a
// refused edit puts back into the page it leads to.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hosts/app/HostRequest.h"

namespace vx {
class TVXCSS;
class TVXHTMLGrid;
}  // namespace vx

namespace vx::host {

// ---- Post/Redirect/Get ----
// The query of the view Grids (master first) show now, as their forms would carry it.
std::string ViewQuery(const std::vector<TVXHTMLGrid*>& Grids);
// The Location of a redirect of Request to its own address with Query.
std::string RedirectAddress(const HostRequest& Request, const std::string& Origin, const std::string& Query);
// Response becomes 303 See Other to Location.
void AnswerWithRedirect(HostResponse& Response, const std::string& Location);

// ---- a refused edit's values ----
// The posted cells and record identities of the request Css read.
std::vector<std::string> PostedCellLines(TVXCSS& Css);
// The stored value of a cell whose control shows what the user typed instead, by (row, column).
using StoredValues = std::map<std::pair<int, int>, std::string>;
// Typed back into Grid's controls; a sentence for each record whose stored values differ.
std::vector<std::string> RestoreTyped(TVXHTMLGrid& Grid, const std::vector<std::string>& Typed, StoredValues& Stored);
// Marks the controls of Stored and names their stored values.
void ShowStoredValues(TVXHTMLGrid& Grid, StoredValues Stored);
// ErrorText with the sentences of RestoreTyped and, when values were put back (Restored: Stored
// is not empty) or a new record is open again, what to do next.
std::string TypedValuesNote(const std::string& ErrorText, const std::vector<std::string>& Differences, bool Restored,
                            bool Adding);

}  // namespace vx::host
