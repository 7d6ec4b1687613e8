// The grid component, its cells, rows, columns and the shared style-sheet component.
#pragma once

#include "vxgrid/model/VXHTMLGridClass.h"
