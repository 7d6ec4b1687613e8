// SaveAs and SendFile: the grid's data as the bytes of a file, and those bytes sent to the browser
// as a download in the way the host kind needs, named as AttachmentDisposition says (a name
// cannot add to the headers or change the file's type).
#include <cstdio>
#include <istream>
#include <vector>

#include "vxgrid/model/VXCSS.h"
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/persist/Attachment.h"
#include "vxgrid/persist/ExportFile.h"
#include "vxgrid/platform/Automation.h"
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

}  // namespace

// The text form goes straight into the stream. The other kinds are written by their writer
// straight into the stream as well: a download is one file, so there are no working files to
// clean up. A kind that would need a second file beside the first says so with an error.
void TVXHTMLGrid::SaveAs(TExportType ExportType, std::iostream& Stream) {
    if (ExportType == TabbedText) {
        TStringList lines;
        SaveToStringList(&lines, '\t', true);
        const std::string text = lines.Text();
        Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        const fmt::Table table = BuildExportTable(*this, ExportType);
        WriterFor(ExportType)->Write(table, Stream);
    }
    Stream.flush();
    if (!Stream) throw EInOutError("Cannot write the file to send");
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
