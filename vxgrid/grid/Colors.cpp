// The grid's colour members: the colour arithmetic of render/Colors.cpp.
#include "vxgrid/model/VXHTMLGridClass.h"
#include "vxgrid/render/Colors.h"

namespace vx {

int TVXHTMLGrid::ColorToRGB(TColor C) {
    return ColorRGB(C);
}

TColor TVXHTMLGrid::AddBrigthness(TColor C, int Delta) {
    return Brighter(C, Delta);
}

TColor TVXHTMLGrid::MixColors(TColor A, TColor B) {
    return MixedColor(A, B);
}

}  // namespace vx
