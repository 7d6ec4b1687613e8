// The script host's Request and Response objects, built on one HTTP request and answered by name.
#pragma once

#include <memory>
#include <string>

#include "hosts/app/HostRequest.h"
#include "vxgrid/platform/Automation.h"

namespace vx::host {

// A collection of name/value entries as the script host offers them (Form, QueryString):
// Count, Key(i), Item(i or name). Entries keep the order in which they were sent, and a name
// sent twice is two entries, so that the order of the fields (which tells the grids of a page
// apart) survives: Form(i) is the i-th field sent, with one value.
class AspCollection : public IDispatchObject {
public:
    explicit AspCollection(NameValues Entries) : FEntries(std::move(Entries)) {}
    TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override;
    TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override;
    // Every value joined with ", ", as the script host shows a whole collection.
    TVariant DefaultValue() override;

    // The values of entry Index (1-based) or of every entry named Name.
    TVariant Values(const TVariant& IndexOrName) const;

private:
    NameValues FEntries;
};

// Request: ServerVariables(name), Form, Form(i or name), QueryString, QueryString(i or name).
class AspRequest : public IDispatchObject {
public:
    // SCRIPT_NAME is the request's path, the address the grids' forms post back to.
    AspRequest(const HostRequest& Request, const std::string& ServerName, const std::string& ServerPort);
    TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override;
    TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override;

    // The server variable Name; "" for one the request does not have.
    std::string ServerVariable(const std::string& Name) const;

private:
    NameValues FVariables;
    std::shared_ptr<AspCollection> FForm;
    std::shared_ptr<AspCollection> FQuery;
};

// Response: Clear, ContentType (read, or set with one argument), AddHeader(name, value),
// BinaryWrite(bytes), Write(text), End. What was written is kept until the host sends it; calls
// after End change nothing.
class AspResponse : public IDispatchObject {
public:
    TVariant Invoke(const std::string& Name, const std::vector<TVariant>& Args) override;
    TVariant GetProperty(const std::string& Name, const std::vector<TVariant>& Args) override;

    // True once anything was written or End was called: the response belongs to the page code.
    bool Used() const { return FUsed; }
    bool Ended() const { return FEnded; }
    // Copies status, content type, headers and body into Response.
    void CopyTo(HostResponse& Response) const;

private:
    std::string FContentType = "text/html";
    NameValues FHeaders;
    std::string FBody;
    bool FUsed = false;
    bool FEnded = false;
};

}  // namespace vx::host
