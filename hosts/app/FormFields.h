// Form-encoded text ("a=1&b=x%26y") split into decoded name/value pairs, and back.
#pragma once

#include <string>

#include "hosts/app/HostRequest.h"

namespace vx::host {

// Splits at "&" first and decodes each part after, so an encoded "&" stays inside its value.
// A part without "=" is a name with an empty value; empty parts are skipped.
NameValues DecodeFormFields(const std::string& Encoded);

// The fields as the grid's parameter parser reads them: one "name=value" line each, joined with
// CR LF, a CR or LF inside a field read as a blank.
std::string FieldLines(const NameValues& Fields);

// Form-encodes the fields again (used where a length or a raw body must be reported).
std::string EncodeFormFields(const NameValues& Fields);

}  // namespace vx::host
