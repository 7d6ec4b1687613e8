// Upper-casing of 8-bit Windows-1252 text, accented letters included.
#include "picserve/UpperCase.h"

namespace vx {

namespace {

unsigned char UpperOf(unsigned char C) {
  if (C >= 'a' && C <= 'z') return static_cast<unsigned char>(C - 0x20);
  // à..þ map to À..Þ; 0xF7 is the division sign, not a letter.
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return static_cast<unsigned char>(C - 0x20);
  switch (C) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return C;       // ß and µ have no single-byte upper case
  }
}

}  // namespace

std::string AnsiUpperCase(const std::string& S) {
  std::string Result(S);
  for (char& C : Result) C = static_cast<char>(UpperOf(static_cast<unsigned char>(C)));
  return Result;
}

}  // namespace vx
