// The style-sheet component's view of the request: request variables, script name and page identifier.
#include "vxgrid/model/VXCSS.h"

#include "vxgrid/platform/Automation.h"
#include "vxgrid/platform/OS.h"
#include "vxgrid/request/FormDecode.h"

namespace vx {

std::string TVXCSS::GetEnvironmentVariable(const std::string& Name) {
    switch (FModuleType) {
        case Console:
            return GetEnvVar(Name);
        case WebModule:
            // The host hands the request over itself; this component sees no variables.
            return "";
        case ASP:
            if (VarIsUnassigned(FASPRequest)) return "";
            return DispatchToText(DispatchInvoke(FASPRequest, "ServerVariables", {TVariant(Name)}));
    }
    return "";
}

std::string TVXCSS::GetScriptName() {
    return GetEnvironmentVariable("SCRIPT_NAME");
}

std::string TVXCSS::GetScriptPath() {
    const std::string name = GetScriptName();
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string TVXCSS::GetServerName() {
    return GetEnvironmentVariable("SERVER_NAME");
}

std::string TVXCSS::WWWDecode(const std::string& Text) {
    return DecodeFormText(Text);
}

std::string TVXCSS::GetGUID() {
    if (FGUID.empty()) {
        const std::string braced = CreateGUIDString();
        FGUID = braced.substr(1, braced.size() - 2);
    }
    return FGUID;
}

}  // namespace vx
