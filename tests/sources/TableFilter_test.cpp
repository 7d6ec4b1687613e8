// The filter grammar: what each text asks of a field of each type, and the texts it refuses.
#include "vxgrid/sources/TableFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "vxgrid/platform/SearchFold.h"

namespace vx {
namespace {

// A term written back as text, so that a table of cases can say what it expects:
// "contains <folded>", "empty", "not empty", or the range "[lo" / "(lo" ... "hi]" / "hi)" with "!"
// in front when negated.
std::string Describe(const std::optional<TFilterTerm>& T) {
    // A refused or blank text is told apart here: blank input gives no term, which the table
    // writes as "none", while refused input throws before this function is reached.
    if (!T) return "none";
    // The prefix keeps the kinds apart, so integer 1 reads "i1" and text 1 reads "'1'". Dates
    // arrive as text and are quoted too. std::to_string gives a float six decimals, so "2,5" must
    // be expected as "f2.500000".
    const auto value = [](const TSQLValue& V) {
        return V.Kind == TSQLValue::Integer ? "i" + std::to_string(V.I)
               : V.Kind == TSQLValue::Float ? "f" + std::to_string(V.F)
                                            : "'" + V.S + "'";
    };
    switch (T->Kind) {
        case TFilterTerm::Contains:
            return "contains " + T->Folded;
        case TFilterTerm::Empty:
            return "empty";
        case TFilterTerm::NotEmpty:
            return "not empty";
        // Only a range goes on to the code below; the other kinds have returned, so a Negate set
        // on one of them would not show in the result.
        case TFilterTerm::Range:
            break;
    }
    std::string r = T->Negate ? "!" : "";
    // An open end prints its round bracket with no value, so "<b" gives "( .. 'b')". For "!=Bern"
    // both ends are inclusive and equal, giving "!['Bern' .. 'Bern']".
    r += T->Lower ? (T->Lower->Inclusive ? "[" : "(") + value(T->Lower->Value) : "(";
    r += " .. ";
    r += T->Upper ? value(T->Upper->Value) + (T->Upper->Inclusive ? "]" : ")") : ")";
    return r;
}

// For a date-and-time field the end of a day is the next midnight, left out: ">2024-02-29" starts
// at 2024-03-01 00:00:00 inclusive and "<=2024-02-29" stops just before it. 9007199254740993 is
// 2^53 + 1, which a double cannot hold, so the case fails if large integers are parsed through
// one.
TEST(TableFilterGrammarTest, EachTextAsksWhatTheTableSays) {
    const struct {
        TFieldType Type;
        const char* Text;
        const char* Term;
    } cases[] = {
        {ftString, "  ", "none"},
        {ftString, " Zürich ", "contains zurich"},
        {ftString, "ÄPFEL", "contains apfel"},
        {ftString, "\"=x\"", "contains =x"},
        {ftString, "\" a \"", "contains  a "},
        {ftString, "EMPTY", "empty"},
        {ftString, "not empty", "not empty"},
        {ftString, "=Bern", "['Bern' .. 'Bern']"},
        {ftString, "!=Bern", "!['Bern' .. 'Bern']"},
        {ftString, "a..m", "['a' .. 'm']"},
        {ftString, "<b", "( .. 'b')"},
        {ftString, "%_\\'", "contains %_\\'"},
        {ftInteger, "12", "[i12 .. i12]"},
        {ftInteger, ">=-3", "[i-3 .. )"},
        {ftInteger, ">7", "(i7 .. )"},
        {ftFloat, "<=2,5", "( .. f2.500000]"},
        {ftFloat, "1.5..", "[f1.500000 .. )"},
        {ftFloat, "..1e3", "( .. f1000.000000]"},
        {ftLargeint, "=9007199254740993", "[i9007199254740993 .. i9007199254740993]"},
        {ftDate, "2024-02-29", "['2024-02-29' .. '2024-02-29']"},
        {ftDate, ">2024-02-29", "('2024-02-29' .. )"},
        // A day asked of a date-and-time field spans the day.
        {ftDateTime, "2024-02-29", "['2024-02-29 00:00:00' .. '2024-03-01 00:00:00')"},
        {ftDateTime, ">2024-02-29", "['2024-03-01 00:00:00' .. )"},
        {ftDateTime, "<=2024-02-29", "( .. '2024-03-01 00:00:00')"},
        {ftDateTime, "<2024-02-29 10:30", "( .. '2024-02-29 10:30:00')"},
        {ftBoolean, "true", "[i1 .. i1]"},
        {ftInteger, "empty", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Describe(ParseFilterText("f", c.Type, c.Text)), c.Term);
    }
}

// The message quotes the part at fault, so "1..x" names only "x". A blob column refuses even
// "empty", which other types accept.
TEST(TableFilterGrammarTest, ATextThatIsNoValueOfItsFieldIsRefusedWithAMessage) {
    const struct {
        TFieldType Type;
        const char* Text;
        const char* Message;
    } cases[] = {
        {ftInteger, "abc", "\"abc\" is not a number"},
        {ftInteger, ">", "A value is missing in \">\""},
        {ftFloat, "1..x", "\"x\" is not a number"},
        {ftFloat, "inf", "\"inf\" is not a number"},
        {ftString, "..", "\"..\" names neither end of a range"},
        {ftDate, "2024-13-01", "\"2024-13-01\" is not a date (write it as 2024-12-31)"},
        {ftBoolean, "maybe", "\"maybe\" is neither True nor False"},
        {ftBlob, "abc", "This column cannot be filtered"},
        {ftBlob, "empty", "This column cannot be filtered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            ParseFilterText("f", c.Type, c.Text);
            // Reached only when nothing was thrown. It records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "taken";
        } catch (const EFilterError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

// The search form of a text: case folded, accents off, the same for every spelling.
TEST(TableFilterGrammarTest, SearchFoldingIgnoresCaseAndAccents) {
    // The third spelling is a plain u followed by a combining diaeresis. Folding can lengthen a
    // text (ß becomes ss), and æ and ø stay letters of their own while å loses its ring.
    const struct {
        const char* Text;
        const char* Folded;
    } cases[] = {{"Zürich", "zurich"},  {"ZÜRICH", "zurich"}, {"Zu\xCC\x88rich", "zurich"},
                 {"Straße", "strasse"}, {"ÆØÅ", "æøa"},       {"İstanbul", "istanbul"}};
    for (const auto& c : cases) EXPECT_EQ(FoldForSearch(c.Text), c.Folded) << c.Text;
    // The text is passed raw and the sought part already folded.
    EXPECT_TRUE(FoldedContains("Grüße aus ZÜRICH", "zurich"));
    EXPECT_TRUE(FoldedContains("plain ASCII Text", "ascii t"));
    // A sought part longer than the text is not found.
    EXPECT_FALSE(FoldedContains("plain", "plainer"));
    EXPECT_TRUE(FoldedContains("", ""));
}

}  // namespace
}  // namespace vx
