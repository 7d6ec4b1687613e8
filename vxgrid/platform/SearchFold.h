// The form of a text in which a search finds letters whatever their case and accents.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// S with Unicode's full case folding applied and its accents taken off: decomposed (NFD) and
// every nonspacing mark dropped, so that "Zürich", "ZURICH" and "zurich" all give "zurich" and
// "Straße" gives "strasse". Pure ASCII text takes a short path without ICU; ill-formed UTF-8
// bytes come back as U+FFFD.
std::string FoldForSearch(std::string_view S);

// S in small letters (Unicode's simple lower-case mapping, not folding: "ß" stays) with its
// accents taken off, as a database server's lower() and a decomposition give it.
std::string LowerForSearch(std::string_view S);

// Whether Haystack, folded, holds FoldedNeedle (already folded by FoldForSearch). An empty
// needle is found in every text.
bool FoldedContains(std::string_view Haystack, std::string_view FoldedNeedle);

}  // namespace vx
