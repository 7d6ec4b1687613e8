// SaveAs and SendFile: the grid's data as the bytes of a file, and those bytes sent to the browser
// as a download in the way the host kind needs, named as AttachmentDisposition says (a name
// cannot add to the headers or change the file's type).
#include <cstdio>
#include <istream>
#include <sstream>
#include <string_view>
#include <vector>

#include "vxgrid/formats/ZipWriter.h"
#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/persist/Attachment.h"
#include "vxgrid/grid/ExportFile.h"
#include "vxgrid/platform/Automation.h"
#include "vxgrid/platform/Encoding.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/StringList.h"

namespace vx {

namespace {

constexpr std::size_t kBlock = 10001;

// The whole stream from position 0.
std::string ReadAll(std::iostream& Stream) {
    Stream.clear();
    Stream.seekg(0, std::ios::end);
    const std::streamoff size = Stream.tellg();
    Stream.seekg(0);
    std::string data(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    Stream.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (!Stream) throw EInOutError("Cannot read the file to send");
    return data;
}

void WriteOut(const char* Data, std::size_t Size) {
    if (Size && std::fwrite(Data, 1, Size, stdout) != Size) throw EInOutError("Cannot write to standard output");
}

// A name for the files inside a download's archive: the download's name with the characters
// that a file name cannot hold on common systems (/ \ : * ? " < > | and controls) as "_", no
// leading dot, at most 64 bytes of whole characters; "ExportTable" when nothing is left.
std::string ArchiveBaseName(const std::string& Name) {
    std::string out;
    for (char ch : Utf8Sanitize(Name)) {
        const auto c = static_cast<unsigned char>(ch);
        out += c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos ? '_' : ch;
    }
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(0, 1);
    out.resize(Utf8CutPoint(out, 64));
    return out.empty() ? "ExportTable" : out;
}

}  // namespace

bool WriteDownloadTable(const TVXHTMLGrid& Grid, TExportType T, const fmt::Table& Table, std::ostream& Out) {
    const std::unique_ptr<fmt::TableWriter> writer = WriterFor(T, Grid.CsvByteOrderMark());
    if (!writer->NeedsCompanion(Table)) {
        writer->Write(Table, Out);
        return false;
    }
    std::stringstream main, companion;
    writer->WriteWithCompanion(Table, main, companion);
    WriteDownloadArchive(Grid, T, writer->CompanionExtension(), main, companion, Out);
    return true;
}

void WriteDownloadArchive(const TVXHTMLGrid& Grid, TExportType T, const std::string& CompanionExtension,
                          std::istream& Table, std::istream& Companion, std::ostream& Out) {
    const std::string base = ArchiveBaseName(Grid.Header().empty() ? Grid.Name() : Grid.Header());
    fmt::ZipWriter zip(Out);
    std::string block(64 * 1024, '\0');
    for (auto [stream, name] : {std::pair<std::istream*, std::string>{&Table, base + ExportExtension(T)},
                                std::pair<std::istream*, std::string>{&Companion, base + CompanionExtension}}) {
        zip.Begin(name);
        stream->clear();
        stream->seekg(0);
        while (stream->read(block.data(), static_cast<std::streamsize>(block.size())) || stream->gcount() > 0)
            zip.Write(std::string_view(block.data(), static_cast<std::size_t>(stream->gcount())));
        if (stream->bad()) throw EInOutError("Cannot read the file to send");
    }
    zip.Finish();
}

void TVXHTMLGrid::SaveAs(TExportType ExportType, std::iostream& Stream) {
    SaveDownload(ExportType, Stream);
}

// The text form goes straight into the stream, and so do the other kinds, written by their
// writer: a download is one file, so there are no working files to clean up. A table that needs
// a memo file beside it goes into a .zip archive together with that file.
bool TVXHTMLGrid::SaveDownload(TExportType ExportType, std::iostream& Stream) {
    bool archive = false;
    if (ExportType == TabbedText) {
        TStringList lines;
        SaveToStringList(&lines, '\t', true);
        const std::string text = lines.Text();
        Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        archive = WriteDownloadTable(*this, ExportType, BuildExportTable(*this, ExportType), Stream);
    }
    Stream.flush();
    if (!Stream) throw EInOutError("Cannot write the file to send");
    return archive;
}

void TVXHTMLGrid::SendFile(const std::string& ContentType, std::iostream& Stream, const std::string& FileName) {
    TVXCSS* css = FCSS;
    if (!css) return;
    switch (css->ModuleType()) {
        case Console: {
            const std::string head = "Content-type: " + ContentType + "\r\n" +
                                     "Content-disposition: " + AttachmentDisposition(FileName) + "\r\n\r\n";
            std::fflush(stdout);
            WriteOut(head.data(), head.size());
            Stream.clear();
            Stream.seekg(0);
            std::vector<char> block(kBlock);
            for (;;) {
                Stream.read(block.data(), static_cast<std::streamsize>(block.size()));
                const std::streamsize got = Stream.gcount();
                if (got <= 0) break;
                WriteOut(block.data(), static_cast<std::size_t>(got));
            }
            if (std::fflush(stdout) != 0) throw EInOutError("Cannot write to standard output");
            break;
        }
        case ASP: {
            const TVariant& response = css->ASPResponse();
            if (VarIsUnassigned(response)) return;
            const std::string data = ReadAll(Stream);
            DispatchInvoke(response, "Clear");
            DispatchInvoke(response, "ContentType", {TVariant(ContentType)});
            DispatchInvoke(response, "AddHeader",
                           {TVariant(std::string("content-disposition")), TVariant(AttachmentDisposition(FileName))});
            // The platform's variants carry a byte array as a string of those bytes.
            DispatchInvoke(response, "BinaryWrite", {TVariant(data)});
            DispatchInvoke(response, "End");
            break;
        }
        case WebModule:
            // The host receives the download through OnDownload of the style-sheet component
            // and names it with AttachmentDisposition too.
            if (css->OnDownload) css->OnDownload(css, ContentType, FileName, ReadAll(Stream));
            break;
    }
}

}  // namespace vx
