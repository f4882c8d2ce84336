// A keyed hash of names for the readers' hash tables. The key is drawn at
// random once per process, so input cannot be crafted to collide in a table
// (which would make each lookup linear and a read quadratic).
#ifndef VORLIX_SRC_HASH_KEYED_HASH_HPP
#define VORLIX_SRC_HASH_KEYED_HASH_HPP

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlix::hashing {

// SipHash-1-3 of the bytes under the process key.
std::uint64_t keyed_hash(std::string_view bytes) noexcept;

// SipHash-1-3 of the bytes under the key (k0, k1): the 16 key bytes read as
// two little-endian words.
std::uint64_t keyed_hash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1) noexcept;

}  // namespace vorlix::hashing

#endif
