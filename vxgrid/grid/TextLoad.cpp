// Reading a delimited text source into the grid, one page at a time: from a string list, from a
// TAB- or ";"-separated file, and through the FileName property. The files are opened and their
// lines read by the text-file driver's table (vxgrid/sources/TextFileTable.h); the grid places
// the lines of the page.
#include "vxgrid/model/VXHTMLGridClass.h"

#include <algorithm>
#include <climits>

#include "vxgrid/model/Paging.h"
#include "vxgrid/model/RecordIdentity.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/TextCodec.h"
#include "vxgrid/grid/TextFields.h"
#include "vxgrid/sources/Drivers.h"
#include "vxgrid/sources/TextFileTable.h"
#include "vxgrid/grid/TextFilter.h"

namespace vx {

namespace {

// A row reused from an earlier read starts like a new one: a calculated row or a formatted row
// of the previous page must not lend its colour, font or typed values to the record read now.
void ResetReusedRow(TVXHTMLGrid& Grid, int ARow) {
    TVXRow* row = Grid.Rows(ARow);
    row->SetVisible(true);
    row->SetCSS("");
    row->SetHTML("");
    row->SetRecNo(-1);
    for (int c = 0; c < Grid.ColCount(); ++c) Grid.SetCells(ARow, c, std::make_unique<TVXField>(&Grid));
    row->SetColor(clNone);
}

// A text file holds no types, but a column the host has typed is sorted and summed by its cells'
// typed values, which nothing else fills for a text source: without them a numeric column would
// sum to 0 and never sort. So a typed column's cells also get the value their text stands for:
//  1. numeric columns (those IsNumeric counts) their NumericValue;
//  2. date and time columns their DateValue (the short date format with an optional time, or a
//     time alone);
//  3. Boolean columns their BoolValue, read from the platform's "True" / "False" (the form that
//     PopulateCell writes back), so that the check boxes show what the file holds.
// Text that does not convert leaves the typed value at its default; the text itself stays as read.
void ReadTypedText(TVXHTMLGrid& Grid, int ARow, int ACol) {
    TVXField* cell = Grid.Cells(ARow, ACol);
    const std::string& text = cell->Value();
    if (Grid.IsNumeric(ACol)) {
        double v = 0;
        if (TryStrToFloat(text, v)) cell->SetNumericValue(v);
    } else if (Grid.IsDate(ACol)) {
        TDateTime d = 0;
        if (TryStrToDateTime(text, d)) {
            cell->SetDateValue(d);
            return;
        }
        try {
            cell->SetDateValue(StrToTime(text));
        } catch (const EConvertError&) {
        }
    } else if (Grid.Columns(ACol)->DataType() == ftBoolean) {
        bool b = false;
        if (!TryStrToBool(text, b)) return;
        cell->SetBoolValue(b);
        cell->SetVariantValue(TVariant(b));
    }
}

}  // namespace

// Reading the lines of one page:
//  1. TotalRowCount is the number of records (lines minus the caption line); no lines, no read.
//  2. RowsPerPage 0 asks for every record; it never exceeds MaxRows.
//  3. The row-number column is taken out while the fields are placed, so column c is field c.
//     With DetectTypes every record is read first, and each column takes the type its values
//     hold (TTextTypes).
//  4. The page is brought into range: below 1 (the previous page of page 1) shows page 1, past
//     the last record shows the last page.
//  5. Line 0 gives the captions; the page's lines give its rows, reusing rows and columns from an
//     earlier read by index. Only these lines are asked of Line, so a long file costs its page.
//     With the filter row, every record is read first and only those its texts let through
//     count: TotalRowCount and the pages are theirs, and a row keeps its record's number in the
//     file as its RecNo (TextFilter.h).
//  6. Surplus rows and columns are dropped, the row-number column comes back, ApplySettings
//     re-applies sort, sums and display switches, and RecNo is kept inside the page.
// Products of Page and RowsPerPage are 64-bit: RowsPerPage may be the largest int.
bool TVXHTMLGrid::LoadFromLines(int Count, const std::function<std::string(int)>& Line, char Separator,
                                const std::string& TypesKey) {
    FTotalRowCount = Count - 1;
    if (Count <= 0) return false;

    if (FRowsPerPage == 0) FRowsPerPage = FTotalRowCount;
    if (FMaxRows < FRowsPerPage) FRowsPerPage = FMaxRows;

    const bool hadRowNumber = FShowRowNumber;
    const TSortOrder numberOrder = ColCount() > 0 ? Columns(0)->SortOrder() : soNone;
    if (hadRowNumber) SetShowRowNumber(false);

    const long long rpp = FRowsPerPage;
    // Computed at once rather than stepping back one page at a time from a page number that
    // arrived in a request.
    SetPage(PageInRange(FPage, FTotalRowCount, rpp));

    // Fields beyond MaxCols get no column: the column count is cut to MaxCols at the end anyway,
    // and a single line of many thousand separators would first build that many columns, each
    // with a cell in every row.
    const std::size_t maxCols = static_cast<std::size_t>(std::max(FMaxCols, 0));
    std::size_t widest = 0;
    {
        const std::vector<std::string> captions = SplitTextLine(*this, Line(0), Separator);
        widest = captions.size();
        for (std::size_t f = 0; f < std::min(captions.size(), maxCols); ++f) {
            const int c = static_cast<int>(f);
            if (c == ColCount()) AddCol();
            Columns(c)->SetCaption(captions[f]);
            Columns(c)->SetFieldIndex(c);
        }
    }

    if (FDetectTypes) {
        std::vector<TFieldType> types;
        const std::string key = TypesKey.empty() ? "" : TypesKey + "|" + Separator + "|" + IntToStr(ColCount());
        if (key.empty() || !TTextTypes::Kept(key, types)) {
            TTextTypes found;
            for (int L = 1; L < Count; ++L) found.Add(SplitTextLine(*this, Line(L), Separator));
            for (int c = 0; c < ColCount(); ++c) types.push_back(found.TypeOf(static_cast<std::size_t>(c)));
            if (!key.empty()) TTextTypes::Keep(key, types);
        }
        for (int c = 0; c < ColCount() && c < static_cast<int>(types.size()); ++c) {
            Columns(c)->SetDataType(types[c]);
            Columns(c)->SetDataSize(types[c] == ftString ? 255 : 0);
        }
    }

    // With the filter row, the records its texts let through (their line numbers) are the
    // records of the reading: the count, the pages and the page's rows are theirs.
    FFilterError.clear();
    std::vector<int> passed;
    TFilterMatcher matcher;
    const bool filtered = TextSourceFilter(*this, hadRowNumber, matcher, FFilterError);
    if (filtered) {
        for (int L = 1; L < Count; ++L)
            if (matcher.Accepts(TextRecordValues(*this, SplitTextLine(*this, Line(L), Separator)))) passed.push_back(L);
        FTotalRowCount = static_cast<int>(passed.size());
        SetPage(PageInRange(FPage, FTotalRowCount, rpp));
    }
    const auto lineAt = [&](long long Pos) { return filtered ? static_cast<long long>(passed[Pos - 1]) : Pos; };
    const long long records = filtered ? static_cast<long long>(passed.size()) : Count - 1LL;

    int r = 0;
    const long long first = (FPage - 1LL) * rpp + 1;
    const long long last = FPage * rpp;
    for (long long P = std::max(first, 1LL); P <= last && P <= records; ++P) {
        const long long L = lineAt(P);
        if (r == RowCount())
            InternalAddRow();
        else
            ResetReusedRow(*this, r);
        Rows(r)->SetRecNo(static_cast<int>(L - 1));
        const std::vector<std::string> fields = SplitTextLine(*this, Line(static_cast<int>(L)), Separator);
        widest = std::max(widest, fields.size());
        const std::size_t placed = std::min(fields.size(), maxCols);
        for (std::size_t f = 0; f < placed; ++f) {
            const int c = static_cast<int>(f);
            if (c == ColCount()) AddCol();
            Columns(c)->SetFieldIndex(c);
            Cells(r, c)->SetValue(fields[f]);
        }
        // A reused row must not keep a value from an earlier read.
        for (int c = static_cast<int>(placed); c < ColCount(); ++c) Cells(r, c)->SetValue("");
        for (int c = 0; c < ColCount(); ++c)
            if (Columns(c)->DataType() != ftString) ReadTypedText(*this, r, c);
        // What an edit page carries so that an update finds this record again (ProtectRecords).
        Rows(r)->SetIdentity(
            FProtectRecords ? RecordIdentity(IntToStr(static_cast<int>(L - 1)), RecordFingerprint(fields)) : "");
        ++r;
    }

    // The totals of the whole result (TotalsOfResult): every record that counts, added up here
    // while the lines are at hand; ResultTotals hands them to the sum or average row.
    FTextTotals.clear();
    FTextRecords = -1;
    if (FTotalsOfResult && (FDoMadeSum || FDoMadeSA)) {
        FTextTotals.assign(static_cast<std::size_t>(ColCount()), 0.0);
        for (long long P = 1; P <= records; ++P) {
            const std::vector<std::string> fields = SplitTextLine(*this, Line(static_cast<int>(lineAt(P))), Separator);
            for (int c = 0; c < ColCount() && c < static_cast<int>(fields.size()); ++c) {
                double v = 0;
                if (IsNumeric(c) && TryStrToFloat(fields[c], v)) FTextTotals[c] += v;
            }
        }
        FTextRecords = records;
    }

    if (RowCount() > r) SetRowCount(r);
    SetColCount(static_cast<int>(std::min<std::size_t>(widest, INT_MAX)));

    if (hadRowNumber) {
        SetShowRowNumber(true);
        if (numberOrder != soNone && ColCount() > 0) Columns(0)->StoreSortOrder(numberOrder);
    }

    ApplySettings();

    // RecNo is only stored here: positioning a dataset has no meaning for a file.
    if (filtered) {
        // A row's RecNo is its record's number in the file (edits find the record by it), so the
        // current record is kept on one of the page's rows by that number.
        bool onPage = false;
        for (int i = 0; i < RowCount(); ++i) onPage = onPage || Rows(i)->RecNo() == FRecNo;
        if (!onPage && RowCount() > 0) FRecNo = Rows(0)->RecNo();
        return true;
    }
    if ((FPage - 1LL) * rpp > FRecNo) FRecNo = ClampToInt((FPage - 1LL) * rpp);
    if (FPage * rpp < FRecNo + 1LL) FRecNo = ClampToInt(FPage * rpp - 1);
    return true;
}

bool TVXHTMLGrid::LoadFromStringList(TStringList* List, char Separator) {
    const int count = List ? List->Count() : 0;
    return LoadFromLines(
        count, [List](int i) { return List->Strings(i); }, Separator);
}

// A missing file (or a directory of that name) is no error: the grid keeps what it shows. A file
// that exists but cannot be read raises EFileError.
// The encoding: the table's TextEncoding when it names one, else what the file is, found while
// its lines are counted (TTextFileView). A file that has a byte-order mark keeps it when it is
// written again (FileEncoding "UTF-8-BOM").
bool TVXHTMLGrid::LoadFromTextTable(TTextFileTable& Table) {
    if (OnBeforeReadData) OnBeforeReadData(this);
    bool result;
    {
        const std::unique_ptr<TTextFileView> lines = Table.Lines();
        if (!lines) return false;
        FFileCodec = lines->Codec();
        result = LoadFromLines(
            lines->Count(), [&lines](int i) { return lines->Line(i); }, Table.Separator(), lines->ContentKey());
    }
    if (OnAfterReadData) OnAfterReadData(this);
    return result;
}

void TVXHTMLGrid::SetTextEncoding(const std::string& Value) {
    FFileCodec = Value.empty() ? TTextCodec() : TTextCodec(Value);
    FTextEncoding = Value;
}

namespace {

// A table of the text-file driver over File, read with Separator and the grid's encoding and
// type detection.
std::unique_ptr<TDataSet> NewTextTable(TSource& Source, char Separator, const std::string& Encoding, bool Detect) {
    std::unique_ptr<TDataSet> table = Source.NewTable("");
    TTextFileTable* text = TextFileTable(*table);
    if (!text) throw EDatabaseError(table->ClassName() + " is not a text file");
    text->SetSeparator(Separator);
    text->SetTextEncoding(Encoding);
    text->SetDetectTypes(Detect);
    return table;
}

bool LoadWith(TVXHTMLGrid& Grid, const std::string& FileName, char Separator,
              const std::function<bool(TTextFileTable&)>& Load) {
    const std::unique_ptr<TSource> source = OpenSource("text", FileName);
    const std::unique_ptr<TDataSet> table = NewTextTable(*source, Separator, Grid.TextEncoding(), Grid.DetectTypes());
    return Load(*TextFileTable(*table));
}

}  // namespace

bool TVXHTMLGrid::LoadFromFile(const std::string& FileName) {
    return LoadWith(*this, FileName, '\t', [this](TTextFileTable& Table) { return LoadFromTextTable(Table); });
}

bool TVXHTMLGrid::LoadFromCSV(const std::string& FileName) {
    return LoadWith(*this, FileName, ';', [this](TTextFileTable& Table) { return LoadFromTextTable(Table); });
}

// The settings a grid reads its own table with are its properties as they are now: the table is
// made again when they or the file changed since.
TTextFileTable& TVXHTMLGrid::FileNameTable() {
    if (FTextBound) {
        TTextFileTable* bound = TextFileTable(*FTextBound);
        if (bound && bound->TextFileName() == FFileName) return *bound;
    }
    TTextFileTable* own = FOwnTextTable ? TextFileTable(*FOwnTextTable) : nullptr;
    if (!own || own->TextFileName() != FFileName || own->Separator() != FFileSeparator ||
        own->TextEncoding() != FTextEncoding || own->DetectTypes() != FDetectTypes) {
        FOwnTextTable.reset();
        FTextSource = OpenSource("text", FFileName);
        FOwnTextTable = NewTextTable(*FTextSource, FFileSeparator, FTextEncoding, FDetectTypes);
        own = TextFileTable(*FOwnTextTable);
    }
    return *own;
}

// The text source and the dataset source exclude each other. The file is read with
// FileSeparator (TAB unless the host says otherwise), or as the table the host bound for it
// reads it. The dataset reference is dropped directly: it is only referred to, and a later
// removal notification finds nothing to clear.
void TVXHTMLGrid::SetFileName(const std::string& Value) {
    FFileName = Value;
    if (Value.empty()) return;
    FDataset = nullptr;
    LoadFromTextTable(FileNameTable());
}

// The table's settings become the grid's, so that what the grid reports (FileSeparator,
// TextEncoding, DetectTypes) is what the file is read with; the file is then read as a
// FileName source is.
void TVXHTMLGrid::BindTextTable(TDataSet& Table, TTextFileTable& Text) {
    if (FTextBound != &Table) {
        FTextBound = &Table;
        FreeNotification(&Table);
    }
    FFileSeparator = Text.Separator();
    FTextEncoding = Text.TextEncoding();
    FDetectTypes = Text.DetectTypes();
    SetFileName(Text.TextFileName());
}

}  // namespace vx
