// Export routines and the text-replacement helper shared by the whole package.
#pragma once

#include "vxgrid/platform/StringReplace.h"
