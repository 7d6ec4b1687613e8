// The posted form fields: read once per request from standard input or the script host's Request object.
#include "vxgrid/model/VXCSS.h"

#include "vxgrid/platform/Automation.h"
#include "vxgrid/platform/Exceptions.h"
#include "vxgrid/platform/OS.h"
#include "vxgrid/platform/SysUtils.h"
#include "vxgrid/request/FormDecode.h"

namespace vx {

TStringList* TVXCSS::GetPostData() {
    if (!FPostDataRead) {
        ProcessPostData();
        // Only a read that completed counts: after a failed one the next read tries again.
        FPostDataRead = true;
    }
    return FPostData.get();
}

// A body of more fields than MaxFields (0: no limit) is refused before anything of it is decoded
// or read: the work of the parsers grows with the number of fields, and a limit keeps a single
// request from occupying the host.
static void CheckFieldCount(long long Count, long long MaxFields) {
    if (MaxFields > 0 && Count > MaxFields)
        throw ERequestTooLarge("The request holds more than " + IntToStr(MaxFields) + " form fields");
}

// Request.Form: K keys, each with its values; one "key=value" line per value, as the object
// already decoded them.
static void ReadFormCollection(const TVariant& Request, TStringList& Lines, long long MaxFields) {
    const long long keys = DispatchInvoke(DispatchInvoke(Request, "Form"), "Count").AsInteger();
    CheckFieldCount(keys, MaxFields);
    long long fields = 0;
    for (long long i = 1; i <= keys; ++i) {
        const TVariant index(i);
        const TVariant values = DispatchGet(Request, "Form", {index});
        const long long count = DispatchInvoke(values, "Count").AsInteger();
        fields += count;
        CheckFieldCount(fields, MaxFields);
        for (long long j = 1; j <= count; ++j) {
            const std::string key = DispatchToText(DispatchGet(DispatchInvoke(Request, "Form"), "Key", {index}));
            const std::string value =
                DispatchToText(DispatchGet(DispatchGet(Request, "Form", {index}), "Item", {TVariant(j)}));
            Lines.Add(key + "=" + value);
        }
    }
}

void TVXCSS::ProcessPostData() {
    FPostData->Clear();
    if (UpperCase(GetEnvironmentVariable("REQUEST_METHOD")) != "POST") return;

    long long length = 0;
    try {
        length = StrToInt64(GetEnvironmentVariable("CONTENT_LENGTH"));
    } catch (const EConvertError&) {
        length = 0;
    }
    if (length <= 0) return;
    // The announced length comes from the client: a body above the limit is neither allocated
    // nor read, and the page says why its fields were not taken.
    if (length > FMaxPostSize) {
        FErrorText = "The posted data (" + IntToStr(length) + " bytes) exceeds the limit of " + IntToStr(FMaxPostSize) +
                     " bytes and was not read.";
        return;
    }

    switch (FModuleType) {
        case WebModule:
            return;
        case ASP:
            if (VarIsUnassigned(FASPRequest)) return;
            try {
                ReadFormCollection(FASPRequest, *FPostData, FMaxPostFields);
                CheckPostedText(FPostData->Text());
            } catch (...) {
                FPostData->Clear();
                throw;
            }
            return;
        case Console: {
            // One entry per field: "&" separates the fields before decoding, so neither an encoded
            // "&" (%26) nor an encoded line break (%0D%0A, a memo's) can start another field; the
            // value keeps its line breaks.
            const std::string body = ReadStandardInput(static_cast<std::size_t>(length));
            CheckFieldCount(static_cast<long long>(CountFormEntries(body)), FMaxPostFields);
            const std::vector<std::string> entries = DecodeFormEntries(body);
            CheckPostedText(EntriesToLines(entries));
            FPostData->BeginUpdate();
            for (const std::string& entry : entries) FPostData->Add(entry);
            FPostData->EndUpdate();
            return;
        }
    }
}

}  // namespace vx
