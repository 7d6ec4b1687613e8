// The grid's table of properties and the lists of its other fields.
#include "vxgrid/grid/GridProperties.h"

#include <string>
#include <utility>

#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

namespace {

// A value other than V, of each type the table holds.
void ChangeValue(bool& V) {
    V = !V;
}
void ChangeValue(int& V) {
    V = V == 7 ? 8 : 7;
}
void ChangeValue(char& V) {
    V = V == ';' ? ',' : ';';
}
void ChangeValue(std::string& V) {
    V += "+";
}
void ChangeValue(std::map<int, std::string>& V) {
    V[static_cast<int>(V.size())] += "+";
}
void ChangeValue(TTextCodec& V) {
    V = V.Name() == "UTF-8" ? TTextCodec("windows-1252") : TTextCodec();
}
template <class E>
requires std::is_enum_v<E>
void ChangeValue(E& V) {
    V = static_cast<E>(static_cast<int>(V) == 0 ? 1 : 0);
}

template <class T>
bool SameValue(const T& A, const T& B) {
    return A == B;
}
bool SameValue(const TTextCodec& A, const TTextCodec& B) {
    return A.Name() == B.Name();
}

template <auto Member>
TGridProperty Property(const char* Name, TConfigKey<TVXHTMLGrid> Key = {}) {
    return {Name,
            TAssignMode::Value,
            [](TVXHTMLGrid& To, const TVXHTMLGrid& From) { To.*Member = From.*Member; },
            [](const TVXHTMLGrid& A, const TVXHTMLGrid& B) { return SameValue(A.*Member, B.*Member); },
            [](TVXHTMLGrid& Grid) { ChangeValue(Grid.*Member); },
            std::move(Key)};
}

// A member of one of the grid's state parts (GridState.h).
template <auto Part, auto Member>
TGridProperty Property(const char* Name, TConfigKey<TVXHTMLGrid> Key = {}) {
    return {Name,
            TAssignMode::Value,
            [](TVXHTMLGrid& To, const TVXHTMLGrid& From) { (To.*Part).*Member = (From.*Part).*Member; },
            [](const TVXHTMLGrid& A, const TVXHTMLGrid& B) { return SameValue((A.*Part).*Member, (B.*Part).*Member); },
            [](TVXHTMLGrid& Grid) { ChangeValue((Grid.*Part).*Member); },
            std::move(Key)};
}

// A field the file holds that Assign copies by hand or leaves to each grid.
TGridProperty Held(TAssignMode Mode, const char* Name, TConfigKey<TVXHTMLGrid> Key) {
    return {Name, Mode, nullptr, nullptr, nullptr, std::move(Key)};
}

TGridProperty ReadBefore(const char* Key, TGridProperty Property) {
    Property.ReadBefore = Key;
    return Property;
}

using namespace keys;

}  // namespace

// A property is one row: its name (the field is "F" + name) and, when the configuration file
// holds it, the key's encoding (a maker of ConfigKeys.h and what it takes before the getter and
// the setter, which are Name and SetName).
#define VX_GRID_KEY(Name, Kind, ...) \
    Kind<TVXHTMLGrid>(#Name, __VA_ARGS__ __VA_OPT__(, ) & TVXHTMLGrid::Name, &TVXHTMLGrid::Set##Name)
#define VX_GRID_PROPERTY(Name) Property<&TVXHTMLGrid::F##Name>(#Name)
#define VX_GRID_KEYED(Name, Kind, ...) Property<&TVXHTMLGrid::F##Name>(#Name, VX_GRID_KEY(Name, Kind, __VA_ARGS__))
// A member of a part of the grid's state: the part Texts is the field FTexts of type TGridTexts.
#define VX_GRID_PART(Part, Name) Property<&TVXHTMLGrid::F##Part, &TGrid##Part::Name>(#Name)
#define VX_GRID_PART_KEYED(Part, Name, Kind, ...) \
    Property<&TVXHTMLGrid::F##Part, &TGrid##Part::Name>(#Name, VX_GRID_KEY(Name, Kind, __VA_ARGS__))
// A field Assign copies by hand or leaves (Mode), held by a key; a font, read in place.
#define VX_GRID_HELD(Mode, Name, Kind, ...) Held(TAssignMode::Mode, #Name, VX_GRID_KEY(Name, Kind, __VA_ARGS__))
#define VX_GRID_FONT(Name) Held(TAssignMode::ByHand, #Name, Font<TVXHTMLGrid>(#Name, &TVXHTMLGrid::Name))

std::span<const TGridProperty> GridProperties() {
    // ShowRowNumber is read before all others (LoadConfig), as ColCount counts the number column
    // of the grid that was saved; read again after ColCount, it would add a number column to a
    // grid saved without any. MaxCols comes before ColCount, which it limits. Selectable,
    // WordWrap and TextIndent are read before ShowMemos, AltSum before AltSA: the order files
    // have always been read in, which decides whose setter's side effects come first.
    static const TGridProperty properties[] = {
        VX_GRID_KEYED(Header, Text),
        VX_GRID_FONT(HeaderFont),
        VX_GRID_PART_KEYED(Looks, HeaderColor, Colour),
        VX_GRID_PART_KEYED(Looks, HeaderFontStyle, Ordinal, fsSerif),
        VX_GRID_PART_KEYED(Looks, HeaderHAlign, Ordinal, alChar),
        VX_GRID_PART_KEYED(Looks, HeaderVAlign, Ordinal, alBaseline),
        VX_GRID_KEYED(GlobalSorting, Boolean),
        VX_GRID_HELD(ByHand, MaxCols, Count, kConfigMaxColumns),
        VX_GRID_HELD(ByHand, RowCount, Count, kConfigMaxRows),
        VX_GRID_HELD(ByHand, ColCount, Count, kConfigMaxColumns),
        VX_GRID_KEYED(FixedRows, Integer),
        VX_GRID_KEYED(FixedCols, Integer),
        VX_GRID_KEYED(RowsPerPage, Count, kConfigMaxRows),
        VX_GRID_KEYED(Width, Integer),
        VX_GRID_KEYED(WidthPercent, Boolean),
        VX_GRID_KEYED(Height, Integer),
        VX_GRID_KEYED(HeightPercent, Boolean),
        VX_GRID_KEYED(ImagesURL, Text),
        VX_GRID_PART_KEYED(Looks, Background, Colour),
        VX_GRID_PART_KEYED(Looks, BorderColor, Colour),
        VX_GRID_PART_KEYED(Looks, BorderWidth, Integer),
        VX_GRID_PART_KEYED(Looks, ToolbarColor, Colour),
        VX_GRID_FONT(ToolbarFont),
        VX_GRID_PART_KEYED(Looks, ToolbarFontStyle, Ordinal, fsSerif),
        VX_GRID_PART_KEYED(Looks, ToolbarHAlign, Ordinal, alChar),
        VX_GRID_PART_KEYED(Looks, ToolbarVAlign, Ordinal, alBaseline),
        VX_GRID_KEYED(ShowTopToolBar, Boolean),
        VX_GRID_KEYED(ShowBottomToolBar, Boolean),
        VX_GRID_KEYED(ShowVerticalToolbar, Boolean),
        VX_GRID_KEYED(ShowGlyphs, Boolean),
        VX_GRID_KEYED(ShowSelectors, Boolean),
        VX_GRID_KEYED(ShowMemos, Boolean),
        VX_GRID_KEYED(ShowBlobs, Boolean),
        VX_GRID_KEYED(CacheBitmaps, Boolean),
        VX_GRID_KEYED(UseControlStyles, Boolean),
        VX_GRID_KEYED(UpdatByEnter, Boolean),
        ReadBefore("ShowMemos", VX_GRID_KEYED(Selectable, Boolean)),
        ReadBefore("ShowMemos", VX_GRID_KEYED(WordWrap, Boolean)),
        ReadBefore("ShowMemos", VX_GRID_KEYED(TextIndent, Integer)),
        VX_GRID_KEYED(CSSUnits, Ordinal, cuPixels),
        ReadBefore(kReadFirst, VX_GRID_KEYED(ShowRowNumber, Boolean)),
        VX_GRID_PART_KEYED(Texts, TextPage, Text),
        VX_GRID_PART_KEYED(Texts, TextOf, Text),
        VX_GRID_PART_KEYED(Texts, TextRows, Text),
        VX_GRID_PART_KEYED(Texts, TextSaveAs, Text),
        VX_GRID_HELD(Kept, TextAverage, Text),
        VX_GRID_HELD(Kept, TextSum, Text),
        VX_GRID_HELD(Kept, TextConfirmDelete, Text),
        VX_GRID_PART_KEYED(Texts, TextUpdateError, Text),
        VX_GRID_PART_KEYED(Texts, TextNumber, Text),
        VX_GRID_KEYED(MaxRows, Count, kConfigMaxRows),
        VX_GRID_KEYED(SmallToolbar, Boolean),
        VX_GRID_KEYED(DoMadeSA, Boolean),
        VX_GRID_KEYED(DoMadeSum, Boolean),
        VX_GRID_KEYED(DateFormat, ShortText),
        VX_GRID_KEYED(DateTimeFormat, ShortText),
        VX_GRID_KEYED(TimeFormat, ShortText),
        VX_GRID_KEYED(EditStyle, Ordinal, CurrentRow),
        VX_GRID_PART_KEYED(Looks, CalcRowColor, Colour),
        VX_GRID_PART_KEYED(Looks, CurrentRowColor, Colour),
        VX_GRID_PART_KEYED(Looks, EvenRowColor, Colour),
        VX_GRID_PART_KEYED(Looks, OddRowColor, Colour),
        VX_GRID_PART_KEYED(Looks, EvenColColor, Colour),
        VX_GRID_PART_KEYED(Looks, OddColColor, Colour),
        VX_GRID_PART_KEYED(Texts, AltFirstPage, Text),
        VX_GRID_PART_KEYED(Texts, AltPreviousPage, Text),
        VX_GRID_PART_KEYED(Texts, AltNextPage, Text),
        VX_GRID_PART_KEYED(Texts, AltLastPage, Text),
        VX_GRID_PART_KEYED(Texts, AltOK, Text),
        VX_GRID_PART_KEYED(Texts, AltSave, Text),
        VX_GRID_PART_KEYED(Texts, AltPrint, Text),
        VX_GRID_PART_KEYED(Texts, AltSelectColumns, Text),
        VX_GRID_PART_KEYED(Texts, AltShowAllColumns, Text),
        VX_GRID_PART_KEYED(Texts, AltShowSelectedColumns, Text),
        VX_GRID_PART_KEYED(Texts, AltSortAscending, Text),
        VX_GRID_PART_KEYED(Texts, AltSortDescending, Text),
        VX_GRID_PART_KEYED(Texts, AltCurrentRecord, Text),
        VX_GRID_PART_KEYED(Texts, AltGotoRecord, Text),
        VX_GRID_PART_KEYED(Texts, AltClearSorting, Text),
        VX_GRID_PART_KEYED(Texts, AltSA, Text),
        ReadBefore("AltSA", VX_GRID_PART_KEYED(Texts, AltSum, Text)),
        VX_GRID_PART_KEYED(Texts, AltGraph, Text),
        VX_GRID_PART_KEYED(Texts, AltUpdate, Text),
        VX_GRID_PART_KEYED(Texts, AltCancelUpdate, Text),
        VX_GRID_PART_KEYED(Texts, AltAddRecord, Text),
        VX_GRID_PART_KEYED(Texts, AltDeleteRecord, Text),
        VX_GRID_PART_KEYED(Texts, AltHideSortGlyphs, Text),
        VX_GRID_PART_KEYED(Texts, AltShowSortGlyphs, Text),
        // Properties the configuration file does not hold.
        VX_GRID_PROPERTY(Row),
        VX_GRID_PROPERTY(Page),
        VX_GRID_PROPERTY(Col),
        VX_GRID_PROPERTY(EscapeValues),
        VX_GRID_PROPERTY(TotalRowCount),
        VX_GRID_PROPERTY(SaveAsType),
        VX_GRID_PROPERTY(QueryString),
        VX_GRID_PROPERTY(FileName),
        VX_GRID_PROPERTY(KeepSort),
        VX_GRID_PROPERTY(SortFromFirstPage),
        VX_GRID_PROPERTY(KeysetPaging),
        VX_GRID_PROPERTY(EstimatedCounts),
        VX_GRID_PROPERTY(TextAbout),
        VX_GRID_PROPERTY(ReadableValues),
        VX_GRID_PROPERTY(DisplayLocale),
        VX_GRID_PROPERTY(TextNoRecords),
        VX_GRID_PROPERTY(MultiColumnSort),
        VX_GRID_PROPERTY(FilterRow),
        VX_GRID_PROPERTY(FilterTexts),
        VX_GRID_PROPERTY(SearchText),
        VX_GRID_PROPERTY(TotalsOfResult),
        VX_GRID_PROPERTY(TodaysFormats),
        VX_GRID_PROPERTY(CsvByteOrderMark),
        VX_GRID_PROPERTY(SaveRowsChoice),
        VX_GRID_PROPERTY(MaxDownloadRows),
        VX_GRID_PROPERTY(AddressableViews),
        VX_GRID_PROPERTY(MaxPageOptions),
        VX_GRID_PROPERTY(FileSeparator),
        VX_GRID_PROPERTY(TextEncoding),
        VX_GRID_PROPERTY(FileCodec),
        VX_GRID_PROPERTY(DetectTypes),
        VX_GRID_PROPERTY(ProtectRecords),
        VX_GRID_PROPERTY(ReadAfterEdit),
        VX_GRID_PROPERTY(EnterSaves),
        VX_GRID_PROPERTY(LinkNewRecords),
        VX_GRID_PROPERTY(PlainErrorBox),
        VX_GRID_PROPERTY(EditLockName),
        VX_GRID_PROPERTY(RecNo),
        VX_GRID_PART(Access, AccessibleMarkup),
        VX_GRID_PART(Access, PhoneLayout),
        VX_GRID_PART(Access, TextYes),
        VX_GRID_PART(Access, TextNo),
        VX_GRID_PART(Access, TextSkipToRecords),
        VX_GRID_PART(Access, TextSortedBy),
        VX_GRID_PART(Access, TextAscending),
        VX_GRID_PART(Access, TextDescending),
        VX_GRID_PART(Access, TextCaptionPage),
        VX_GRID_PART(Access, TextCaptionOf),
        VX_GRID_PART(Access, TextCaptionNoRecords),
        VX_GRID_PART(Access, TextPageCount),
        VX_GRID_PART(Access, TextRowsPerPage),
        VX_GRID_PART(Access, TextGoToPage),
        VX_GRID_PART(Access, TextSaveKind),
        VX_GRID_PART(Access, TextShowColumn),
        VX_GRID_PART(Access, TextErrorBox),
    };
    return properties;
}

#undef VX_GRID_KEY
#undef VX_GRID_PROPERTY
#undef VX_GRID_KEYED
#undef VX_GRID_PART
#undef VX_GRID_PART_KEYED
#undef VX_GRID_HELD
#undef VX_GRID_FONT

std::span<const char* const> GridFieldsCopiedByHand() {
    static const char* const fields[] = {"Dataset", "CSS", "MasterGrid", "Columns", "Matrix"};
    return fields;
}

std::span<const char* const> GridFieldsNotCopied() {
    static const char* const fields[] = {
        // The detail link each grid keeps.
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
