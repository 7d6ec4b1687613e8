// The table of host defaults, and reading the options and INI keys that set them.
#include "hosts/app/HostDefaults.h"

#include "vxgrid/platform/IniFile.h"

namespace vx::host {

namespace {

// The host defaults. Each is a field of GridSite whose default makes the hosts behave otherwise
// than the grid library does with its own defaults: markup, form protocol or page flow that the
// library only writes when told to. The classic switch turns every entry off.
//
// To add one (a later feature of the hosts):
//   1. its field in GridSite, defaulting to on, and its use where the hosts set up the grids
//      (GridApp.cpp);
//   2. one entry below: the INI key; for a switch the options that turn it on and off and the
//      Flag, for a number the option that takes it, the Number, its value when off and its range;
//      and one line on what it does;
//   3. its row in the README's table of host defaults ("The hosts").
// vxgrid-serve's options and --help, vxgrid.cgi's INI keys and the classic switch then know it.
//
// What mends a fault or keeps a form safe (record keys and fingerprints, escaping, same-origin
// checks, response headers, the HTTP server's limits) is no host default: it stays on under the
// switch, and the README says why.
const HostDefault kHostDefaults[] = {
    {.IniKey = "KeepSort",
     .OnOption = "--keep-sort",
     .OffOption = "--no-keep-sort",
     .Description = "paging and the toolbar buttons keep the sort order and the current record",
     .Flag = &GridSite::KeepSort},
    {.IniKey = "AddressableViews",
     .OnOption = "--get-forms",
     .OffOption = "--post-forms",
     .Description = "the forms are sent with GET, so that the address of every view reproduces it "
                    "(pages with edit controls always post)",
     .Flag = &GridSite::AddressableViews},
    {.IniKey = "MaxPageOptions",
     .OnOption = "--page-options",
     .OffOption = nullptr,
     .Description = "the page box lists at most N pages, the others can be typed; 0 lists every page",
     .Number = &GridSite::MaxPageOptions,
     .Off = 0,
     .Min = 0,
     .Max = 100000},
    {.IniKey = "EnterSaves",
     .OnOption = "--enter-saves",
     .OffOption = "--no-enter-saves",
     .Description = "Enter pressed in an edit control saves the row (an invisible update button "
                    "leads the edit form)",
     .Flag = &GridSite::EnterSaves},
    {.IniKey = "EditGenerations",
     .OnOption = "--edit-generations",
     .OffOption = "--page-markers",
     .Description = "edit pages carry their table's edit-lock generation (a hidden field) and leave "
                    "nothing behind; off, every edit page view leaves a marker of its own",
     .Flag = &GridSite::EditGenerations},
    {.IniKey = "SortFromFirstPage",
     .OnOption = "--sort-from-first-page",
     .OffOption = "--sort-keeps-page",
     .Description = "a click on a sort arrow or on clear sorting shows page 1 of the new order",
     .Flag = &GridSite::SortFromFirstPage},
    {.IniKey = "PostRedirectGet",
     .OnOption = "--post-redirect",
     .OffOption = "--no-post-redirect",
     .Description = "an edit page's post is answered with 303 See Other to the address of the view it "
                    "leads to, so that reload, Back and Forward repeat nothing",
     .Flag = &GridSite::PostRedirectGet},
    {.IniKey = "AddTokens",
     .OnOption = "--add-tokens",
     .OffOption = "--no-add-tokens",
     .Description = "each page's add carries a one-use token (a hidden field): the same add posted twice "
                    "is stored once",
     .Flag = &GridSite::AddTokens},
    {.IniKey = "KeepTypedValues",
     .OnOption = "--keep-typed",
     .OffOption = "--no-keep-typed",
     .Description = "a refused edit comes back with the typed values in the edit controls and the stored "
                    "ones named; the hosts' own messages, in sentence case, shown whole",
     .Flag = &GridSite::KeepTypedValues},
    {.IniKey = "DetectTypes",
     .OnOption = "--detect-types",
     .OffOption = "--text-columns",
     .Description = "a text-file column whose values are all numbers, all dates or all Booleans takes "
                    "that type (sorting, sums, alignment, exports)",
     .Flag = &GridSite::DetectTypes},
    {.IniKey = "TodaysFormats",
     .OnOption = "--todays-formats",
     .OffOption = "--no-todays-formats",
     .Description = "the save box offers CSV and Excel's .xlsx workbook besides the five classic kinds",
     .Flag = &GridSite::TodaysFormats},
    {.IniKey = "KeysetPaging",
     .OnOption = "--keyset-paging",
     .OffOption = "--no-keyset-paging",
     .Description = "the forms carry the keys of the page's first and last record, and Next and Previous "
                    "seek from them instead of counting records from the start",
     .Flag = &GridSite::KeysetPaging},
    {.IniKey = "EstimatedCounts",
     .OnOption = "--estimated-counts",
     .OffOption = "--exact-counts",
     .Description = "a large table whose count is not kept is not counted for a page: the database's estimate "
                    "stands in, and the page count says \"of: about\"",
     .Flag = &GridSite::EstimatedCounts},
    {.IniKey = "ReadableValues",
     .OnOption = "--readable-values",
     .OffOption = "--plain-values",
     .Description = "numbers right-aligned, currency with two decimals, dates in ISO form or the --locale's, "
                    "the page count read-only, an empty grid that says so, a rows per page out of range "
                    "corrected with a note",
     .Flag = &GridSite::ReadableValues},
    {.IniKey = "PageScript",
     .OnOption = "--page-script",
     .OffOption = "--no-page-script",
     .Description = "a few lines of script: the page box and the rows field apply on change, j and k move "
                    "the current record, Enter edits it (every action works without it)",
     .Flag = &GridSite::PageScript},
    {.IniKey = "MultiColumnSort",
     .OnOption = "--multi-sort",
     .OffOption = "--single-sort",
     .Description = "the grid sorts by several columns: a caption's \"then by\" buttons add it as the next "
                    "key, each key shows its priority, and the address carries every key",
     .Flag = &GridSite::MultiColumnSort},
    {.IniKey = "UnicodeOrder",
     .OnOption = "--unicode-order",
     .OffOption = "--byte-order",
     .Description = "an SQLite table's whole-table sort orders text as the page sort does (Unicode's "
                    "order: a, A, apple, Banana, accented letters beside their own), as a text file's "
                    "rows are sorted already; PostgreSQL keeps the column's collation",
     .Flag = &GridSite::UnicodeOrder},
    {.IniKey = "AllRowsDownloads",
     .OnOption = "--all-rows-downloads",
     .OffOption = "--page-downloads",
     .Description = "the save box asks for the page shown or all rows; all rows is the whole result in "
                    "the grid's order, read and sent as it is written",
     .Flag = &GridSite::AllRowsDownloads},
    {.IniKey = "Filters",
     .OnOption = "--filters",
     .OffOption = "--no-filters",
     .Description = "a row of filter boxes under the captions and a search box; the table shows only the "
                    "records they let through, and the page count counts those",
     .Flag = &GridSite::Filters},
    {.IniKey = "TotalsOfResult",
     .OnOption = "--totals-of-result",
     .OffOption = "--page-totals",
     .Description = "the sum and average rows add up every record of the (filtered) table, numeric "
                    "columns only and not key columns, instead of the page's rows",
     .Flag = &GridSite::TotalsOfResult},
    {.IniKey = "AccessiblePages",
     .OnOption = "--accessible",
     .OffOption = "--no-accessible",
     .Description = "pages in standards mode with their language, captions as column headers with their sort, "
                    "a text for every image and a name for every control, the error box read aloud, a visible "
                    "focus and a link that skips to the first record",
     .Flag = &GridSite::AccessiblePages},
    {.IniKey = "PhoneLayout",
     .OnOption = "--phone-layout",
     .OffOption = "--no-phone-layout",
     .Description = "a viewport for phones: the grid table scrolls sideways with its captions and record "
                    "buttons in view, the toolbars wrap, buttons and text grow on a narrow screen",
     .Flag = &GridSite::PhoneLayout},
};

// Turns the text of a number option or INI value into an int within the entry's Min and Max. Name
// goes into the error message alone, so TakeOption passes the option as typed and ReadIni the key.
// Text that is no number, a number with something after it, and a number out of range all end in
// the same SiteError.
int Number(const std::string& Name, const std::string& Text, const HostDefault& Entry) {
    try {
        std::size_t used = 0;
        // Parsed as long and narrowed to int after the range check, so a large value is refused
        // and not cut down to one that happens to fit. std::stol throws when the text holds no
        // digits or the number exceeds long; the empty handler below lets both cases fall through
        // to the SiteError.
        const long n = std::stol(Text, &used);
        // std::stol stops at the first character it cannot use, so "50x" gives 50 with used at 2;
        // comparing used with the text's length of 3 refuses it. Leading blanks and a plus sign
        // are accepted, because std::stol consumes them.
        if (used == Text.size() && n >= Entry.Min && n <= Entry.Max) return static_cast<int>(n);
    } catch (const std::exception&) {
    }
    // For MaxPageOptions given as "abc" on the command line this reads: --page-options needs a
    // number from 0 to 100000, not "abc".
    throw SiteError(Name + " needs a number from " + std::to_string(Entry.Min) + " to " + std::to_string(Entry.Max) +
                    ", not \"" + Text + "\"");
}

// Text from column Indent on, broken at blanks before column Width.
std::string Wrapped(const std::string& Text, std::size_t Indent, std::size_t Width) {
    // The caller has already filled the line up to Indent, so the first word is written without
    // padding. The result ends with one line break, also when Text is empty.
    std::string out;
    // The column the next character will take, counted in bytes; it equals Indent exactly while
    // the current line has no word yet.
    std::size_t column = Indent;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find(' ', start);
        if (end == std::string::npos) end = Text.size();
        const std::string word = Text.substr(start, end - start);
        // The 1 is the blank before the word. With Width 94, a ten-letter word at column 83 ends
        // at 94 and stays, while at column 84 it moves to the next line. The first test keeps a
        // word longer than the whole line from breaking again and again: it is written whole, past
        // Width.
        if (column > Indent && column + 1 + word.size() > Width) {
            // The line break takes the place of the blank between the two words, so no line ends
            // in a blank because of it.
            out += "\n" + std::string(Indent, ' ');
            column = Indent;
        } else if (column > Indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        // Steps over the blank. After the last word start lies past the end of Text, which ends
        // the loop.
        start = end + 1;
    }
    return out + "\n";
}

// "  OPTION" padded to the description's column, or on a line of its own when longer.
std::string OptionColumn(const std::string& Option) {
    // Must equal the Indent that HostDefaultsUsage passes to Wrapped, or the first line of a
    // description would not line up with those after it.
    constexpr std::size_t kColumn = 22;
    const std::string lead = "  " + Option;
    // Strictly less, so that at least one blank separates option and description. "--classic
    // (Classic=true)" makes a lead of 26 characters, so its description starts on the next line,
    // after 22 blanks.
    return lead.size() < kColumn ? lead + std::string(kColumn - lead.size(), ' ')
                                 : lead + "\n" + std::string(kColumn, ' ');
}

}  // namespace

// A view of the static table, valid as long as the program runs. An entry's position in it is also
// its index in FChosen.
std::span<const HostDefault> HostDefaults() {
    return kHostDefaults;
}

// One slot for each entry of the table, all empty at first. An empty slot means that nothing was
// chosen, which ApplyTo treats differently from a slot holding 0, a default chosen off.
HostDefaultChoices::HostDefaultChoices() : FChosen(HostDefaults().size()) {}

// Returns false for an option that is not in the table, leaving it to the caller. Value is called
// after a number option has matched, and not for a switch, so a switch takes no argument. An
// option given twice keeps the later choice; a bad number raises SiteError.
bool HostDefaultChoices::TakeOption(const std::string& Option, const std::function<std::string()>& Value) {
    if (Option == "--classic") {
        // Just noted here, leaving FChosen alone; ApplyTo combines the two, which is why the order
        // of the options does not matter.
        FClassic = true;
        return true;
    }
    for (std::size_t i = 0; i < HostDefaults().size(); ++i) {
        const HostDefault& entry = HostDefaults()[i];
        // Flag is tested first because a number entry has a null OffOption, which must not be
        // compared with a string.
        if (entry.Flag && (Option == entry.OnOption || Option == entry.OffOption)) {
            // Stores 1 for the on option and 0 for the off option; both fill the slot, so an
            // explicit on survives the classic switch.
            FChosen[i] = Option == entry.OnOption;
            return true;
        }
        if (entry.Number && Option == entry.OnOption) {
            FChosen[i] = Number(Option, Value(), entry);
            return true;
        }
    }
    return false;
}

void HostDefaultChoices::ReadIni(const TIniFile& Ini, const std::string& Section) {
    // Assigned whether or not the key is there: a missing Classic reads as empty text, which is
    // false. A call made after TakeOption has seen --classic therefore clears it.
    FClassic = ParseIniBool(Ini.ReadString(Section, "Classic", ""), "Classic");
    for (std::size_t i = 0; i < HostDefaults().size(); ++i) {
        const HostDefault& entry = HostDefaults()[i];
        // A missing key keeps the slot as it is, including a choice made earlier by an option; a
        // key that is there replaces it.
        if (!Ini.ValueExists(Section, entry.IniKey)) continue;
        const std::string value = Ini.ReadString(Section, entry.IniKey, "");
        // An empty value means different things here: "KeepSort=" turns the switch off, since
        // ParseIniBool reads empty text as false, while "MaxPageOptions=" chooses nothing and
        // leaves the slot unchanged.
        if (entry.Flag)
            FChosen[i] = ParseIniBool(value, entry.IniKey);
        else if (!value.empty())
            FChosen[i] = Number(entry.IniKey, value, entry);
    }
}

// An explicit choice wins, then the classic switch, and otherwise the field keeps what Site
// already holds. With --classic and --page-options 20, MaxPageOptions becomes 20 in either order;
// with --classic alone it becomes 0; with neither it stays as it was. Call this after the options
// and INI keys have been read, since later choices do not reach Site.
void HostDefaultChoices::ApplyTo(GridSite& Site) const {
    for (std::size_t i = 0; i < HostDefaults().size(); ++i) {
        const HostDefault& entry = HostDefaults()[i];
        if (!FChosen[i] && !FClassic) continue;
        const int value = FChosen[i] ? *FChosen[i] : entry.Off;
        // Flag and Number are pointers to members of GridSite, and an entry sets one of them. The
        // int holds either kind of value, so a switch is turned back into a bool here.
        if (entry.Flag)
            Site.*entry.Flag = value != 0;
        else
            Site.*entry.Number = value;
    }
}

// Builds the help text from the same table that TakeOption and ReadIni search, so a new entry
// appears here without further work.
std::string HostDefaultsUsage() {
    std::string usage =
        "\nHost defaults, beyond the grid's own behaviour: each is on unless turned off, and its\n"
        "option or INI key sets it whether it comes before or after the classic switch.\n";
    usage += OptionColumn("--classic (Classic=true)") +
             Wrapped("every host default off: the grid's own markup, form protocol and page flow", 22, 94);
    // A fresh GridSite supplies the default numbers, so the help follows the initializers in the
    // struct: MaxPageOptions is shown with "(default 50, off 0)".
    const GridSite defaults;
    for (const HostDefault& entry : HostDefaults()) {
        std::string options;
        std::string text = entry.Description;
        if (entry.Flag) {
            options = std::string(entry.OnOption) + ", " + entry.OffOption + " (" + entry.IniKey + "=true|false)";
        } else {
            options = std::string(entry.OnOption) + " N (" + entry.IniKey + "=N)";
            text += " (default " + std::to_string(defaults.*entry.Number) + ", off " + std::to_string(entry.Off) + ")";
        }
        usage += OptionColumn(options) + Wrapped(text, 22, 94);
    }
    return usage;
}

// Letter case does not matter, but blanks are not trimmed here, so " true" is refused. Empty text
// counts as false, which ReadIni relies on for a missing Classic key. Key serves the error message
// alone.
bool ParseIniBool(const std::string& Value, const std::string& Key) {
    std::string v;
    // Lowers A to Z by hand, so the result does not depend on the locale; other bytes pass
    // unchanged and then match none of the words.
    for (char c : Value) v += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v.empty() || v == "0" || v == "false" || v == "no" || v == "off") return false;
    // Quotes Value as it was written, not the lowered copy, so that the user can find it in the
    // file.
    throw SiteError(Key + " must be true or false, not \"" + Value + "\"");
}

}  // namespace vx::host
