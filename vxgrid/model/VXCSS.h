// TVXCSS: the component that gives all grids of a page one style sheet and their access to the request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vxgrid/platform/EditGenerationStore.h"
#include "vxgrid/platform/EditMarkerStore.h"
#include "vxgrid/model/VXTypes.h"
#include "vxgrid/platform/Component.h"
#include "vxgrid/platform/Font.h"
#include "vxgrid/platform/StringList.h"
#include "vxgrid/platform/Variant.h"

namespace vx {

// One per page: the style sheet in which the grids' composed classes accumulate, the posted form
// fields read once for all grids, the page identifier and the error text of the error box.
class TVXCSS : public TComponent {
public:
    explicit TVXCSS(TComponent* AOwner = nullptr);
    ~TVXCSS() override;

    std::string ClassName() const override { return "TVXCSS"; }
    // Copies CSSUnits, WordWrap, PostDataRead and the lines of CSS and PostData.
    void Assign(const TPersistent* Source) override;

    // Default cuPoints; each grid overwrites it before it composes a class.
    TCSSUnits CSSUnits() const { return FCSSUnits; }
    void SetCSSUnits(TCSSUnits Value) { FCSSUnits = Value; }
    // Default false; each grid overwrites it before it composes a class.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    // Default Console.
    TModuleType ModuleType() const { return FModuleType; }
    void SetModuleType(TModuleType Value) { FModuleType = Value; }
    // The style sheet: one line per composed class, its use count in the object slot. Owned.
    TStringList* GetCSS() const { return FCSS.get(); }
    // Replaces the style sheet's lines by a copy of Value's, inside one update bracket.
    void SetCSS(const TStringList* Value);
    // Replaces the posted-field lines by a copy of Value's, inside one update bracket; PostDataRead
    // is left as it is.
    void SetPostData(const TStringList* Value);
    // The posted-field list as it is now, without reading the request.
    TStringList* PostDataList() const { return FPostData.get(); }
    // True once PostData has been filled from the request.
    bool PostDataRead() const { return FPostDataRead; }
    void SetPostDataRead(bool Value) { FPostDataRead = Value; }
    // The page identifier as stored (GetGUID creates it on first use).
    const std::string& GUIDValue() const { return FGUID; }
    void SetGUID(const std::string& Value) { FGUID = Value; }
    // Message for the error box; default "".
    const std::string& ErrorText() const { return FErrorText; }
    void SetErrorText(const std::string& Value) { FErrorText = Value; }
    // The ASP Request and Response objects; Null until the host hands them over.
    const TVariant& ASPRequest() const { return FASPRequest; }
    void SetASPRequest(const TVariant& Value) { FASPRequest = Value; }
    const TVariant& ASPResponse() const { return FASPResponse; }
    void SetASPResponse(const TVariant& Value) { FASPResponse = Value; }
    // A web-module host receives the grids' downloads here: content type, file name and the
    // file's bytes. Unassigned, a download in that mode sends nothing.
    using OnDownloadEvent = std::function<void(TVXCSS* Sender, const std::string& ContentType,
                                               const std::string& FileName, const std::string& Data)>;
    OnDownloadEvent OnDownload;
    // A download of all rows, which is made as it is sent: Next replaces its argument with the
    // file's next bytes and returns false at the end (it raises when the file cannot be
    // finished; what went before is then no whole file). A host that takes it keeps the grid,
    // its dataset and its source alive until it has called Next to the end or given up.
    // Unassigned, such a download is gathered whole and goes to OnDownload.
    using OnDownloadStreamEvent =
        std::function<void(TVXCSS* Sender, const std::string& ContentType, const std::string& FileName,
                           std::function<bool(std::string& Chunk)> Next)>;
    OnDownloadStreamEvent OnDownloadStream;
    // Full file name of the module that holds this code (at most 999 characters).
    const std::string& ModuleFileName() const { return FModuleFileName; }
    // Where the grids keep their edit markers (vxgrid/grid/EditLock.cpp); "" (the default) is
    // the program's own directory under the system's temporary directory (OwnTempDirectory).
    // Web servers that share one data source set one directory for all of them.
    const std::string& MarkerDirectory() const { return FMarkerDirectory; }
    void SetMarkerDirectory(const std::string& Value) { FMarkerDirectory = Value; }
    // Another place for the edit markers, chosen by the host; null (the default) keeps them as
    // files in MarkerDirectory.
    const std::shared_ptr<TEditMarkerStore>& MarkerStore() const { return FMarkerStore; }
    void SetMarkerStore(std::shared_ptr<TEditMarkerStore> Value) { FMarkerStore = std::move(Value); }
    // The edit generations of the grids that name an EditLockName (vxgrid/grid/EditLock.cpp):
    // such a grid keeps no marker; its pages carry the generation of its table instead. Null
    // (the default): every grid uses the markers.
    const std::shared_ptr<TEditGenerationStore>& GenerationStore() const { return FGenerationStore; }
    void SetGenerationStore(std::shared_ptr<TEditGenerationStore> Value) { FGenerationStore = std::move(Value); }

    // ---- rendering (vxgrid/render) ----
    // Composes a class into the style sheet and returns its declaration; ClassName receives its name.
    std::string ComposeCSS(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign, VAlignment VAlign,
                           const std::string& AlignChar, int Indent, std::string& ClassName);
    // The same without the declaration: ClassName receives the class's name.
    void ComposeClass(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign, const std::string& AlignChar,
                      int Indent, std::string& ClassName);
    // What one caller's last ComposeClass was given and found. Passed again, it spares the
    // composing and the search while the inputs are the same and the sheet's text and index have
    // not changed since: the class is then the one found before, and its use is counted as usual.
    // The cells of one column take one each, since their looks are mostly alike.
    struct ClassMemo {
        std::string FontName;
        int FontHeight = 0;
        TColor FontColor = clNone;
        TFontStyles Style;
        TFontStyle Family = fsSanSerif;
        HAlignment HAlign = alLeft;
        std::string AlignChar;
        int Indent = 0;
        bool WordWrap = false;
        TCSSUnits Units = cuPoints;
        std::uint64_t SheetVersion = 0;
        long IndexVersion = -1;
        int Line = -1;  // -1: nothing to reuse
        std::string ClassName;
    };
    // Returns the class name: the memo's, when it was used again (ClassName is then left as it
    // was), else ClassName.
    const std::string& ComposeClass(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign,
                                    const std::string& AlignChar, int Indent, std::string& ClassName, ClassMemo* Memo);

private:
    // A composed block and its lower-case text, kept for the inputs it was composed from: a page
    // composes the same few blocks for all its cells (vxgrid/grid/StyleComposer.cpp).
    struct ComposedBlock {
        std::string FontName;
        int FontHeight;
        TColor FontColor;
        TFontStyles Style;
        TFontStyle Family;
        HAlignment HAlign;
        std::string AlignChar;  // only for alChar
        int Indent;
        bool WordWrap;
        TCSSUnits Units;
        std::string Block;
        std::string Lower;
        // Its entry in the class lookup index as of index version IndexVersion (HitText null:
        // none), so that the next cell with the same block skips hashing it.
        mutable long IndexVersion = -1;
        mutable int HitLine = -1;
        mutable const std::string* HitText = nullptr;
        // The line it was last found in and that line's class name, as of the sheet's text
        // version SheetVersion and index version SheetIndexVersion: while neither has changed
        // the lookup would find the same line again.
        mutable std::uint64_t SheetVersion = 0;
        mutable long SheetIndexVersion = -1;
        mutable int SheetLine = -1;
        mutable std::string SheetClass{};
    };
    const ComposedBlock& Composed(const TFont* Font, TFontStyle FontStyle, HAlignment HAlign,
                                  const std::string& AlignChar, int Indent);
    // Finds or adds the class line of Block, counts the use and sets ClassName; a line added is
    // copied into *AddedLine when given. True when the line was added.
    bool UseClass(const ComposedBlock& Block, std::string& ClassName, std::string* AddedLine);
    std::vector<ComposedBlock> FComposed;
    // Class lookup index of the style sheet (vxgrid/grid/StyleComposer.cpp). It covers the
    // first FIndexedLines lines; lines added after them are taken in on the next lookup, and any
    // other change (fewer lines, the last covered line altered) rebuilds it from the sheet.
    // Memo, when given, is the block looked up (its lower-case text is LowerBlock).
    int FirstLineContaining(const std::string& LowerBlock, const ComposedBlock* Memo = nullptr);
    void IndexSheetLine(int Index);
    struct IndexedLine {
        int Line;          // first line holding the block
        std::string Text;  // that line as it was indexed, to notice an edit cheaply
    };
    std::unordered_map<std::string, IndexedLine> FBlockIndex;  // lower-cased block -> its line
    std::vector<int> FIrregularLines;                          // lines with several braces, scanned in full
    std::vector<std::string> FIrregularLower;                  // their lower-case text
    int FIndexedLines = 0;
    std::string FLastIndexedLine;
    long FIndexVersion = 0;  // changes whenever the index does

public:
    // ---- request (vxgrid/request) ----
    // The request variable Name; empty when it does not exist.
    std::string GetEnvironmentVariable(const std::string& Name);
    std::string GetScriptName();
    std::string ScriptName() { return GetScriptName(); }
    // The script name up to and including its last "/"; "" when it has none.
    std::string GetScriptPath();
    std::string ScriptPath() { return GetScriptPath(); }
    std::string GetServerName();
    std::string ServerName() { return GetServerName(); }
    // The posted fields; the first read fills them from the request. A read that fails leaves
    // the list empty and PostDataRead false.
    TStringList* GetPostData();
    TStringList* PostData() { return GetPostData(); }
    // Empties the posted-field list and fills it from the request.
    void ProcessPostData();
    std::string WWWDecode(const std::string& Text);
    // The page identifier, created on first use.
    std::string GetGUID();
    std::string GUID() { return GetGUID(); }
    // Largest request body that is read, in bytes; a longer announced body is refused with a
    // message in ErrorText. Default 16 MiB.
    long long MaxPostSize() const { return FMaxPostSize; }
    void SetMaxPostSize(long long Value) { FMaxPostSize = Value; }
    // Most form fields a posted body may hold; a body with more is refused before it is decoded
    // (ERequestTooLarge from the read of PostData). Default 0: no limit.
    long long MaxPostFields() const { return FMaxPostFields; }
    void SetMaxPostFields(long long Value) { FMaxPostFields = Value; }

private:
    TCSSUnits FCSSUnits = cuPoints;
    bool FWordWrap = false;
    TModuleType FModuleType = Console;
    std::unique_ptr<TStringList> FCSS;
    std::unique_ptr<TStringList> FPostData;
    bool FPostDataRead = false;
    std::string FGUID;
    std::string FErrorText;
    TVariant FASPRequest = TVariant::Null();
    TVariant FASPResponse = TVariant::Null();
    std::string FModuleFileName;
    std::string FMarkerDirectory;
    std::shared_ptr<TEditMarkerStore> FMarkerStore;
    std::shared_ptr<TEditGenerationStore> FGenerationStore;
    long long FMaxPostSize = 16LL * 1024 * 1024;
    long long FMaxPostFields = 0;
};

}  // namespace vx
