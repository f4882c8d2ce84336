// SipHash-1-3 (one compression round per word, three finalisation rounds)
// under a 128-bit key taken from the system's random source on first use.
#include "hash/keyed_hash.hpp"

#include <chrono>
#include <random>

namespace vorlix::hashing {

namespace {

// Folds a byte string, eight bytes at a time, into four 64-bit words seeded from the key, then
// mixes them and xors them into one result. The one-argument form fetches the process key and
// hands it to the three-argument form, which keeps no state between calls. Hashes under the
// process key agree within one run but cannot be compared between runs.
struct process_key {
  std::uint64_t k0;
  std::uint64_t k1;
};

process_key make_key() {
  try {
    std::random_device source;
    auto word = [&source] {
      return (static_cast<std::uint64_t>(source()) << 32) ^ static_cast<std::uint64_t>(source());
    };
    const std::uint64_t k0 = word();
    return process_key{k0, word()};
  } catch (...) {
    // No random source: the clock and an address still vary per process.
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    static const int anchor = 0;
    return process_key{now, reinterpret_cast<std::uintptr_t>(&anchor) * 0x9e3779b97f4a7c15ULL};
  }
}

// The local static is initialised once even when several threads make the first call together.
const process_key& key() {
  static const process_key instance = make_key();
  return instance;
}

// bits must lie in 1..63: at 0 the right shift would be by 64, which is undefined.
constexpr std::uint64_t rotate(std::uint64_t x, int bits) noexcept {
  return (x << bits) | (x >> (64 - bits));
}

struct sip_state {
  std::uint64_t v0, v1, v2, v3;
  void round() noexcept {
    v0 += v1; v1 = rotate(v1, 13); v1 ^= v0; v0 = rotate(v0, 32);
    v2 += v3; v3 = rotate(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotate(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotate(v1, 17); v1 ^= v2; v2 = rotate(v2, 32);
  }
  void absorb(std::uint64_t word) noexcept {
    v3 ^= word;
    round();
    v0 ^= word;
  }
};

std::uint64_t little_endian_word(const unsigned char* bytes) noexcept {
  std::uint64_t word = 0;
  // Going from byte 7 down leaves byte 0 lowest, whatever the host's byte order or the pointer's
  // alignment.
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
  return word;
}

}  // namespace

std::uint64_t keyed_hash(std::string_view text) noexcept {
  const process_key& k = key();
  return keyed_hash(text, k.k0, k.k1);
}

std::uint64_t keyed_hash(std::string_view text, std::uint64_t k0, std::uint64_t k1) noexcept {
  sip_state s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
              k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const std::size_t whole = size & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) s.absorb(little_endian_word(bytes + at));
  // The size's low byte fills the top byte; the 0 to 7 leftover bytes stay below it. For 13 bytes,
  // whole is 8 and bytes 8 to 12 land at shifts 0 to 32.
  std::uint64_t last = static_cast<std::uint64_t>(size) << 56;
  for (std::size_t i = 0; i < (size & 7); ++i)
    last |= static_cast<std::uint64_t>(bytes[whole + i]) << (8 * i);
  s.absorb(last);
  s.v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace vorlix::hashing
