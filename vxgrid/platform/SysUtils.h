// Conversions between text and numbers or Booleans, letter case and the order of texts (UTF-8).
#pragma once

#include <cstdint>
#include <string>

namespace vx {

std::string IntToStr(long long Value);
// Optional leading blanks, optional sign, decimal digits or "$" and hex digits; anything else
// raises EConvertError "'S' is not a valid integer value".
int StrToInt(const std::string& S);
long long StrToInt64(const std::string& S);
int StrToIntDef(const std::string& S, int Default);
bool TryStrToInt(const std::string& S, int& Value);

// General format, 15 significant digits (an exact half rounded away from zero): "2.33333333333333",
// "0.3", "1E20", "1.5E-6".
std::string FloatToStr(double Value);
// Accepts what FloatToStr writes, a leading sign and a signed exponent; surrounding blanks are
// ignored. EConvertError "'S' is not a valid floating point value".
double StrToFloat(const std::string& S);
bool TryStrToFloat(const std::string& S, double& Value);
// Fixed notation with Digits decimals ("1234.50").
std::string FloatToStrF(double Value, int Digits);

// "True" / "False".
std::string BoolToStr(bool Value);
// "True"/"False" in any letter case, or an integer (0 is false); else EConvertError
// "'S' is not a valid boolean value".
bool StrToBool(const std::string& S);
bool TryStrToBool(const std::string& S, bool& Value);

// Unicode letter case (full mappings of the language-neutral rules: "straße" upper-cased is
// "STRASSE", Greek and Cyrillic included). Bytes that are not valid UTF-8 are kept as they are.
std::string AnsiUpperCase(const std::string& S);
std::string AnsiLowerCase(const std::string& S);
// ASCII letters only.
std::string UpperCase(const std::string& S);
std::string LowerCase(const std::string& S);
// Full Unicode case folding, the form in which texts that differ only in letter case are equal
// ("Straße" and "STRASSE" both give "strasse"). Invalid bytes are kept as they are.
std::string FoldCase(const std::string& S);
// The order of the language-neutral collation: first ignoring case and accents (alphabetic
// order), then accents, then lower case before upper case; texts the collation finds equal are
// ordered by their bytes, so only equal strings compare equal. "a" < "A" < "Äpfel" < "apple" <
// "b", "10" < "9". Negative, 0 or positive.
int AnsiCompareStr(const std::string& A, const std::string& B);
// The same ignoring letter case: 0 exactly when SameText holds.
int AnsiCompareText(const std::string& A, const std::string& B);
// Equal after full case folding.
bool SameText(const std::string& A, const std::string& B);

std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);

}  // namespace vx
