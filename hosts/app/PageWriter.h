// The pages a host sends: a grid page around the grids' fragment, and error pages.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::host {

// Links shown above the grid: (text, address) pairs, escaped here.
using PageLinks = std::vector<std::pair<std::string, std::string>>;

// How a page is written beyond its content. By default as the grids' own markup needs it: that
// markup relies on the browser's lenient mode (sizes without units), so no document type is
// written. Grids with the accessible markup are written for standards mode (Standards: the
// document type and the page's Language), grids with the phone layout for a phone's screen
// (Viewport). SkipLink, when not empty, is the first thing in the body, before the links (the
// grid's GetSkipLink, which the fragment then no longer begins with).
struct PageLook {
    bool Standards = false;
    bool Viewport = false;
    std::string Language;
    std::string SkipLink;
    // Markup written at the end of the body (the hosts' PageScript), when not empty.
    std::string Script;
};

// A whole page: Style (the style sheet's lines) in the head, Fragment (a grid's text, which is
// valid UTF-8) in the body. Notice, when not empty, is a line above the grid (what the post
// before this page did).
std::string GridPage(const std::string& Title, const std::string& Style, std::string_view Fragment,
                     const PageLinks& Links, const std::string& Notice = "", const PageLook& Look = {});

// The same page as the text before the fragment and the text after it, for a host that sends
// the fragment from where it is.
struct PageFrame {
    std::string Head;
    std::string Tail;
};
PageFrame GridPageFrame(const std::string& Title, const std::string& Style, std::string_view Fragment,
                        const PageLinks& Links, const std::string& Notice = "", const PageLook& Look = {});

// A short page for an answer other than 200, in standards mode with the language Language;
// Message is escaped here.
std::string ErrorPage(int Status, const std::string& Message, const std::string& Language = "en");

// The content type of every page: the grid's text is UTF-8.
inline constexpr const char* kPageContentType = "text/html; charset=utf-8";

}  // namespace vx::host
