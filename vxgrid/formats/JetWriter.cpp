// The Jet 4 database writer: an Access 2000 .mdb holding the catalog and one table with the
// exported rows. The layout is described in JetInt.h; the steps are:
//   1. ChooseColumns picks each column's Jet type (JetColumns.cpp), in a pass over the rows.
//   2. StoredTable::AddRow stores the rows, long values first (PlaceLongValue), then the row
//      itself (BuildRow), on data pages from page 5 on.
//   3. WriteCatalog fills MSysObjects (pages 2 and 3).
//   4. The usage maps go on page 1 (StoredTable::WriteMaps), the global map last, once every
//      page exists (GlobalUsageMap); the table definitions are written after the maps they
//      point at (WriteDefinition).
//   5. WriteHeader fills page 0, and the pages go out in order.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

#include "vxgrid/formats/JetInt.h"
#include "vxgrid/formats/LittleEndian.h"
#include "vxgrid/formats/Writers.h"
#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Encoding.h"

namespace vx::fmt {

namespace jet {

namespace {

constexpr std::uint32_t MapsPage = 1, CatalogDefinitionPage = 2, CatalogDataPage = 3, TableDefinitionPage = 4;
constexpr std::uint32_t Magic = 1625;
constexpr std::uint32_t LongValueOwner = 'L' | 'V' << 8 | 'A' << 16 | 'L' << 24;
constexpr std::uint32_t InlineFlag = 0x80000000u, SingleRowFlag = 0x40000000u, MaxLongValue = 0x3FFFFFFFu;
constexpr int ColumnBlockSize = 25;
constexpr int DefinitionHeaderSize = 63;
constexpr std::uint16_t GeneralSortOrder = 0x0409;
constexpr std::uint16_t CodePage = 1252;

std::string U16(std::uint32_t V) {
    std::string S(2, '\0');
    PutU16(S.data(), V);
    return S;
}

std::string U32(std::uint32_t V) {
    std::string S(4, '\0');
    PutU32(S.data(), V);
    return S;
}

// C: one row from the stored cells; long-value cells hold their 12-byte header by now.
std::string BuildRow(const TableLayout& L, const std::vector<StoredCell>& Cells) {
    std::string Row = U16(static_cast<std::uint32_t>(L.Columns.size()));
    Row.resize(2 + L.FixedSize, '\0');
    for (const JetColumn& C : L.Columns)
        if (C.IsFixed() && !Cells[C.Number].Null && C.Length > 0)
            std::memcpy(&Row[2 + C.FixedOffset], Cells[C.Number].Data.data(), C.Length);
    if (L.VarCount > 0) {
        std::vector<std::uint32_t> Offsets;
        Offsets.reserve(L.VarCount);
        for (const JetColumn& C : L.Columns) {
            if (C.IsFixed()) continue;
            Offsets.push_back(static_cast<std::uint32_t>(Row.size()));
            if (!Cells[C.Number].Null) Row += Cells[C.Number].Data;
        }
        Row += U16(static_cast<std::uint32_t>(Row.size()));
        for (auto It = Offsets.rbegin(); It != Offsets.rend(); ++It) Row += U16(*It);
        Row += U16(static_cast<std::uint32_t>(L.VarCount));
    }
    std::string Mask((L.Columns.size() + 7) / 8, '\0');
    for (const JetColumn& C : L.Columns) {
        const StoredCell& S = Cells[C.Number];
        if (C.Type == tBool ? S.Bit : !S.Null)
            Mask[C.Number / 8] = static_cast<char>(Mask[C.Number / 8] | 1 << (C.Number % 8));
    }
    return Row + Mask;
}

std::string LongValueHeader(std::uint32_t LengthAndFlags, std::uint32_t Pointer) {
    return U32(LengthAndFlags) + U32(Pointer) + U32(0);
}

// One table as it is stored: its data pages, a long-value page filler per long column, and
// the usage maps that list them.
class StoredTable {
public:
    StoredTable(PageSet& Pages, TableLayout Layout, std::uint32_t DefinitionPage)
        : FPages(Pages), FLayout(std::move(Layout)), FDefinitionPage(DefinitionPage), FData(Pages, DefinitionPage) {
        for (const JetColumn& C : FLayout.Columns)
            if (C.IsLong()) FLongs.push_back({C.Number, PageFiller(Pages, LongValueOwner), 0, 0});
    }

    PageFiller& Data() { return FData; }

    void AddRow(const std::vector<Value>& Values) {
        static const Value Null;
        std::vector<StoredCell> Cells;
        Cells.reserve(FLayout.Columns.size());
        for (const JetColumn& C : FLayout.Columns)
            Cells.push_back(
                StoreValue(C, static_cast<std::size_t>(C.Number) < Values.size() ? Values[C.Number] : Null));
        PlaceLongValues(Cells);
        const std::string Row = BuildRow(FLayout, Cells);
        if (Row.size() > static_cast<std::size_t>(MaxRowBytes))
            throw EExportError("A row of " + std::to_string(Row.size()) +
                               " bytes is too large for an Access table, which holds at most " +
                               std::to_string(MaxRowBytes) + " bytes per row besides its memos");
        FData.AddRow(Row);
        ++FRows;
    }

    // F: the table's maps and those of its long columns, as rows on the maps' page.
    void WriteMaps(PageFiller& Maps) {
        FUsedMap = Maps.AddRow(UsageMap(FPages, FData.Pages()));
        FFreeMap = Maps.AddRow(UsageMap(FPages, LastPage(FData)));
        for (LongColumn& L : FLongs) {
            L.UsedMap = Maps.AddRow(UsageMap(FPages, L.Pages.Pages()));
            L.FreeMap = Maps.AddRow(UsageMap(FPages, LastPage(L.Pages)));
        }
    }

    // D: the definition on its page, continued on further pages when it is longer.
    void WriteDefinition() {
        const std::string Def = Definition();
        std::uint32_t Page = FDefinitionPage;
        std::size_t From = 8;  // Def starts with room for the first page's header
        while (true) {
            char* P = FPages.At(Page);
            const std::size_t Take = std::min<std::size_t>(Def.size() - From, PageSize - 8);
            std::memcpy(P + 8, Def.data() + From, Take);
            From += Take;
            P[0] = 0x02;
            P[1] = 0x01;
            const std::size_t Free = PageSize - 8 - Take;
            PutU16(P + 2, static_cast<std::uint32_t>(Free >= 8 ? Free - 8 : 0));
            if (From >= Def.size()) break;
            const std::uint32_t Next = FPages.Add();
            PutU32(FPages.At(Page) + 4, Next);
            Page = Next;
        }
    }

private:
    struct LongColumn {
        int Number;
        PageFiller Pages;
        std::uint32_t UsedMap, FreeMap;
    };

    static std::vector<std::uint32_t> LastPage(const PageFiller& F) {
        if (F.Pages().empty()) return {};
        return {F.Pages().back()};
    }

    LongColumn& LongOf(int Number) {
        for (LongColumn& L : FLongs)
            if (L.Number == Number) return L;
        throw Exception("Not a long column");
    }

    // E: a value of at most 64 bytes stays in the row while the row has room; the others go to
    // the column's long-value pages, in one row or a chain of rows.
    void PlaceLongValues(std::vector<StoredCell>& Cells) {
        std::size_t RowSize = 2 + FLayout.FixedSize + 4 + 2 * FLayout.VarCount + (FLayout.Columns.size() + 7) / 8;
        for (const JetColumn& C : FLayout.Columns)
            if (!C.IsFixed() && !Cells[C.Number].Null) RowSize += C.IsLong() ? 12 : Cells[C.Number].Data.size();
        for (const JetColumn& C : FLayout.Columns) {
            StoredCell& S = Cells[C.Number];
            if (!C.IsLong() || S.Null) continue;
            if (S.Data.size() > MaxLongValue)
                throw EExportError("A value of " + std::to_string(S.Data.size()) +
                                   " bytes is too long for an Access memo or OLE column");
            const auto Length = static_cast<std::uint32_t>(S.Data.size());
            if (Length <= static_cast<std::uint32_t>(MaxInlineLongValue) &&
                RowSize + Length <= static_cast<std::size_t>(MaxRowBytes)) {
                RowSize += Length;
                S.Data = LongValueHeader(Length | InlineFlag, 0) + S.Data;
                continue;
            }
            PageFiller& Pages = LongOf(C.Number).Pages;
            if (Length <= static_cast<std::uint32_t>(MaxLongValueRow)) {
                S.Data = LongValueHeader(Length | SingleRowFlag, Pages.AddRow(S.Data));
                continue;
            }
            // A chain, written from its end so that each row knows the next one.
            constexpr std::size_t Chunk = MaxLongValueRow - 4;
            std::uint32_t Next = 0;
            for (std::size_t From = (Length - 1) / Chunk * Chunk;; From -= Chunk) {
                Next = Pages.AddRow(U32(Next) + S.Data.substr(From, Chunk));
                if (From == 0) break;
            }
            S.Data = LongValueHeader(Length, Next);
        }
    }

    std::string Definition() const {
        const TableLayout& L = FLayout;
        const auto Columns = static_cast<std::uint32_t>(L.Columns.size());
        std::string D(DefinitionHeaderSize, '\0');
        char* H = D.data();
        PutU32(H + 0x0C, Magic);
        PutU32(H + 0x10, FRows);
        H[0x18] = 0x01;
        H[0x28] = L.System ? 0x53 : 0x4E;
        PutU16(H + 0x29, Columns);
        PutU16(H + 0x2B, static_cast<std::uint32_t>(L.VarCount));
        PutU16(H + 0x2D, Columns);
        PutU32(H + 0x37, FUsedMap);
        PutU32(H + 0x3B, FFreeMap);
        for (const JetColumn& C : L.Columns) {
            char B[ColumnBlockSize] = {};
            B[0] = static_cast<char>(C.Type);
            PutU32(B + 1, Magic);
            PutU16(B + 5, static_cast<std::uint32_t>(C.Number));
            PutU16(B + 7, static_cast<std::uint32_t>(C.VarIndex));
            PutU16(B + 9, static_cast<std::uint32_t>(C.Number));
            if (C.Type == tText || C.Type == tMemo) {
                PutU16(B + 11, GeneralSortOrder);
                B[16] = 0x01;  // compressed Unicode allowed
            } else if (C.Type == tNumeric) {
                B[11] = static_cast<char>(C.Precision);
                B[12] = static_cast<char>(C.Scale);
            }
            B[15] = static_cast<char>(0x02 | (C.IsFixed() ? 0x01 : 0x00));
            PutU16(B + 21, static_cast<std::uint32_t>(C.FixedOffset));
            PutU16(B + 23, static_cast<std::uint32_t>(C.Length));
            D.append(B, ColumnBlockSize);
        }
        for (const JetColumn& C : L.Columns) {
            const std::u16string Name = Utf8ToUtf16(C.Name);
            D += U16(static_cast<std::uint32_t>(Name.size() * 2));
            for (char16_t U : Name) D += U16(U);
        }
        for (const LongColumn& Long : FLongs)
            D += U16(static_cast<std::uint32_t>(Long.Number)) + U32(Long.UsedMap) + U32(Long.FreeMap);
        D += U16(0xFFFF);
        PutU32(D.data() + 8, static_cast<std::uint32_t>(D.size()));  // the length, page header included
        return D;
    }

    PageSet& FPages;
    TableLayout FLayout;
    std::uint32_t FDefinitionPage;
    PageFiller FData;
    std::vector<LongColumn> FLongs;
    std::uint32_t FRows = 0, FUsedMap = 0, FFreeMap = 0;
};

JetColumn CatalogColumn(const char* Name, std::uint8_t Type, int Length) {
    JetColumn C;
    C.Name = Name;
    C.Type = Type;
    C.Length = Length;
    return C;
}

// G: MSysObjects with the columns Access gives it.
TableLayout CatalogLayout() {
    TableLayout L;
    L.System = true;
    L.Columns = {CatalogColumn("Id", tLong, 4),
                 CatalogColumn("ParentId", tLong, 4),
                 CatalogColumn("Name", tText, 510),
                 CatalogColumn("Type", tInt, 2),
                 CatalogColumn("DateCreate", tDateTime, 8),
                 CatalogColumn("DateUpdate", tDateTime, 8),
                 CatalogColumn("Owner", tBinary, 255),
                 CatalogColumn("Flags", tLong, 4),
                 CatalogColumn("Database", tMemo, 0),
                 CatalogColumn("Connect", tMemo, 0),
                 CatalogColumn("ForeignName", tText, 510),
                 CatalogColumn("RmtInfoShort", tBinary, 255),
                 CatalogColumn("RmtInfoLong", tOle, 0),
                 CatalogColumn("Lv", tOle, 0),
                 CatalogColumn("LvProp", tOle, 0),
                 CatalogColumn("LvModule", tOle, 0),
                 CatalogColumn("LvExtra", tOle, 0)};
    LayOut(L);
    return L;
}

constexpr std::int64_t ContainerParent = 0x0F000000, TablesContainer = 0x0F000001;
constexpr std::int64_t TypeTable = 1, TypeContainer = 3;
constexpr std::int64_t SystemTableFlags = 0x80000002;

void WriteCatalog(StoredTable& Catalog, const std::string& TableName, double Now) {
    struct Object {
        std::int64_t Id, ParentId;
        std::string Name;
        std::int64_t Type, Flags;
    };
    const Object Objects[] = {
        {TablesContainer, ContainerParent, "Tables", TypeContainer, 0},
        {TablesContainer + 1, ContainerParent, "Databases", TypeContainer, 0},
        {TablesContainer + 2, ContainerParent, "Relationships", TypeContainer, 0},
        {CatalogDefinitionPage, TablesContainer, "MSysObjects", TypeTable, SystemTableFlags},
        {TableDefinitionPage, TablesContainer, TableName, TypeTable, 0},
    };
    for (const Object& O : Objects)
        Catalog.AddRow({O.Id, O.ParentId, O.Name, O.Type, DateValue{Now, ""}, DateValue{Now, ""}, {}, O.Flags});
}

// F: the global map lists the pages free for reuse, which are none. Pages past an inline map's
// window would count as free, so a larger file gets bitmap pages over all of it.
std::string GlobalUsageMap(PageSet& Pages) {
    constexpr std::uint32_t Window = 64 * 8, PerMapPage = (PageSize - 4) * 8;
    std::string Row(69, '\0');
    if (Pages.Count() <= Window) return Row;
    Row[0] = 0x01;
    for (std::uint32_t K = 0; K * PerMapPage < Pages.Count(); ++K) {
        const std::uint32_t MapPage = Pages.Add();
        Pages.At(MapPage)[0] = 0x05;
        Pages.At(MapPage)[1] = 0x01;
        PutU32(&Row[1 + 4 * K], MapPage);
    }
    return Row;
}

// B: RC4 keystream of the key C7 DA 39 6B, which masks part of the header.
void MaskHeader(char* Area, int Length) {
    static const unsigned char Key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    unsigned char S[256];
    for (int I = 0; I < 256; ++I) S[I] = static_cast<unsigned char>(I);
    for (int I = 0, J = 0; I < 256; ++I) {
        J = (J + S[I] + Key[I % 4]) & 0xFF;
        std::swap(S[I], S[J]);
    }
    for (int N = 0, I = 0, J = 0; N < Length; ++N) {
        I = (I + 1) & 0xFF;
        J = (J + S[I]) & 0xFF;
        std::swap(S[I], S[J]);
        Area[N] = static_cast<char>(Area[N] ^ S[(S[I] + S[J]) & 0xFF]);
    }
}

void WriteHeader(char* P, double Created) {
    constexpr int MaskedAt = 0x18, MaskedLength = 128, PasswordAt = 0x42, PasswordLength = 40;
    P[0] = 0x00;
    P[1] = 0x01;
    std::memcpy(P + 4, "Standard Jet DB", 16);
    PutU32(P + 0x14, 1);  // Jet 4
    PutU16(P + 0x3C, CodePage);
    PutU32(P + 0x3E, 0);  // no encryption
    // No password: the password area holds the mask made from the creation day, which the
    // password is XORed with.
    const auto Day = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(Created)));
    for (int I = 0; I < PasswordLength; I += 4) PutU32(P + PasswordAt + I, Day);
    PutU16(P + 0x6E, GeneralSortOrder);
    std::memcpy(P + 0x72, &Created, sizeof Created);
    MaskHeader(P + MaskedAt, MaskedLength);
}

class JetWriter : public TableWriter {
public:
    void Write(const Table& T, std::ostream& Out) override {
        TableRows Rows(T.Rows);
        WriteRows(T.Name, T.Columns, Rows, Out, nullptr);
    }

    // The columns are measured in a pass over the rows, then the rows stored in the next. With
    // Scratch, the pages are made in a scratch stream, where each data page goes when it is full,
    // and copied into Out at the end.
    bool WriteRows(const std::string& Name, const std::vector<Column>& Columns, RowSource& Source, std::ostream& Out,
                   std::ostream*, const ScratchStreams& Scratch = {}) override {
        TableLayout Layout = ChooseColumns(Columns, Source);
        const std::unique_ptr<std::iostream> Backing = Scratch ? Scratch() : nullptr;
        PageSet Pages(Backing.get());
        while (Pages.Count() <= TableDefinitionPage) Pages.Add();
        StoredTable Rows(Pages, std::move(Layout), TableDefinitionPage);
        Source.Rewind();
        while (const std::vector<Value>* Row = Source.Next()) Rows.AddRow(*Row);

        const double Now = vx::Now();
        StoredTable Catalog(Pages, CatalogLayout(), CatalogDefinitionPage);
        Catalog.Data().StartOn(CatalogDataPage);
        WriteCatalog(Catalog, Name, Now);

        PageFiller Maps(Pages, 0);
        Maps.StartOn(MapsPage);
        const std::uint32_t Global = Maps.AddRow(std::string(69, '\0'));
        Catalog.WriteMaps(Maps);
        Rows.WriteMaps(Maps);
        Catalog.WriteDefinition();
        Rows.WriteDefinition();
        Maps.ReplaceRow(Global, GlobalUsageMap(Pages));

        WriteHeader(Pages.At(0), Now);
        Pages.WriteTo(Out);
        if (!Out) throw EExportError("The Access database could not be written");
        return false;
    }
};

}  // namespace

}  // namespace jet

std::unique_ptr<TableWriter> MakeJetWriter() {
    return std::make_unique<jet::JetWriter>();
}

}  // namespace vx::fmt
