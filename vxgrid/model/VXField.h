// TVXField: one cell of the grid, holding its text, its typed values and its own look.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Color.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Font.h"
#include "vxgrid/platform/Persistent.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

class TVXHTMLGrid;
class PageCells;

// A cell. The five value fields (Value, NumericValue, DateValue, VariantValue, BoolValue) are
// independent: each setter stores only its own field, and whoever fills a cell sets the ones its
// column needs. A cell owns its font and refers to the grid it was made for.
class TVXField : public TPersistent {
public:
    explicit TVXField(TVXHTMLGrid* Grid);
    ~TVXField() override;
    TVXField(const TVXField&) = delete;
    TVXField& operator=(const TVXField&) = delete;

    std::string ClassName() const override { return "TVXField"; }
    // Copies look and values from another cell; the cell stays bound to its own grid.
    void Assign(const TPersistent* Source) override;

    TVXHTMLGrid* Grid() const { return FGrid; }

    // Height and width in pixels; -1 = not set.
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    // Background colour; clNone = not set.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // Owned; Arial, black, 8 pt, no style.
    TFont* Font() const { return &FFont; }
    // Copies the given font's attributes into the cell's own font.
    void SetFont(const TFont* Value);
    // Default fsSanSerif.
    TFontStyle FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyle Value) { FFontStyle = Value; }
    // Default alLeft.
    HAlignment HAlign() const { return FHAlign; }
    void SetHAlign(HAlignment Value) { FHAlign = Value; }
    // Default alMiddle.
    VAlignment VAlign() const { return FVAlign; }
    void SetVAlign(VAlignment Value) { FVAlign = Value; }
    // Style text that goes into the style sheet when the cell has its own HTML; default "".
    const std::string& CSS() const { return FCSS; }
    const std::string& GetCSS() const { return FCSS; }
    void SetCSS(const std::string& Value) { FCSS = Value; }
    // The cell's own markup; when not empty it replaces the generated markup. Default "".
    const std::string& HTML() const { return FHTML; }
    void SetHTML(const std::string& Value) { FHTML = Value; }

    // The text shown and posted back; default "".
    const std::string& Value() const { return FValue; }
    const std::string& GetValue() const { return FValue; }
    void SetValue(const std::string& Value) { FValue = Value; }
    void SetValue(std::string&& Value) { FValue = std::move(Value); }
    // Default 0.
    double NumericValue() const { return FNumericValue; }
    void SetNumericValue(double Value) { FNumericValue = Value; }
    // Default 0.
    TDateTime DateValue() const { return FDateValue; }
    void SetDateValue(TDateTime Value) { FDateValue = Value; }
    // Default: a string variant holding "".
    const TVariant& VariantValue() const { return FVariantValue; }
    void SetVariantValue(const TVariant& Value) { FVariantValue = Value; }
    // Default false.
    bool BoolValue() const { return FBoolValue; }
    void SetBoolValue(bool Value) { FBoolValue = Value; }

    // ---- rendering (vxgrid/grid/FieldRenderer.cpp) ----
    // The cell's markup with its HTML and the grid's events applied.
    std::string GetHTML();
    // The generated markup for the cell at matrix row ARow, column ACol.
    std::string Build(int ARow, int ACol);
    // Appends the cell's markup at ARow, ACol to Out, for a page whose grid sets no cell or row
    // event (PageCells::Applies): the same text GetHTML gives there.
    void AppendHTML(std::string& Out, int ARow, int ACol, PageCells& Cells);
    // GetHTML for the cell standing at matrix row ARow, column ACol: the row renderer knows where
    // its cells stand, GetHTML looks for the first place that holds the cell.
    std::string GetHTMLAt(int ARow, int ACol);

private:
    // The cell's markup (its own HTML or the generated one) appended to Out; Cells, when given,
    // is the page's shared cell work.
    void Write(std::string& Out, int ARow, int ACol, PageCells* Cells);
    void AppendBuilt(std::string& Out, int ARow, int ACol, PageCells* Cells);

public:
private:
    int FHeight = -1;
    int FWidth = -1;
    TColor FColor = clNone;
    mutable TFont FFont;  // a part of the cell, handed out for changes by Font()
    TFontStyle FFontStyle = fsSanSerif;
    HAlignment FHAlign = alLeft;
    VAlignment FVAlign = alMiddle;
    TVXHTMLGrid* FGrid;
    std::string FCSS;
    std::string FHTML;
    std::string FValue;
    double FNumericValue = 0;
    TDateTime FDateValue = 0;
    TVariant FVariantValue{std::string()};
    bool FBoolValue = false;
};

}  // namespace vx
