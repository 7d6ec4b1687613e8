// A delimited text file as the grid binds it: the lines of the file for the reader of a page, and
// the rewrite of the whole file that an edit makes. The text-file driver's table offers this
// beside its dataset (TextFileTable finds it); the grid reads a page and writes its edits
// through it, whether the host bound the table or the grid opened it for its FileName.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vxgrid/platform/DataSet.h"
#include "vxgrid/platform/TextCodec.h"
#include "vxgrid/sources/TextFileLines.h"

namespace vx {

// The lines of one file as they are now, decoded: a named encoding, or the one the file is in
// (DetectTextCodec; a byte-order mark is no part of the first line). Only the lines asked for are
// read (TTextFileLines), so a page of a long file costs its page.
class TTextFileView {
public:
    // EFileError when the file cannot be read; EEncodingError for an unknown Encoding.
    TTextFileView(const std::string& FileName, const std::string& Encoding);

    int Count() const { return FLines.Count(); }
    // Line Index without its line break, in UTF-8.
    std::string Line(int Index);
    // The encoding the file was read in ("UTF-8-BOM" for UTF-8 behind a byte-order mark): the
    // one a rewrite writes it in.
    const TTextCodec& Codec() const { return FCodec; }
    // The file's identity and time and the encoding: another content gives another key.
    const std::string& ContentKey() const { return FContentKey; }

private:
    std::string FContentKey;
    TTextFileLines FLines;
    TTextCodec FCodec;
    bool FSkipBOM = false;
};

// The whole file as an edit changes it: the fields of the caption line and of every record line,
// in file order, each line as it was split (lines may differ in length).
struct TTextFileContent {
    std::vector<std::string> Captions;
    std::vector<std::vector<std::string>> Records;
};

class TTextFileTable {
public:
    virtual ~TTextFileTable() = default;

    virtual const std::string& TextFileName() const = 0;
    // The settings the file is read with, set while the table is closed (TTextDataSet.h).
    virtual char Separator() const = 0;
    virtual void SetSeparator(char Value) = 0;
    virtual const std::string& TextEncoding() const = 0;
    virtual void SetTextEncoding(const std::string& Value) = 0;
    virtual bool DetectTypes() const = 0;
    virtual void SetDetectTypes(bool Value) = 0;

    // The file's lines now, in TextEncoding; nullptr when no file of that name exists (or it is a
    // directory). EFileError for a file that exists but cannot be read.
    virtual std::unique_ptr<TTextFileView> Lines() = 0;

    // One edit of the file, with the lock beside it (TTextFileLock) held from the read to the
    // replacement, so that what Change checks of the records still holds when they are written:
    //  1. the file is read whole (its content);
    //  2. Change makes its change there, or returns false to leave the file as it is;
    //  3. the file is replaced as a whole: the separator it was read with, in the encoding it was
    //     read in, every field in double quotes, every line as long as the longest one.
    // An exception from Change or from the write leaves the file as it was and passes on.
    // Returns whether the file was written.
    virtual bool Rewrite(const std::function<bool(TTextFileContent& File)>& Change) = 0;
};

// The text-file table of DataSet; nullptr when it is none.
TTextFileTable* TextFileTable(TDataSet& DataSet);

}  // namespace vx
