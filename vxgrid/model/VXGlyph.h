// TVXGlyph: the pair of sort buttons (ascending and descending) drawn in a column caption.
#pragma once

#include <string>

#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Persistent.h"

namespace vx {

class TVXHTMLGrid;
class TVXColumn;

// Two images with their sizes, borders and alignment. A glyph refers to its grid and its column
// and owns nothing.
class TVXGlyph : public TPersistent {
public:
    TVXGlyph(TVXHTMLGrid* Grid, TVXColumn* Column);
    ~TVXGlyph() override = default;
    TVXGlyph(const TVXGlyph&) = delete;
    TVXGlyph& operator=(const TVXGlyph&) = delete;

    std::string ClassName() const override { return "TVXGlyph"; }
    // Copies the URLs, sizes, borders, alignments and HTML; grid and column stay as they are.
    void Assign(const TPersistent* Source) override;

    TVXHTMLGrid* Grid() const { return FGrid; }
    TVXColumn* Column() const { return FColumn; }

    // Image file of the ascending button, after the grid's ImagesURL; default "GAsc.gif".
    const std::string& URLASC() const { return FURLASC; }
    void SetURLASC(const std::string& Value) { FURLASC = Value; }
    // The pair's own markup; when not empty it replaces the generated markup. Default "".
    const std::string& HTML() const { return FHTML; }
    void SetHTML(const std::string& Value) { FHTML = Value; }
    // Image height, default 12; -1 = no HEIGHT attribute.
    int HeightASC() const { return FHeightASC; }
    void SetHeightASC(int Value) { FHeightASC = Value; }
    // Image width, default 16; -1 = no WIDTH attribute.
    int WidthASC() const { return FWidthASC; }
    void SetWidthASC(int Value) { FWidthASC = Value; }
    // Default alMiddle.
    VAlignment AlignASC() const { return FAlignASC; }
    void SetAlignASC(VAlignment Value) { FAlignASC = Value; }
    // Default 0.
    int BorderASC() const { return FBorderASC; }
    void SetBorderASC(int Value) { FBorderASC = Value; }

    // Image file of the descending button; default "GDesc.gif".
    const std::string& URLDSC() const { return FURLDSC; }
    void SetURLDSC(const std::string& Value) { FURLDSC = Value; }
    // Default 12.
    int HeightDSC() const { return FHeightDSC; }
    void SetHeightDSC(int Value) { FHeightDSC = Value; }
    // Default 16.
    int WidthDSC() const { return FWidthDSC; }
    void SetWidthDSC(int Value) { FWidthDSC = Value; }
    // Default 0.
    int BorderDSC() const { return FBorderDSC; }
    void SetBorderDSC(int Value) { FBorderDSC = Value; }
    // Default alMiddle.
    VAlignment AlignDSC() const { return FAlignDSC; }
    void SetAlignDSC(VAlignment Value) { FAlignDSC = Value; }

    // ---- rendering (vxgrid/render) ----
    std::string GetHTML();
    std::string Build();

private:
    std::string FURLASC = "GAsc.gif";
    std::string FHTML;
    int FHeightASC = 12;
    int FWidthASC = 16;
    VAlignment FAlignASC = alMiddle;
    int FBorderASC = 0;
    TVXHTMLGrid* FGrid;
    TVXColumn* FColumn;
    std::string FURLDSC = "GDesc.gif";
    int FHeightDSC = 12;
    int FWidthDSC = 16;
    int FBorderDSC = 0;
    VAlignment FAlignDSC = alMiddle;
};

}  // namespace vx
