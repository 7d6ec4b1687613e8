// The text-file driver's table: the file read whole into records of stored values.
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "vxgrid/platform/DateTime.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/platform/TextCodec.h"
#include "vxgrid/sources/TextFileWrite.h"
#include "vxgrid/sources/TextLine.h"
#include "vxgrid/sources/TextTypes.h"
#include "vxgrid/sources/text/TextDataSet.h"

namespace vx::text {
namespace {

// The stored value of a field's text, by the field's type. Text a typed field cannot take
// (an empty value, or one that a later change of the file made unlike its type) is NULL.
TSQLValue StoredValue(const std::string& Text, TFieldType Type) {
    // Tested before the check for empty text, so an empty value of a text field stays empty text
    // and does not become NULL.
    if (Type == ftString) return TSQLValue::OfText(Text);
    if (Text.empty()) return TSQLValue{};
    switch (Type) {
        case ftInteger:
        case ftLargeint: {
            // std::stoll would skip leading blanks and take a plus sign; this test turns " 5" and
            // "+5" into NULL.
            if (Text.find_first_not_of("-0123456789") != std::string::npos) break;
            try {
                std::size_t used = 0;
                const long long v = std::stoll(Text, &used);
                // A minus sign further on passes the test above: for "5-3" stoll stops after one
                // character of three, and the value is NULL. A lone "-" or a number beyond long
                // long raises and ends as NULL too.
                if (used == Text.size()) return ToSQLValue(TVariant(v), Type);
            } catch (const std::exception&) {
            }
            break;
        }
        case ftFloat: {
            double v = 0;
            if (TryStrToFloat(Text, v)) return ToSQLValue(TVariant(v), Type);
            break;
        }
        case ftDate:
        case ftDateTime: {
            TDateTime d = 0;
            if (TryStrToDateTime(Text, d)) return ToSQLValue(TVariant(static_cast<double>(d)), Type);
            break;
        }
        case ftBoolean: {
            bool b = false;
            if (TryStrToBool(Text, b)) return ToSQLValue(TVariant(b), Type);
            break;
        }
        default:
            return TSQLValue::OfText(Text);
    }
    return TSQLValue{};
}

bool ParseRecordNumber(const std::string& Key, long long& Value) {
    // Eighteen digits always fit a long long, whose largest value has nineteen, so std::stoll
    // cannot raise here.
    if (Key.empty() || Key.size() > 18 || Key.find_first_not_of("0123456789") != std::string::npos) return false;
    Value = std::stoll(Key);
    return true;
}

}  // namespace

TTextTable::~TTextTable() {
    // An exception leaving a destructor would end the process, so whatever Close raises is
    // dropped. Closing belongs in this class's destructor because virtual calls made from a base
    // destructor no longer reach the overrides here.
    try {
        Close();
    } catch (...) {
    }
}

void TTextTable::SetSeparator(char Value) {
    CheckInactive();
    FSeparator = Value;
}

void TTextTable::SetTextEncoding(const std::string& Value) {
    CheckInactive();
    if (!Value.empty()) TTextCodec{Value};  // an unknown name raises here, not at Open
    FTextEncoding = Value;
}

void TTextTable::SetDetectTypes(bool Value) {
    CheckInactive();
    FDetectTypes = Value;
}

// Returns false only for a name it does not know, which lets SetStrProp hand the name to the base
// class; a bad value of a known option raises instead. Values go through the setters, so their
// check for a closed table holds here as well.
bool TTextTable::SetReadOption(const std::string& Name, const std::string& Value) {
    if (SameText(Name, "Separator")) {
        // The size counts bytes, so a character that takes several bytes in UTF-8 is refused like
        // an empty value.
        if (Value.size() != 1) throw EDatabaseError("A separator is one character, not \"" + Value + "\"");
        SetSeparator(Value[0]);
    } else if (SameText(Name, "TextEncoding")) {
        SetTextEncoding(Value);
    } else if (SameText(Name, "DetectTypes")) {
        bool detect = false;
        if (!TryStrToBool(Value, detect)) throw EDatabaseError("DetectTypes is True or False, not \"" + Value + "\"");
        SetDetectTypes(detect);
    } else {
        return false;
    }
    return true;
}

void TTextTable::SetStrProp(const std::string& Name, const std::string& Value) {
    // SetReadOption would accept DetectTypes, so that name is sent past it to the base class;
    // GetStrProp likewise answers only for the other two.
    if (SameText(Name, "DetectTypes") || !SetReadOption(Name, Value)) TTableDataSet::SetStrProp(Name, Value);
}

std::string TTextTable::GetStrProp(const std::string& Name) const {
    if (SameText(Name, "Separator")) return std::string(1, FSeparator);
    if (SameText(Name, "TextEncoding")) return FTextEncoding;
    return TTableDataSet::GetStrProp(Name);
}

TTextTable::TStamp TTextTable::StampOf(const std::string& FileName) {
    struct stat st {};
    TStamp stamp;
    // The default stamp has Size -1, which no existing file has. A file that has vanished
    // therefore differs from the stamp it was read under.
    if (::stat(FileName.c_str(), &st) != 0) return stamp;
    stamp.Device = static_cast<long long>(st.st_dev);
    stamp.Inode = static_cast<long long>(st.st_ino);
    stamp.Size = static_cast<long long>(st.st_size);
    stamp.Seconds = static_cast<long long>(st.st_mtim.tv_sec);
    stamp.Nanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    return stamp;
}

// The lines as the grid's reader takes them (TTextFileView), every line split by the separator.
void TTextTable::ReadFile(bool MakeFields) {
    const std::string& file = DatabaseName();
    if (file.empty()) throw EDatabaseError("No file given for " + ClassName() + (Name().empty() ? "" : " " + Name()));
    // Taken before the lines are read: if the file changes during the reading, the next check sees
    // a different stamp and reads again. A stamp taken afterwards could hide that change.
    const TStamp stamp = StampOf(file);
    const std::unique_ptr<TTextFileView> lines = Lines();
    if (!lines) throw EDatabaseError("Cannot open file \"" + file + "\"");

    std::vector<std::vector<std::string>> texts;
    std::vector<std::string> captions;
    std::size_t widest = 0;
    for (int i = 0; i < lines->Count(); ++i) {
        std::vector<std::string> fields = SplitDelimitedLine(lines->Line(i), FSeparator);
        widest = std::max(widest, fields.size());
        if (i == 0)
            captions = std::move(fields);
        else
            texts.push_back(std::move(fields));
    }
    // Field indexes are int, as in the cast for Fields below, so a larger width could not be
    // addressed.
    if (widest > static_cast<std::size_t>(INT_MAX)) throw EDatabaseError("\"" + file + "\" has too many fields");

    // Only opening makes fields. A refresh keeps the names, types and number found then, even if
    // the file's captions have changed since.
    if (MakeFields) {
        std::vector<TFieldType> types(widest, ftString);
        if (FDetectTypes) {
            TTextTypes found;
            for (const std::vector<std::string>& record : texts) found.Add(record);
            for (std::size_t f = 0; f < widest; ++f) types[f] = found.TypeOf(f);
        }
        for (std::size_t f = 0; f < widest; ++f)
            AddField(f < captions.size() ? captions[f] : "", types[f], types[f] == ftString ? 255 : 0, false);
    }
    std::vector<std::vector<TSQLValue>> records;
    records.reserve(texts.size());
    // On a refresh this is the count from the opening, not the new widest line. With three fields,
    // a record of five values loses its last two, and one of two values gets "" for the third:
    // empty text in a text field, NULL in a field of another type.
    const std::size_t count = static_cast<std::size_t>(FieldCount());
    for (const std::vector<std::string>& record : texts) {
        std::vector<TSQLValue> values(count);
        for (std::size_t f = 0; f < count; ++f)
            values[f] = StoredValue(f < record.size() ? record[f] : "", Fields(static_cast<int>(f))->DataType());
        records.push_back(std::move(values));
    }
    // The new records are built aside and moved in only now, so an error while converting leaves
    // the old records together with their old stamp, and the next check tries again.
    FRecords = std::move(records);
    FFileEncoding = lines->Codec().Name();
    FStamp = stamp;
}

void TTextTable::InternalOpen() {
    ReadFile(true);
    try {
        // The order refers to fields, so they must exist first; Rebuild comes after it so that the
        // view is built with the order in place.
        ApplyIndexFieldNames();
    } catch (...) {
        // A failed opening does not keep the rows already read.
        FRecords.clear();
        throw;
    }
    Rebuild();
}

void TTextTable::InternalClose() {
    ClearOrder();
    FView.clear();
    FRecords.clear();
    FFileEncoding.clear();
    FStamp = TStamp{};
    FCurrent = -1;
}

std::vector<double> TTextTable::Totals(const std::vector<int>& Fields, bool Average) {
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    // Must come before FView.size() is taken, since a refresh can change the number of records.
    InternalCheckChanges();
    // R is a position in the view, not a record number: with FView {2, 0}, position 0 reads
    // FRecords[2].
    return TotalsOf(Fields, Average, FView.size(),
                    [this](std::size_t R) -> const std::vector<TSQLValue>& { return FRecords[FView[R]]; });
}

// FView holds indexes into FRecords, so this has to follow every replacement of FRecords; an old
// view could point past the end of a shorter file.
void TTextTable::Rebuild() {
    FView = ViewOf(FRecords.size(), [this](std::size_t R) -> const std::vector<TSQLValue>& { return FRecords[R]; });
}

void TTextTable::InternalRefresh() {
    ReadFile(false);
    Rebuild();
}

// Costs one stat call while the file is unchanged. A refresh replaces FRecords and FView, so
// positions found before this call may mean other records after it.
void TTextTable::InternalCheckChanges() {
    if (StampOf(DatabaseName()) != FStamp) InternalRefresh();
}

bool TTextTable::InternalGoTo(long long Pos) {
    // A position outside the view leaves the record buffer and FCurrent as they were.
    if (Pos < 0 || Pos >= static_cast<long long>(FView.size())) return false;
    const std::size_t record = FView[static_cast<std::size_t>(Pos)];
    for (int i = 0; i < FieldCount(); ++i) RecordBuffer()[i] = FromSQLValue(FRecords[record][i], Fields(i)->DataType());
    // The record number is kept, not the position, so RecordKey gives the same key whatever the
    // order of the view.
    FCurrent = static_cast<long long>(record);
    return true;
}

std::string TTextTable::RecordKey() const {
    if (State() != dsBrowse || RecNo() < 0 || FCurrent < 0) return "";
    // The key is a place in the file: once record 2 is removed by a rewrite, the record that had
    // key "3" has key "2".
    return std::to_string(FCurrent);
}

long long TTextTable::KeyPosition(const std::string& Key) {
    long long record = 0;
    if (!Active() || !ParseRecordNumber(Key, record)) return -1;
    InternalCheckChanges();
    // The view may be in any order, so it is searched from the start: with FView {3, 4, 0}, key
    // "4" is found at position 1. A number the view does not hold gives -1.
    for (std::size_t pos = 0; pos < FView.size(); ++pos)
        if (static_cast<long long>(FView[pos]) == record) return static_cast<long long>(pos);
    return -1;
}

std::unique_ptr<TTextFileView> TTextTable::Lines() {
    const std::string& file = DatabaseName();
    struct stat st {};
    // A directory passes stat and needs its own test. Null means there is nothing to read, and
    // ReadFile and Rewrite each turn it into their own error.
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;
    return std::make_unique<TTextFileView>(file, FTextEncoding);
}

// Read and written under the lock; the lines are joined as the grid's writer joins a row.
bool TTextTable::Rewrite(const std::function<bool(TTextFileContent& File)>& Change) {
    const std::string& file = DatabaseName();
    TTextFileLock lock(file);
    const std::unique_ptr<TTextFileView> lines = Lines();
    if (!lines) throw EFileError("Cannot open file \"" + file + "\"");
    TTextFileContent content;
    for (int i = 0; i < lines->Count(); ++i) {
        std::vector<std::string> fields = SplitDelimitedLine(lines->Line(i), FSeparator);
        if (i == 0)
            content.Captions = std::move(fields);
        else
            content.Records.push_back(std::move(fields));
    }
    // When Change returns false or raises, nothing has been written yet and the file stays as it
    // was.
    if (!Change(content)) return false;

    // Measured after Change, which may have added fields. Every line is padded to this width: with
    // two captions and a record of three values, the caption line gets an empty third field.
    std::size_t width = content.Captions.size();
    for (const std::vector<std::string>& record : content.Records) width = std::max(width, record.size());
    TStringList out;
    const auto add = [&](const std::vector<std::string>& Fields) {
        std::string line;
        for (std::size_t f = 0; f < width; ++f) {
            if (f) line += FSeparator;
            AppendDelimitedField(line, f < Fields.size() ? Fields[f] : std::string());
        }
        out.Add(line);
    };
    add(content.Captions);
    for (const std::vector<std::string>& record : content.Records) add(record);
    // The codec of the reading is used again, so the file keeps its encoding. FRecords is not
    // touched here; an open table picks up the new content through its stamp at the next
    // InternalCheckChanges.
    WriteTextFile(file, out, lines->Codec());
    return true;
}

long long TTextTable::InternalPost(bool) {
    throw EDatabaseError("The records of a text file are changed by rewriting the file");
}

void TTextTable::InternalDelete() {
    throw EDatabaseError("The records of a text file are changed by rewriting the file");
}

}  // namespace vx::text
