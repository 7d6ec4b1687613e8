// Conversions between text and numbers or Booleans, and 8-bit (Windows-1252) text helpers.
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

// Windows-1252 letter case, accented letters included.
std::string AnsiUpperCase(const std::string& S);
std::string AnsiLowerCase(const std::string& S);
// ASCII letters only.
std::string UpperCase(const std::string& S);
std::string LowerCase(const std::string& S);
// Locale-aware order: first ignoring case and accents, then accents, then lower before upper;
// other characters by code. Negative, 0 or positive.
int AnsiCompareStr(const std::string& A, const std::string& B);
// The same ignoring letter case.
int AnsiCompareText(const std::string& A, const std::string& B);
bool SameText(const std::string& A, const std::string& B);

std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);

}  // namespace vx
