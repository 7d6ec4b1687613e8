// TVXColumn: one displayed column: its caption, the look of its cells, its data binding and editing.
#pragma once

#include <memory>
#include <string>

#include "vxgrid/model/VXGlyph.h"
#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/FieldType.h"
#include "vxgrid/platform/Font.h"
#include "vxgrid/platform/Persistent.h"
#include "vxgrid/platform/StringList.h"

namespace vx {

class TVXHTMLGrid;
class TVXField;
struct TCaptionFrame;
struct TCaptionPieces;

// A column of the grid. Setting its colour, alignment, size, font or font style writes the same
// value into every cell of the column (matrix rows 0 to RowCount - 1 at index ColNo). A column
// owns its two fonts, its pick and value lists and its glyph.
class TVXColumn : public TPersistent {
public:
    explicit TVXColumn(TVXHTMLGrid* Grid);
    ~TVXColumn() override;
    TVXColumn(const TVXColumn&) = delete;
    TVXColumn& operator=(const TVXColumn&) = delete;

    std::string ClassName() const override { return "TVXColumn"; }
    // Copies the stored values (nothing propagated), the glyph, both fonts and both lists.
    void Assign(const TPersistent* Source) override;

    TVXHTMLGrid* Grid() const { return FGrid; }

    // Caption text; default "".
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }
    // Owned; Arial, black, 8 pt.
    TFont* CaptionFont() const { return FCaptionFont.get(); }
    // Copies the given font into CaptionFont.
    void SetCaptionFont(const TFont* Value);
    // Default fsSanSerif.
    TFontStyle CaptionFontStyle() const { return FCaptionFontStyle; }
    void SetCaptionFontStyle(TFontStyle Value) { FCaptionFontStyle = Value; }
    // Default alLeft.
    HAlignment CaptionHAlign() const { return FCaptionHAlign; }
    void SetCaptionHAlign(HAlignment Value) { FCaptionHAlign = Value; }
    // Default alMiddle.
    VAlignment CaptionVAlign() const { return FCaptionVAlign; }
    void SetCaptionVAlign(VAlignment Value) { FCaptionVAlign = Value; }
    // Default -1 (not set).
    int CaptionWidth() const { return FCaptionWidth; }
    void SetCaptionWidth(int Value) { FCaptionWidth = Value; }
    // Default -1 (not set).
    int CaptionHeight() const { return FCaptionHeight; }
    void SetCaptionHeight(int Value) { FCaptionHeight = Value; }

    // Cell look, propagated to the column's cells.
    // Default alMiddle.
    VAlignment VAlign() const { return FVAlign; }
    void SetVAlign(VAlignment Value);
    // Default alLeft.
    HAlignment HAlign() const { return FHAlign; }
    void SetHAlign(HAlignment Value);
    // Pixels; default -1 (not set).
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    // Pixels; default -1 (not set).
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Default clNone; also the flat caption colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // Owned; any change of it reaches every cell of the column.
    TFont* Font() const { return FFont.get(); }
    // Copies Value into Font, then Font into the font of every cell of the column.
    void SetFont(const TFont* Value);
    // The change notification of Font.
    void OnFontChange(TFont* Sender);
    // Default fsSanSerif.
    TFontStyle FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyle Value);

    // The sort buttons; owned.
    TVXGlyph* Glyph() const { return FGlyph.get(); }
    // Puts Value (not nil) in place of the glyph and hands the replaced glyph back to the caller.
    std::unique_ptr<TVXGlyph> SetGlyph(std::unique_ptr<TVXGlyph> Value);

    // Kept with the column in the configuration file; default "".
    const std::string& CSS() const { return FCSS; }
    void SetCSS(const std::string& Value) { FCSS = Value; }
    // The caption's own markup; when not empty it replaces the generated caption. Default "".
    const std::string& HTML() const { return FHTML; }
    void SetHTML(const std::string& Value) { FHTML = Value; }
    // Name of the data-source field shown; default "".
    const std::string& FieldName() const { return FFieldName; }
    // Ignored while the grid's dataset is open.
    void SetFieldName(const std::string& Value);
    // Stores the name without that check (the dataset reader binds columns to an open dataset).
    void StoreFieldName(const std::string& Value) { FFieldName = Value; }
    // Index of that field in the data source; default -1.
    int FieldIndex() const { return FFieldIndex; }
    void SetFieldIndex(int Value) { FFieldIndex = Value; }
    // The field cannot be changed; default false.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Index in the grid's column list and in each matrix row; -1 until the grid places the column.
    int ColNo() const { return FColNo; }
    // Moves the column, with its cells, to index Value and renumbers every column.
    void SetColNo(int Value);
    // Stores ColNo without moving anything (the grid's own bookkeeping).
    void StoreColNo(int Value) { FColNo = Value; }
    // Base colour of the bevelled caption; default 0x00C8D0D4.
    TColor CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(TColor Value) { FCaptionColor = Value; }
    // Draw the sort buttons; default the grid's ShowGlyphs.
    bool ShowGlyph() const { return FShowGlyph; }
    void SetShowGlyph(bool Value) { FShowGlyph = Value; }
    // Wrap caption and cell text; default the grid's WordWrap.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    // Default soNone. Setting a direction sorts the grid by this column and unsorts the others.
    TSortOrder SortOrder() const { return FSortOrder; }
    void SetSortOrder(TSortOrder Value);
    // Stores the order without sorting (the sort itself records its result this way).
    void StoreSortOrder(TSortOrder Value) { FSortOrder = Value; }
    // With the grid's MultiColumnSort: the column's place among the sort keys (1 is the primary
    // key), 0 when it has none; it stays with the column when columns move or are added.
    int SortPriority() const { return FSortPriority; }
    void SetSortPriority(int Value) { FSortPriority = Value; }
    // Default true.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    // Drop-down texts of an edit cell; owned.
    TStringList* PickList() const { return FPickList.get(); }
    // Replaces the lines with copies of Value's lines.
    void SetPickList(const TStringList* Value);
    // The value belonging to each PickList entry; owned.
    TStringList* ValueList() const { return FValueList.get(); }
    void SetValueList(const TStringList* Value);
    // Default false.
    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool Value) { FEditMode = Value; }
    // Default ftString.
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    // Default 255.
    int DataSize() const { return FDataSize; }
    void SetDataSize(int Value) { FDataSize = Value; }
    // Column-selection check box in the caption; default the grid's ShowSelectors.
    bool ShowSelector() const { return FShowSelector; }
    // Stores false while Selectable is false.
    void SetShowSelector(bool Value);
    // The user may hide the column; default the grid's Selectable.
    bool Selectable() const { return FSelectable; }
    // False also turns ShowSelector off.
    void SetSelectable(bool Value);
    // Default false.
    bool ShowCurrent() const { return FShowCurrent; }
    void SetShowCurrent(bool Value) { FShowCurrent = Value; }
    // Record-button markup of the row-number cell, kept by the cell renderer; default "".
    const std::string& MarkerHTML() const { return FMarkerHTML; }
    void SetMarkerHTML(const std::string& Value) { FMarkerHTML = Value; }
    // Default false.
    bool LimitToPickList() const { return FLimitToPickList; }
    void SetLimitToPickList(bool Value) { FLimitToPickList = Value; }
    // Default ".".
    const std::string& AlignmentChar() const { return FAlignmentChar; }
    void SetAlignmentChar(const std::string& Value) { FAlignmentChar = Value; }

    // The cell of this column in matrix row Index (the grid's Cells[Index, ColNo]); EListError outside.
    TVXField* GetItems(int Index) const;
    TVXField* Items(int Index) const { return GetItems(Index); }
    // Puts Field in place of that cell and hands the replaced cell back to the caller.
    std::unique_ptr<TVXField> SetItems(int Index, std::unique_ptr<TVXField> Field);

    // ---- rendering (vxgrid/render) ----
    // The caption cell with its HTML and the grid's event applied.
    std::string GetHTML();
    // What one caption leaves off whatever the column's own switches say (the header row's first
    // caption: no selection box, and no sort buttons where it sorts nothing).
    struct CaptionOff {
        bool Selector = false;
        bool Glyph = false;
    };
    std::string GetHTML(const CaptionOff& Off);
    // The bevelled caption cell showing Caption.
    std::string Build(const std::string& Caption, bool Flat, bool AsCell);
    // The same cell appended to Out.
    void AppendBuilt(std::string& Out, const std::string& Caption, bool Flat, bool AsCell);
    // What a caption shows besides its text: the column's own ShowGlyph, ShowSelector,
    // ShowCurrent and MarkerHTML for its caption; a fixed cell drawn as a caption passes its own
    // (no sort buttons, no selection box, its record button) and leaves the column's as they are.
    struct CaptionLook {
        bool Glyph = false;
        bool Selector = false;
        bool Current = false;
        const std::string* Marker = nullptr;  // the record button's markup, shown with Current
    };
    void AppendBuilt(std::string& Out, const std::string& Caption, bool Flat, bool AsCell, const CaptionLook& Look);

private:
    // Calls Fn for every cell of the column, rows 0 to RowCount - 1.
    template <class Fn>
    void ForEachCell(Fn fn);

    TVXHTMLGrid* FGrid;
    std::string FCaption;
    std::unique_ptr<TFont> FCaptionFont;
    TFontStyle FCaptionFontStyle = fsSanSerif;
    HAlignment FCaptionHAlign = alLeft;
    VAlignment FCaptionVAlign = alMiddle;
    int FCaptionWidth = -1;
    int FCaptionHeight = -1;
    VAlignment FVAlign = alMiddle;
    HAlignment FHAlign = alLeft;
    int FWidth = -1;
    int FHeight = -1;
    TColor FColor = clNone;
    std::unique_ptr<TFont> FFont;
    TFontStyle FFontStyle = fsSanSerif;
    std::unique_ptr<TVXGlyph> FGlyph;
    std::string FCSS;
    std::string FHTML;
    std::string FFieldName;
    int FFieldIndex = -1;
    bool FReadOnly = false;
    int FColNo = -1;
    TColor FCaptionColor = 0x00C8D0D4;
    bool FShowGlyph = true;
    bool FWordWrap = false;
    TSortOrder FSortOrder = soNone;
    int FSortPriority = 0;
    bool FVisible = true;
    std::unique_ptr<TStringList> FPickList;
    std::unique_ptr<TStringList> FValueList;
    bool FEditMode = false;
    TFieldType FDataType = ftString;
    int FDataSize = 255;
    bool FShowSelector = false;
    bool FSelectable = true;
    bool FShowCurrent = false;
    std::string FMarkerHTML;
    bool FLimitToPickList = false;
    std::string FAlignmentChar = ".";
    bool FUpdatingFont = false;  // SetFont is copying into Font; its notification must not recurse

    // The caption, its frame and its pieces, made or kept in F and P (render/CaptionMemo.h:
    // vxgrid/grid/ColumnRenderer.cpp).
    void AppendCaption(std::string& Out, const std::string& Caption, bool Flat, bool AsCell, const CaptionLook& Look,
                       TCaptionFrame& F, TCaptionPieces& P);
    const TCaptionFrame& CaptionFrame(TCaptionFrame& F, bool Flat, const CaptionLook& Look);
    const TCaptionPieces& CaptionPieces(TCaptionPieces& P, const TCaptionFrame& F, const std::string& Class,
                                        const std::string& Glyphs, bool AsCell, const CaptionLook& Look);
};

}  // namespace vx
