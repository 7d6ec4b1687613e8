// The error that ends reading a configuration file, with the place in the file where it arose.
#pragma once

#include <string>

#include "vxgrid/platform/Exceptions.h"

namespace vx {

// A value of a configuration file that cannot be converted. Message() is the conversion error's
// own ("Invalid font info", "'x' is not a valid integer value"); the file, section and key say
// where it stands, so that a host can name them.
class EConfigError : public EConvertError {
public:
    EConfigError(const std::string& Message, std::string FileName, std::string Section, std::string Key)
        : EConvertError(Message), FFileName(std::move(FileName)), FSection(std::move(Section)), FKey(std::move(Key)) {}

    const std::string& FileName() const { return FFileName; }
    const std::string& Section() const { return FSection; }
    const std::string& Key() const { return FKey; }
    // "FILE: [SECTION] KEY: MESSAGE".
    std::string Where() const { return FFileName + ": [" + FSection + "] " + FKey + ": " + Message(); }

private:
    std::string FFileName;
    std::string FSection;
    std::string FKey;
};

}  // namespace vx
