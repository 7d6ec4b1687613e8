// The one writer of generated markup: it owns line ends and escapes every value for the place it
// goes, so that callers say where a value goes instead of remembering to escape it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Every generated HTML line ends with carriage return and line feed.
inline constexpr std::string_view HtmlLineEnd = "\r\n";

// Where a value goes, and so how the writer escapes it:
//  - Markup: generated markup, or markup a host supplies as such (the HTML properties, what the
//    events add, MarkerHTML): written as it is.
//  - Text: element content; & < > " become &amp; &lt; &gt; &quot;.
//  - Attribute: a double-quoted attribute value; escaped as Text, so the browser shows (and posts
//    back) exactly the given text. The apostrophe needs nothing: every attribute is double-quoted.
//  - Url: a double-quoted attribute that holds an address (ACTION, SRC, HREF, BACKGROUND). Bytes
//    that no address may hold (controls, space, " < > \ ^ ` { | }) become %XX; the rest, the
//    address's own % escapes, ? and & included, is then escaped as Attribute.
//  - Script: the inside of a double-quoted JavaScript string, in a script element or an event
//    attribute. Quotes, backslashes and line breaks get a backslash escape; < > & become \x3C \x3E
//    \x26, so that neither "</script>" nor an entity can end the script or the attribute early.
//  - Css: the inside of a double-quoted CSS string in the style sheet (a font name, an alignment
//    character). Controls, quotes, backslashes and < > & { } ; become CSS hex escapes ("\3C "),
//    so that the value can end neither the string, the declaration, the block nor the STYLE
//    element ("</style>"), whichever parser reads it; other text, UTF-8 included, is kept.
enum class Esc { Markup, Text, Attribute, Url, Script, Css };

// A value and the place it goes, for one write: W << AsUrl(Address).
struct EscapedValue {
    Esc context;
    std::string_view value;
};
inline EscapedValue AsText(std::string_view V) {
    return {Esc::Text, V};
}
inline EscapedValue AsAttr(std::string_view V) {
    return {Esc::Attribute, V};
}
inline EscapedValue AsUrl(std::string_view V) {
    return {Esc::Url, V};
}
inline EscapedValue AsScript(std::string_view V) {
    return {Esc::Script, V};
}
inline EscapedValue AsCss(std::string_view V) {
    return {Esc::Css, V};
}
inline EscapedValue AsMarkup(std::string_view V) {
    return {Esc::Markup, V};
}

// Ends a line where it is written: W << "</TR>" << CRLF.
struct LineEndTag {};
inline constexpr LineEndTag CRLF{};

// Appends to a string it does not own. A string literal is markup and goes out as it is; every
// other string is a value and is escaped for the current context (Text unless the writer was
// made for another or a caller pushed one), or for the context it is tagged with (AsUrl(...), AsMarkup(...), ...).
class MarkupWriter {
public:
    explicit MarkupWriter(std::string& Out) : FOut(Out) {}
    // Values go to Context until a Push says otherwise.
    MarkupWriter(std::string& Out, Esc Context) : FOut(Out), FBase(Context) {}
    MarkupWriter(const MarkupWriter&) = delete;
    MarkupWriter& operator=(const MarkupWriter&) = delete;

    template <std::size_t N>
    MarkupWriter& operator<<(const char (&Literal)[N]) {
        FOut.append(Literal, N - 1);
        return *this;
    }
    MarkupWriter& operator<<(const std::string& Value) { return Write(Current(), Value); }
    MarkupWriter& operator<<(std::string_view Value) { return Write(Current(), Value); }
    MarkupWriter& operator<<(EscapedValue Value) { return Write(Value.context, Value.value); }
    MarkupWriter& operator<<(int Number);
    MarkupWriter& operator<<(LineEndTag) { return EndLine(); }
    MarkupWriter& operator<<(char Character) { return Write(Current(), std::string_view(&Character, 1)); }

    // Values written from now until the matching Pop go to Context.
    MarkupWriter& Push(Esc Context) {
        FStack.push_back(Context);
        return *this;
    }
    MarkupWriter& Pop() {
        FStack.pop_back();
        return *this;
    }

    // Ends the current line.
    MarkupWriter& EndLine() {
        FOut += HtmlLineEnd;
        return *this;
    }
    // Indent spaces, then the markup and the line end.
    MarkupWriter& Line(std::string_view Markup, int Indent = 0);

    std::string& Out() { return FOut; }

    // Appends Value to Out escaped for Context.
    static void Append(std::string& Out, Esc Context, std::string_view Value);

private:
    Esc Current() const { return FStack.empty() ? FBase : FStack.back(); }
    MarkupWriter& Write(Esc Context, std::string_view Value) {
        Append(FOut, Context, Value);
        return *this;
    }

    std::string& FOut;
    Esc FBase = Esc::Text;
    std::vector<Esc> FStack;
};

// Value escaped for Context, as a string of its own.
std::string EscapeFor(Esc Context, std::string_view Value);

// Element text and double-quoted attribute values (EscapeFor(Esc::Text, ...)).
inline std::string HtmlEscape(std::string_view Text) {
    return EscapeFor(Esc::Text, Text);
}

// Appends Line followed by a line end to Out.
inline void AppendLine(std::string& Out, std::string_view Line) {
    Out += Line;
    Out += HtmlLineEnd;
}

}  // namespace vx
