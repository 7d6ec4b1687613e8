// The one writer of generated markup: line ends and text escaping.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Every generated HTML line ends with carriage return and line feed.
inline constexpr std::string_view HtmlLineEnd = "\r\n";

// Text for element content and for double-quoted attribute values: & < > " become
// &amp; &lt; &gt; &quot;, so the browser shows (and posts back) exactly the given text.
std::string HtmlEscape(std::string_view Text);

// Appends Line followed by a line end to Out.
void AppendLine(std::string& Out, std::string_view Line);

}  // namespace vx
