// The lines of a text file as a text-file table reads them.
#include "vxgrid/sources/TextFileTable.h"

#include <sys/stat.h>

#include <string_view>

namespace vx {

namespace {

// The file as it is now: replaced (a new inode) or written (a new time or size), it is another
// content.
std::string FileStamp(const std::string& FileName) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) != 0) return FileName;
    return FileName + "|" + std::to_string(static_cast<long long>(st.st_dev)) + "|" +
           std::to_string(static_cast<long long>(st.st_ino)) + "|" +
           std::to_string(static_cast<long long>(st.st_size)) + "|" +
           std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long long>(st.st_mtim.tv_nsec));
}

}  // namespace

// The stamp is taken before the lines are counted: a file written meanwhile gets a key that the
// next read does not find again, never the new file's key for the old content.
TTextFileView::TTextFileView(const std::string& FileName, const std::string& Encoding)
    : FContentKey(FileStamp(FileName)), FLines(FileName, Encoding.empty()) {
    FCodec = Encoding.empty() ? DetectTextCodec(FLines.StartsWithBOM(), FLines.IsUtf8()) : TTextCodec(Encoding);
    FSkipBOM = FLines.StartsWithBOM() && (FCodec.Name() == "UTF-8" || FCodec.WritesBOM());
    if (FSkipBOM) FCodec = TTextCodec("UTF-8-BOM");
    FContentKey += "|" + FCodec.Name();
}

std::string TTextFileView::Line(int Index) {
    const std::string line = FLines.Line(Index);
    return FCodec.Decode(Index == 0 && FSkipBOM ? std::string_view(line).substr(Utf8BOM.size()) : line);
}

TTextFileTable* TextFileTable(TDataSet& DataSet) {
    return dynamic_cast<TTextFileTable*>(&DataSet);
}

}  // namespace vx
