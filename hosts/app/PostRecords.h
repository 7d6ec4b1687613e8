// What a post leaves for the page it redirects to, and the add tokens already used: small files
// in the hosts' marker directory, so that every process of a site sees them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::host {

// The outcome of a post that is answered with a redirect, shown by the page it leads to.
struct PostOutcome {
    // The error box's text (the grids' own form, "\n" pairs for line breaks) and the grids that
    // show it.
    std::string ErrorText;
    std::vector<std::string> ErrorGrids;
    // A line above the grid: what went through ("The changes were saved.").
    std::string Notice;
    // The values the user typed into a refused edit: (grid name, "GCELL_r_f=value" line).
    std::vector<std::pair<std::string, std::string>> Typed;

    bool Empty() const { return ErrorText.empty() && Notice.empty() && Typed.empty(); }
};

// Design: a redirect's address carries only a token, never the message: a token is 122 random
// bits in the form of a GUID (CreateGUIDString), named by no one but the server, so that no other
// site can make a page show a text of its choosing, and it is used once.
//  1. Put writes the outcome to "vxgrid-outcome-TOKEN" (created exclusively, mode 0600) and
//     returns TOKEN.
//  2. Take opens the file, deletes it and reads it: a reload of the address finds nothing. A
//     file older than kOutcomeSeconds is ignored (and deleted).
//  3. UseAddToken creates "vxgrid-add-TOKEN" exclusively: true the first time, false for every
//     later post of the same page's add. Those files are kept kAddTokenSeconds.
//  4. Put and UseAddToken first delete the store's files that are past their age.
// Files live in the marker directory (the servers of one source share it) or the temporary one.
class PostRecords {
public:
    static constexpr int kOutcomeSeconds = 600;
    static constexpr int kAddTokenSeconds = 24 * 3600;

    // Directory "" is the system's temporary directory.
    explicit PostRecords(std::string Directory);

    // A new token: what an add form carries and what Put returns.
    static std::string NewToken();
    // Whether Text has a token's form (what the address or the form may carry).
    static bool IsToken(const std::string& Text);

    // "" when the outcome cannot be written (the page then shows without it).
    std::string Put(const PostOutcome& Outcome) const;
    std::optional<PostOutcome> Take(const std::string& Token) const;
    // False when a post with this add token came before. A token of the wrong form, or a
    // directory that cannot be written, counts as unused: the add goes on as without tokens.
    bool UseAddToken(const std::string& Token) const;

private:
    void Purge() const;

    std::string FDirectory;
};

}  // namespace vx::host
