// Golden files of the render tests: tests/render/golden/<Name>.html.
#pragma once

#include <string>

#include "tests/Golden.h"

namespace vx::golden {

inline void ExpectGolden(const std::string& Name, const std::string& Actual) {
    test::ExpectGoldenFile("render/golden/" + Name + ".html", Actual);
}

}  // namespace vx::golden
