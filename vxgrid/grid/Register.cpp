// Registration of the package's two components on the palette page "VX".
#include "vxgrid/model/VXHTMLGridClass.h"

namespace vx {

void Register() {
    RegisterComponents(
        "VX", {
                  {"TVXHTMLGrid", "VX", [](TComponent* AOwner) -> TComponent* { return new TVXHTMLGrid(AOwner); }},
                  {"TVXCSS", "VX", [](TComponent* AOwner) -> TComponent* { return new TVXCSS(AOwner); }},
              });
    SetPackageDescription("ZI REVE Zuve");
}

}  // namespace vx
