// Keyset paging's position keys: a record's place in a dataset's order as text the same dataset
// reads back in a later request (SQLite and PostgreSQL tables alike).
#pragma once

#include <string>
#include <vector>

#include "vxgrid/sources/SQLValue.h"

namespace vx {

// A posted position key longer than this is not read at all.
inline constexpr std::size_t MaxPositionKey = 8192;

// What a key holds: the record's position, the hash of what ties it to its order and link
// (SignatureHash), and its values in that order (the order's fields, then the unique
// tie-breaker).
struct TPositionKey {
    long long Pos = 0;
    std::string SignatureHash;
    std::vector<TSQLValue> Key;
};

// 16 hex digits of a 64-bit hash of Signature.
std::string SignatureHash(const std::string& Signature);
// "K" POS "." SIGNATURE-HASH "." VALUE "." VALUE ...; each value "n", "i" + decimal, "r" + the
// double's 16 hex digits, "t" or "b" + the bytes in hex. Nothing in it needs escaping in a form
// or an address.
std::string PositionKeyText(long long Pos, const std::string& Signature, const std::vector<TSQLValue>& Key);
// False for anything that is not such a key (too long, malformed, a negative position, NaN).
bool ParsePositionKey(const std::string& Text, TPositionKey& Key);

}  // namespace vx
