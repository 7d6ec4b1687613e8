// The grid's table of value properties and the lists of its other fields.
#include "vxgrid/model/GridProperties.h"

#include <string>

#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

namespace {

// A value other than V, of each type the table holds.
void ChangeValue(bool& V) {
    // Every ChangeValue overload has to stand above the Property templates: for a bool, an int or
    // a std::string, argument-dependent lookup adds nothing from this namespace, so an overload
    // declared further down would not be found when a row is instantiated.
    V = !V;
}
void ChangeValue(int& V) {
    // A 7 becomes 8 and every other number becomes 7, so 0 gives 7 and 8 gives 7. With no
    // arithmetic on the old value, even the largest int cannot overflow.
    V = V == 7 ? 8 : 7;
}
void ChangeValue(char& V) {
    // A semicolon turns into a comma and every other character, the null character included, into
    // a semicolon.
    V = V == ';' ? ',' : ';';
}
void ChangeValue(std::string& V) {
    // The text grows by one character, so it differs from the old one whatever it held; an empty
    // text becomes "+".
    V += "+";
}
void ChangeValue(std::map<int, std::string>& V) {
    // The size is taken before operator[] may insert an entry. An empty map gains key 0 with "+";
    // a map holding only key 1 with "a" has size 1, so that entry becomes "a+". Whether the key
    // was there or not, the map no longer equals its old content.
    V[static_cast<int>(V.size())] += "+";
}
void ChangeValue(TTextCodec& V) {
    // The choice goes by Name() because SameValue below compares codecs by name alone: a change
    // that left the name as it was would not count as one.
    V = V.Name() == "UTF-8" ? TTextCodec("windows-1252") : TTextCodec();
}
// Enumerations need this template because a non-const int& cannot bind to an enum variable. The
// constraint keeps other types out, so a property of a type with no overload here stops the build
// instead of being changed in some unsuitable way.
template <class E>
requires std::is_enum_v<E>
void ChangeValue(E& V) {
    // It works on the underlying number, so no enumerator has to be named: 0 becomes 1, while 1, 2
    // and the rest become 0.
    V = static_cast<E>(static_cast<int>(V) == 0 ? 1 : 0);
}

// Serves every type that has its own ==; for the map of texts that means equal keys and equal
// texts.
template <class T>
bool SameValue(const T& A, const T& B) {
    return A == B;
}
// Where both fit equally well, overload resolution prefers this plain function to the template
// above, so a codec property needs no == of its own.
bool SameValue(const TTextCodec& A, const TTextCodec& B) {
    return A.Name() == B.Name();
}

// The member pointer is a template argument, so each property gets its own instantiation and the
// lambdas need no capture. Only a lambda without captures converts to the plain function pointers
// of TGridProperty. Name is kept as a pointer, not copied, so it must outlive the table; the
// macros pass string literals.
template <auto Member>
TGridProperty Property(const char* Name, bool Configured) {
    // Copy assigns the field itself and calls no setter, so whatever a setter would do besides
    // storing the value does not happen here.
    return {Name, Configured, [](TVXHTMLGrid& To, const TVXHTMLGrid& From) { To.*Member = From.*Member; },
            [](const TVXHTMLGrid& A, const TVXHTMLGrid& B) { return SameValue(A.*Member, B.*Member); },
            [](TVXHTMLGrid& Grid) { ChangeValue(Grid.*Member); }};
}

// A member of one of the grid's state parts (GridState.h).
template <auto Part, auto Member>
TGridProperty Property(const char* Name, bool Configured) {
    // Goes through two member pointers, first to the part and then to its member: the row for
    // Looks and BorderWidth reaches FLooks.BorderWidth. The part is never assigned as a whole,
    // which lets TextSum keep the target's value while TextPage beside it in FTexts is copied. The
    // row is named "BorderWidth" without its part, so names must be unique across the parts and
    // the grid's own fields.
    return {Name, Configured,
            [](TVXHTMLGrid& To, const TVXHTMLGrid& From) { (To.*Part).*Member = (From.*Part).*Member; },
            [](const TVXHTMLGrid& A, const TVXHTMLGrid& B) { return SameValue((A.*Part).*Member, (B.*Part).*Member); },
            [](TVXHTMLGrid& Grid) { ChangeValue((Grid.*Part).*Member); }};
}

}  // namespace

// A property is one row: its name (the field is "F" + name) and whether the configuration file
// has a key of that name.
#define VX_GRID_PROPERTY(Name, Configured) Property<&TVXHTMLGrid::F##Name>(#Name, Configured)
// A member of a part of the grid's state: the part Texts is the field FTexts of type TGridTexts.
#define VX_GRID_PART(Part, Name, Configured) Property<&TVXHTMLGrid::F##Part, &TGrid##Part::Name>(#Name, Configured)

// The macros name the fields inside this function, so access to them is checked here and not in
// the Property templates.
std::span<const TGridProperty> GridProperties() {
    // Static, because the returned span only points at the array, which has to outlive the call.
    static const TGridProperty properties[] = {
        VX_GRID_PROPERTY(DoMadeSA, true),
        VX_GRID_PROPERTY(DoMadeSum, true),
        VX_GRID_PROPERTY(DateFormat, true),
        VX_GRID_PROPERTY(TimeFormat, true),
        VX_GRID_PROPERTY(DateTimeFormat, true),
        VX_GRID_PROPERTY(Row, false),
        VX_GRID_PROPERTY(RowsPerPage, true),
        VX_GRID_PROPERTY(Page, false),
        VX_GRID_PROPERTY(Col, false),
        VX_GRID_PROPERTY(HeightPercent, true),
        VX_GRID_PROPERTY(WidthPercent, true),
        VX_GRID_PROPERTY(Height, true),
        VX_GRID_PROPERTY(Width, true),
        VX_GRID_PROPERTY(FixedRows, true),
        VX_GRID_PROPERTY(FixedCols, true),
        VX_GRID_PROPERTY(ImagesURL, true),
        VX_GRID_PART(Looks, Background, true),
        VX_GRID_PROPERTY(ShowTopToolBar, true),
        VX_GRID_PROPERTY(ShowBottomToolBar, true),
        VX_GRID_PROPERTY(ShowVerticalToolbar, true),
        VX_GRID_PROPERTY(Header, true),
        VX_GRID_PROPERTY(CSSUnits, true),
        VX_GRID_PROPERTY(WordWrap, true),
        VX_GRID_PROPERTY(TextIndent, true),
        VX_GRID_PROPERTY(ShowGlyphs, true),
        VX_GRID_PROPERTY(ShowSelectors, true),
        VX_GRID_PROPERTY(Selectable, true),
        VX_GRID_PART(Looks, BorderColor, true),
        VX_GRID_PART(Looks, BorderWidth, true),
        VX_GRID_PROPERTY(ShowRowNumber, true),
        VX_GRID_PROPERTY(EscapeValues, false),
        VX_GRID_PART(Texts, TextPage, true),
        VX_GRID_PART(Texts, TextOf, true),
        VX_GRID_PART(Texts, TextRows, true),
        VX_GRID_PART(Texts, TextSaveAs, true),
        VX_GRID_PART(Texts, TextNumber, true),
        VX_GRID_PART(Texts, TextUpdateError, true),
        VX_GRID_PART(Looks, ToolbarFontStyle, true),
        VX_GRID_PROPERTY(TotalRowCount, false),
        VX_GRID_PART(Looks, ToolbarHAlign, true),
        VX_GRID_PART(Looks, ToolbarColor, true),
        VX_GRID_PART(Looks, ToolbarVAlign, true),
        VX_GRID_PART(Looks, CalcRowColor, true),
        VX_GRID_PART(Looks, CurrentRowColor, true),
        VX_GRID_PART(Looks, OddRowColor, true),
        VX_GRID_PART(Looks, EvenRowColor, true),
        VX_GRID_PART(Looks, OddColColor, true),
        VX_GRID_PART(Looks, EvenColColor, true),
        VX_GRID_PART(Looks, HeaderHAlign, true),
        VX_GRID_PART(Looks, HeaderColor, true),
        VX_GRID_PART(Looks, HeaderFontStyle, true),
        VX_GRID_PART(Looks, HeaderVAlign, true),
        VX_GRID_PROPERTY(SaveAsType, false),
        VX_GRID_PROPERTY(QueryString, false),
        VX_GRID_PROPERTY(FileName, false),
        VX_GRID_PROPERTY(GlobalSorting, true),
        VX_GRID_PROPERTY(KeepSort, false),
        VX_GRID_PROPERTY(SortFromFirstPage, false),
        VX_GRID_PROPERTY(KeysetPaging, false),
        VX_GRID_PROPERTY(EstimatedCounts, false),
        VX_GRID_PROPERTY(TextAbout, false),
        VX_GRID_PROPERTY(ReadableValues, false),
        VX_GRID_PROPERTY(DisplayLocale, false),
        VX_GRID_PROPERTY(TextNoRecords, false),
        VX_GRID_PROPERTY(MultiColumnSort, false),
        VX_GRID_PROPERTY(FilterRow, false),
        VX_GRID_PROPERTY(FilterTexts, false),
        VX_GRID_PROPERTY(SearchText, false),
        VX_GRID_PROPERTY(TotalsOfResult, false),
        VX_GRID_PROPERTY(TodaysFormats, false),
        VX_GRID_PROPERTY(CsvByteOrderMark, false),
        VX_GRID_PROPERTY(SaveRowsChoice, false),
        VX_GRID_PROPERTY(MaxDownloadRows, false),
        VX_GRID_PROPERTY(AddressableViews, false),
        VX_GRID_PROPERTY(MaxPageOptions, false),
        VX_GRID_PROPERTY(FileSeparator, false),
        VX_GRID_PROPERTY(TextEncoding, false),
        VX_GRID_PROPERTY(FileCodec, false),
        VX_GRID_PROPERTY(DetectTypes, false),
        VX_GRID_PROPERTY(ProtectRecords, false),
        VX_GRID_PROPERTY(ReadAfterEdit, false),
        VX_GRID_PROPERTY(EnterSaves, false),
        VX_GRID_PROPERTY(LinkNewRecords, false),
        VX_GRID_PROPERTY(PlainErrorBox, false),
        VX_GRID_PROPERTY(EditLockName, false),
        VX_GRID_PROPERTY(MaxRows, true),
        VX_GRID_PROPERTY(ShowMemos, true),
        VX_GRID_PROPERTY(ShowBlobs, true),
        VX_GRID_PROPERTY(CacheBitmaps, true),
        VX_GRID_PROPERTY(UseControlStyles, true),
        VX_GRID_PROPERTY(UpdatByEnter, true),
        VX_GRID_PROPERTY(RecNo, false),
        VX_GRID_PROPERTY(SmallToolbar, true),
        VX_GRID_PROPERTY(EditStyle, true),
        VX_GRID_PART(Texts, AltFirstPage, true),
        VX_GRID_PART(Texts, AltPreviousPage, true),
        VX_GRID_PART(Texts, AltNextPage, true),
        VX_GRID_PART(Texts, AltLastPage, true),
        VX_GRID_PART(Texts, AltOK, true),
        VX_GRID_PART(Texts, AltSave, true),
        VX_GRID_PART(Texts, AltPrint, true),
        VX_GRID_PART(Texts, AltSelectColumns, true),
        VX_GRID_PART(Texts, AltShowAllColumns, true),
        VX_GRID_PART(Texts, AltShowSelectedColumns, true),
        VX_GRID_PART(Texts, AltSortAscending, true),
        VX_GRID_PART(Texts, AltSortDescending, true),
        VX_GRID_PART(Texts, AltCurrentRecord, true),
        VX_GRID_PART(Texts, AltGotoRecord, true),
        VX_GRID_PART(Texts, AltClearSorting, true),
        VX_GRID_PART(Texts, AltSum, true),
        VX_GRID_PART(Texts, AltSA, true),
        VX_GRID_PART(Texts, AltGraph, true),
        VX_GRID_PART(Texts, AltUpdate, true),
        VX_GRID_PART(Texts, AltCancelUpdate, true),
        VX_GRID_PART(Texts, AltAddRecord, true),
        VX_GRID_PART(Texts, AltDeleteRecord, true),
        VX_GRID_PART(Texts, AltHideSortGlyphs, true),
        VX_GRID_PART(Texts, AltShowSortGlyphs, true),
        VX_GRID_PART(Access, AccessibleMarkup, false),
        VX_GRID_PART(Access, PhoneLayout, false),
        VX_GRID_PART(Access, TextYes, false),
        VX_GRID_PART(Access, TextNo, false),
        VX_GRID_PART(Access, TextSkipToRecords, false),
        VX_GRID_PART(Access, TextSortedBy, false),
        VX_GRID_PART(Access, TextAscending, false),
        VX_GRID_PART(Access, TextDescending, false),
        VX_GRID_PART(Access, TextCaptionPage, false),
        VX_GRID_PART(Access, TextCaptionOf, false),
        VX_GRID_PART(Access, TextCaptionNoRecords, false),
        VX_GRID_PART(Access, TextPageCount, false),
        VX_GRID_PART(Access, TextRowsPerPage, false),
        VX_GRID_PART(Access, TextGoToPage, false),
        VX_GRID_PART(Access, TextSaveKind, false),
        VX_GRID_PART(Access, TextShowColumn, false),
        VX_GRID_PART(Access, TextErrorBox, false),
    };
    // The span takes its length from the array, so a new row needs no count changed elsewhere.
    return properties;
}

#undef VX_GRID_PROPERTY
#undef VX_GRID_PART

std::span<const char* const> GridFieldsCopiedByHand() {
    // These are bare strings: renaming a field breaks the build at its row in the table above, but
    // here the old name would stay unnoticed.
    static const char* const fields[] = {"Dataset",  "CSS",     "MasterGrid", "MaxCols",     "RowCount",
                                         "ColCount", "Columns", "Matrix",     "ToolbarFont", "HeaderFont"};
    return fields;
}

std::span<const char* const> GridFieldsNotCopied() {
    // A name belongs in just one of the table and the two lists. Related fields may be split
    // between them: EditLockName is a table row and gets copied, while EditGeneration stays with
    // its grid. Members of a part are listed by their own names, as TextSum is, and the part's
    // name, Texts, does not appear.
    static const char* const fields[] = {
        // The texts and the detail link each grid keeps.
        "TextSum",
        "TextAverage",
        "TextConfirmDelete",
        "DetailGrid",
        // Each grid's rows (the shape makes them) and its own HTML list and build state.
        "Rows",
        "HTML",
        "HTMLPending",
        "HTMLText",
        "HTMLEntryEnds",
        // The keys of one request's keyset paging and of the order given to the dataset before a read.
        "PageKeys",
        "PostedKeys",
        "CountEstimated",
        "PresortedKey",
        "HTMLSplitTo",
        "BuildingHTML",
        "CaptionMemo",
        // The state of one request.
        "ShowErrorBox",
        "NewRecordUpdate",
        "AddingRecord",
        "SortButtonsAllowed",
        "GUID",
        "EditGeneration",
        "EditGenerationRead",
        "PostedEditGeneration",
        "LastUpdateError",
        "AddToken",
        "PostedAddToken",
        "RowsPerPageNote",
        // The rows of this request's download and the source its host opened for it.
        "SaveAllRows",
        "DownloadSource",
        "NewRecordLinkFields",
        "SortingDataset",
        // The FileName source's table: each grid binds or opens its own for its FileName.
        "TextBound",
        "TextSource",
        "OwnTextTable",
        "FilterError",
        "TextTotals",
        "TextRecords",
    };
    return fields;
}

}  // namespace vx
