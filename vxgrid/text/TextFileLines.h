// The lines of a text file, at their old path (the reader lives with the text-file driver).
#pragma once

#include "vxgrid/sources/TextFileLines.h"
