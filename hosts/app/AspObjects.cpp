// Request and Response objects for grids driven as in a script host: calls by name on HTTP data.
#include "hosts/app/AspObjects.h"

#include <strings.h>

#include <cctype>

#include "hosts/app/FormFields.h"
#include "vxgrid/platform/Exceptions.h"

namespace vx::host {

// Member names are matched without regard to letter case, so a script may write "COUNT", "count"
// or "Count" and reach the same member.
static bool Is(const std::string& A, const char* B) {
    return strcasecmp(A.c_str(), B) == 0;
}

// Throws on every call and is marked noreturn, which lets the lookup methods below end with it
// instead of a return value.
[[noreturn]] static void Unknown(const char* Object, const std::string& Name) {
    throw EAutomationError(std::string(Object) + " has no member \"" + Name + "\"");
}

// The count must match exactly. A member that may also be used without arguments has to test for
// an empty list before calling this, as Item, Form and ContentType do.
static void NeedArgs(const std::string& Name, const std::vector<TVariant>& Args, std::size_t Count) {
    if (Args.size() != Count)
        throw EAutomationError("\"" + Name + "\" takes " + std::to_string(Count) + " argument(s), got " +
                               std::to_string(Args.size()));
}

// ---- collections ----

// The values of one collection entry: Count, Item(j), and all values as its own text.
class AspValues : public IDispatchObject {
public:
    explicit AspValues(std::vector<std::string> Values) : FValues(std::move(Values)) {}
    TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override {
        return GetProperty(Name, Args);
    }
    TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override {
        if (Is(Name, "Count")) return TVariant(static_cast<long long>(FValues.size()));
        if (Is(Name, "Item")) {
            if (Args.empty()) return DefaultValue();
            NeedArgs(Name, Args, 1);
            // Positions start at 1, as scripts count them. The range check must come before the
            // conversion to an unsigned index: 0 would otherwise become the largest possible index
            // instead of an error.
            const long long j = Args[0].AsInteger();
            if (j < 1 || j > static_cast<long long>(FValues.size()))
                throw EAutomationError("Item index " + std::to_string(j) + " out of range");
            return TVariant(FValues[static_cast<std::size_t>(j - 1)]);
        }
        Unknown("The value list", Name);
    }
    // Joins the values in order with a comma and a space: "red" and "blue" read as "red, blue". A
    // single value stands alone, and an empty list gives empty text.
    TVariant DefaultValue() override {
        std::string text;
        for (std::size_t i = 0; i < FValues.size(); ++i) text += (i ? ", " : "") + FValues[i];
        return TVariant(text);
    }

private:
    std::vector<std::string> FValues;
};

// A string argument is looked up as a name, anything else as a position from 1. With the fields
// a=1, b=2, a=3, the name "A" gives a list of "1" and "3", while position 1 gives "1" alone. The
// string "2" is still a name, not a position. A name without a match gives an empty list, not an
// error; a position out of range throws.
TVariant AspCollection::Values(const TVariant& IndexOrName) const {
    std::vector<std::string> values;
    if (IndexOrName.VarType() == varString) {
        for (const auto& [name, value] : FEntries)
            if (strcasecmp(name.c_str(), IndexOrName.AsString().c_str()) == 0) values.push_back(value);
    } else {
        const long long i = IndexOrName.AsInteger();
        if (i < 1 || i > static_cast<long long>(FEntries.size()))
            throw EAutomationError("Collection index " + std::to_string(i) + " out of range");
        values.push_back(FEntries[static_cast<std::size_t>(i - 1)].second);
    }
    return TVariant(std::shared_ptr<IDispatchObject>(std::make_shared<AspValues>(std::move(values))));
}

TVariant AspCollection::Invoke(const std::string& Name, const std::vector<TVariant>& Args) {
    return GetProperty(Name, Args);
}

TVariant AspCollection::GetProperty(const std::string& Name, const std::vector<TVariant>& Args) {
    // Counts name/value pairs, not distinct names: a field sent twice counts as two, and Key can
    // return the same name at two positions.
    if (Is(Name, "Count")) return TVariant(static_cast<long long>(FEntries.size()));
    if (Is(Name, "Key")) {
        NeedArgs(Name, Args, 1);
        const long long i = Args[0].AsInteger();
        if (i < 1 || i > static_cast<long long>(FEntries.size()))
            throw EAutomationError("Key index " + std::to_string(i) + " out of range");
        return TVariant(FEntries[static_cast<std::size_t>(i - 1)].first);
    }
    if (Is(Name, "Item")) {
        if (Args.empty()) return DefaultValue();
        NeedArgs(Name, Args, 1);
        return Values(Args[0]);
    }
    Unknown("The collection", Name);
}

// The text is encoded anew from the decoded pairs, so it need not match the received text byte for
// byte.
TVariant AspCollection::DefaultValue() {
    return TVariant(EncodeFormFields(FEntries));
}

// ---- Request ----

AspRequest::AspRequest(const HostRequest& Request, const std::string& ServerName, const std::string& ServerPort)
    : FForm(std::make_shared<AspCollection>(Request.Form)),
      FQuery(std::make_shared<AspCollection>(DecodeFormFields(Request.QueryString))) {
    // The header sent by the client wins. Without it the length is worked out from the re-encoded
    // form, and with no form fields either it stays empty rather than "0".
    std::string length = Request.Header("Content-Length");
    if (length.empty() && !Request.Form.empty()) length = std::to_string(EncodeFormFields(Request.Form).size());
    FVariables = {
        {"REQUEST_METHOD", Request.Method},
        {"QUERY_STRING", Request.QueryString},
        {"CONTENT_LENGTH", length},
        {"CONTENT_TYPE", Request.Header("Content-Type")},
        {"SCRIPT_NAME", Request.Path},
        {"PATH_INFO", Request.Path},
        {"URL", Request.Path},
        {"SERVER_NAME", ServerName},
        {"SERVER_PORT", ServerPort},
        {"SERVER_PROTOCOL", "HTTP/1.1"},
        {"REMOTE_ADDR", Request.RemoteAddress},
        {"REMOTE_HOST", Request.RemoteAddress},
    };
    // Every header also as HTTP_NAME, as the script host lists them.
    for (const auto& [name, value] : Request.Headers) {
        // The name "User-Agent" becomes "HTTP_USER_AGENT". The cast to unsigned char is needed
        // because toupper is undefined for negative values, which a byte above 127 can be where
        // char is signed.
        std::string key = "HTTP_";
        for (char c : name) key += c == '-' ? '_' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
        FVariables.emplace_back(key, value);
    }
}

// The first match wins, so of a header sent twice only the first value is seen here. An unknown
// name gives empty text, which a caller cannot tell from a variable that is present but empty.
std::string AspRequest::ServerVariable(const std::string& Name) const {
    for (const auto& [name, value] : FVariables)
        if (strcasecmp(name.c_str(), Name.c_str()) == 0) return value;
    return "";
}

TVariant AspRequest::Invoke(const std::string& Name, const std::vector<TVariant>& Args) {
    return GetProperty(Name, Args);
}

TVariant AspRequest::GetProperty(const std::string& Name, const std::vector<TVariant>& Args) {
    if (Is(Name, "ServerVariables")) {
        NeedArgs(Name, Args, 1);
        return TVariant(ServerVariable(Args[0].AsString()));
    }
    if (Is(Name, "Form") || Is(Name, "QueryString")) {
        const std::shared_ptr<AspCollection>& collection = Is(Name, "Form") ? FForm : FQuery;
        // Without an argument the script gets the collection itself, shared with this object, and
        // can go on to ask it for Count, Key or Item.
        if (Args.empty()) return TVariant(std::shared_ptr<IDispatchObject>(collection));
        NeedArgs(Name, Args, 1);
        return collection->Values(Args[0]);
    }
    Unknown("The Request object", Name);
}

// ---- Response ----

static std::string HeaderText(const TVariant& V, const char* What) {
    const std::string text = V.AsString();
    // A value may not start another header line.
    if (text.find_first_of("\r\n") != std::string::npos)
        throw EAutomationError(std::string(What) + " holds a line break");
    return text;
}

// FUsed is set by the calls that shape the response, even after End; reading ContentType, Clear
// and Flush leave it alone.
TVariant AspResponse::Invoke(const std::string& Name, const std::vector<TVariant>& Args) {
    // End finishes the response: what is called after it changes nothing the browser gets.
    if (Is(Name, "ContentType")) {
        if (Args.empty()) return TVariant(FContentType);
        NeedArgs(Name, Args, 1);
        // The text is checked before FEnded is looked at, so a line break raises the error even
        // when the value would be ignored.
        const std::string type = HeaderText(Args[0], "The content type");
        if (!FEnded) FContentType = type;
        FUsed = true;
        return TVariant();
    }
    if (Is(Name, "Clear")) {
        // Drops the body only; the content type and the headers added so far stay.
        if (!FEnded) FBody.clear();
        return TVariant();
    }
    if (Is(Name, "AddHeader")) {
        NeedArgs(Name, Args, 2);
        // Both parts are checked before the pair is stored, so a refused value leaves no
        // half-added header.
        auto header = std::make_pair(HeaderText(Args[0], "The header name"), HeaderText(Args[1], "The header value"));
        if (!FEnded) FHeaders.push_back(std::move(header));
        FUsed = true;
        return TVariant();
    }
    if (Is(Name, "BinaryWrite") || Is(Name, "Write")) {
        NeedArgs(Name, Args, 1);
        // Both names append the argument's text unchanged, with no HTML escaping.
        if (!FEnded) FBody += Args[0].AsString();
        FUsed = true;
        return TVariant();
    }
    if (Is(Name, "End")) {
        FEnded = true;
        FUsed = true;
        return TVariant();
    }
    // Nothing to do: the body is collected here until CopyTo hands it over whole.
    if (Is(Name, "Flush")) return TVariant();
    Unknown("The Response object", Name);
}

TVariant AspResponse::GetProperty(const std::string& Name, const std::vector<TVariant>& Args) {
    // The script host sets a property with one argument; reading takes none.
    return Invoke(Name, Args);
}

// Replaces the target's status, headers and body. Added headers are appended one by one in call
// order, so repeated names such as two Set-Cookie headers are both kept.
void AspResponse::CopyTo(HostResponse& Response) const {
    Response.Status = 200;
    Response.Headers.clear();
    Response.SetHeader("Content-Type", FContentType);
    for (const auto& [name, value] : FHeaders) Response.Headers.emplace_back(name, value);
    Response.Body = FBody;
}

}  // namespace vx::host
