// Reading a table dataset's order and link fields from its properties.
#include "vxgrid/sources/TableOrder.h"

#include "vxgrid/sources/TableDataSet.h"

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/FieldList.h"
#include "vxgrid/platform/SysUtils.h"

namespace vx {

namespace {

// Turns the property texts that name a table's order and master link into field indexes and
// comparison values. ParseIndexFieldNames produces the order keys, LinkFieldIndexes can take the
// detail fields from those keys, and MasterLinkValues reads the master's current record into
// values for them. Link fields are paired with master fields by position, so the sequence of names
// has to be kept throughout. The remaining functions decide which fields are ordered as Unicode
// text.
bool EndsWithWord(const std::string& S, const std::string& Word) {
    return S.size() > Word.size() + 1 && SameText(S.substr(S.size() - Word.size()), Word) &&
           (S[S.size() - Word.size() - 1] == ' ' || S[S.size() - Word.size() - 1] == '\t');
}

}  // namespace

bool TTextOrder::UnicodeFor(const std::string& Field) const {
    if (!Unicode) return false;
    // ByteOrderFields lists exceptions to the Unicode setting, matched whatever their letter case.
    for (const std::string& name : ByteOrderFields)
        if (SameText(name, Field)) return false;
    return true;
}

bool IsOrderedAsText(TFieldType T) {
    return T == ftString || T == ftWideString || T == ftFixedChar || T == ftMemo || T == ftFmtMemo;
}

bool UnicodeOrdered(const TTextOrder& Order, const std::string& Name, TFieldType T) {
    return IsOrderedAsText(T) && Order.UnicodeFor(Name);
}

std::vector<std::string> SplitFieldNames(const std::string& S) {
    std::vector<std::string> r;
    // Keeps just the name of each item; a direction that was split off after a quoted name is
    // dropped.
    for (const TFieldListItem& item : SplitFieldList(S)) r.push_back(item.Name);
    return r;
}

std::vector<TOrderKey> ParseIndexFieldNames(const TDataSet& D, const std::string& IndexFieldNames) {
    std::vector<TOrderKey> order;
    for (const TFieldListItem& listed : SplitFieldList(IndexFieldNames)) {
        const std::string& item = listed.Name;
        TField* f = nullptr;
        bool desc = false;
        if (listed.Quoted) {
            // The name is exact; only a direction may follow it.
            if (!listed.Rest.empty() && !SameText(listed.Rest, "ASC") && !SameText(listed.Rest, "DESC"))
                throw EDatabaseError("Field '" + item + "' is followed by '" + listed.Rest + "'");
            f = D.FieldByName(item);
            desc = SameText(listed.Rest, "DESC");
        } else {
            // A field whose own name ends in " ASC" is still found by its whole name.
            f = D.FindField(item);
        }
        // A direction is looked for only after the whole item failed as a field name. "Name DESC"
        // then loses its last four characters, is trimmed to "Name" and sorts descending.
        if (!f) {
            for (const char* word : {"ASC", "DESC"}) {
                if (EndsWithWord(item, word)) {
                    const std::string name = Trim(item.substr(0, item.size() - std::string(word).size()));
                    f = D.FieldByName(name);
                    desc = std::string(word) == "DESC";
                    break;
                }
            }
        }
        if (!f) throw EDatabaseError("Field '" + item + "' not found");
        // Keys hold positions in D's field list, so they fit that list and must be parsed again if
        // it changes.
        order.push_back({f->Index(), desc});
    }
    return order;
}

std::vector<int> LinkFieldIndexes(const TDataSet& D, const std::string& MasterFields, const std::string& DetailFields,
                                  const std::vector<TOrderKey>& Order) {
    const std::vector<std::string> masterNames = SplitFieldNames(MasterFields);
    std::vector<std::string> detailNames;
    if (DetailFields.empty()) {
        // The order's fields stand in for the missing names; their directions play no part in the
        // link.
        for (const TOrderKey& k : Order) detailNames.push_back(D.Fields(k.Field)->FieldName());
    } else {
        detailNames = SplitFieldNames(DetailFields);
    }
    // This check keeps detailNames[i] within range below. Surplus names are ignored: two master
    // fields with three order keys link to the first two keys.
    if (detailNames.size() < masterNames.size())
        throw EDatabaseError("MasterFields '" + MasterFields +
                             "' need as many link fields (DetailFields or IndexFieldNames)");
    std::vector<int> link;
    for (size_t i = 0; i < masterNames.size(); ++i) link.push_back(D.FieldByName(detailNames[i])->Index());
    return link;
}

// False means that there is no current master record to follow, and Values is then empty. On
// success Values runs parallel to LinkFields, one value for each pair.
bool MasterLinkValues(const TDataSet* Master, const std::string& MasterFields, const TDataSet& Detail,
                      const std::vector<int>& LinkFields, std::vector<TSQLValue>& Values) {
    Values.clear();
    if (!Master || !Master->Active() || Master->RecNo() < 0) return false;
    const std::vector<std::string> masterNames = SplitFieldNames(MasterFields);
    for (size_t i = 0; i < masterNames.size() && i < LinkFields.size(); ++i) {
        TField* mf = Master->FieldByName(masterNames[i]);
        const TFieldType dt = Detail.Fields(LinkFields[i])->DataType();
        const TVariant v = mf->Value();
        // Compare in the detail column's stored form (a master date as ISO text, say).
        try {
            Values.push_back(ToSQLValue(CanonicalFieldValue(dt, v), dt));
        } catch (const Exception&) {
            // A master value that cannot be converted to the detail field's type is kept in the
            // master's own stored form, so the list keeps its length and its pairing.
            Values.push_back(ToSQLValue(v, mf->DataType()));
        }
    }
    return true;
}

}  // namespace vx
