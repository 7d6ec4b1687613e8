// The grid's window on the request: pass-throughs to its style-sheet component.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/request/FormDecode.h"

namespace vx {

// A grid without a TVXCSS sees no request: every variable is empty and no fields are posted.

std::string TVXHTMLGrid::GetEnvironmentVariable(const std::string& Name) {
    return FCSS ? FCSS->GetEnvironmentVariable(Name) : "";
}

std::string TVXHTMLGrid::GetScriptName() {
    return FCSS ? FCSS->GetScriptName() : "";
}

std::string TVXHTMLGrid::GetScriptPath() {
    return FCSS ? FCSS->GetScriptPath() : "";
}

std::string TVXHTMLGrid::GetServerName() {
    return FCSS ? FCSS->GetServerName() : "";
}

TStringList* TVXHTMLGrid::GetPostData() {
    return FCSS ? FCSS->GetPostData() : nullptr;
}

std::string TVXHTMLGrid::WWWDecode(const std::string& Text) {
    return DecodeFormText(Text);
}

}  // namespace vx
