// The pages a host sends: a grid page around the grids' fragment, and error pages.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vx::host {

// Links shown above the grid: (text, address) pairs, escaped here.
using PageLinks = std::vector<std::pair<std::string, std::string>>;

// A whole page: Style (the style sheet's lines) in the head, Fragment (a grid's text, which is
// valid UTF-8) in the body. The grids'
// markup relies on the browser's lenient mode (sizes without units), so no document type is written.
// Notice, when not empty, is a line above the grid (what the post before this page did).
// Script, when not empty, is markup written at the end of the body (PageScript).
std::string GridPage(const std::string& Title, const std::string& Style, const std::string& Fragment,
                     const PageLinks& Links, const std::string& Notice = "", const std::string& Script = "");

// The same page as the text before the fragment and the text after it, for a host that sends
// the fragment from where it is.
struct PageFrame {
    std::string Head;
    std::string Tail;
};
PageFrame GridPageFrame(const std::string& Title, const std::string& Style, const std::string& Fragment,
                        const PageLinks& Links, const std::string& Notice = "", const std::string& Script = "");

// A short page for an answer other than 200; Message is escaped here.
std::string ErrorPage(int Status, const std::string& Message);

// The content type of every page: the grid's text is UTF-8.
inline constexpr const char* kPageContentType = "text/html; charset=utf-8";

}  // namespace vx::host
