// What an edit page carries for each record it offers for editing, so that the values posted
// from it land on the record they were typed into, or nowhere.
#pragma once

#include <string>
#include <vector>

namespace vx {

class TDataSet;

// A digest of a record's values (64-bit FNV-1a, 16 hexadecimal digits). Not a secret: it only
// tells whether the record still holds what the page showed.
//  - a dataset record: every stored value of the current record, shown or not, each with its
//    kind (null, text, integer, float, Boolean, date) and in full (floats and dates exactly,
//    text, memos and blobs byte for byte);
//  - a text record: its fields in file order, trailing empty fields left out (a rewrite pads
//    every line to the widest one).
std::string RecordFingerprint(const TDataSet& Dataset);
std::string RecordFingerprint(const std::vector<std::string>& Fields);

// The hidden field's value: the record's key, ":", its fingerprint. The key is the dataset's
// RecordKey ("" for a dataset without keys: the record is then found by its position), or for a
// text file the record number.
std::string RecordIdentity(const std::string& Key, const std::string& Fingerprint);
// False when Text is not of that form.
bool SplitRecordIdentity(const std::string& Text, std::string& Key, std::string& Fingerprint);

}  // namespace vx
