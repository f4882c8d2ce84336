// The keyed name hash: SipHash-1-3, held against a reference written here from
// the published algorithm (itself held against the published SipHash-2-4
// vectors); stable within the process, sensitive to every byte and spread over
// the low bits that the hash tables index by.
#include "hash/keyed_hash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

using vorlix::hashing::keyed_hash;

// SipHash-c-d as published: the message is taken a byte at a time into
// little-endian words, and the last word carries the length in its top byte.
std::uint64_t reference_siphash(int compression_rounds, int finalisation_rounds,
                                const std::string& message, std::uint64_t k0, std::uint64_t k1) {
  const auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
  std::uint64_t v[4] = {k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
                        k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
  const auto sip_round = [&] {
    v[0] += v[1]; v[2] += v[3];
    v[1] = rotl(v[1], 13); v[3] = rotl(v[3], 16);
    v[1] ^= v[0]; v[3] ^= v[2];
    v[0] = rotl(v[0], 32);
    v[2] += v[1]; v[0] += v[3];
    v[1] = rotl(v[1], 17); v[3] = rotl(v[3], 21);
    v[1] ^= v[2]; v[3] ^= v[0];
    v[2] = rotl(v[2], 32);
  };
  const auto compress = [&](std::uint64_t m) {
    v[3] ^= m;
    for (int i = 0; i < compression_rounds; ++i) sip_round();
    v[0] ^= m;
  };
  std::uint64_t word = 0;
  std::size_t filled = 0;
  for (const char c : message) {
    word |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * filled);
    if (++filled == 8) {
      compress(word);
      word = 0;
      filled = 0;
    }
  }
  compress(word | (std::uint64_t{message.size() & 0xff} << 56));
  v[2] ^= 0xff;
  for (int i = 0; i < finalisation_rounds; ++i) sip_round();
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

// The published test key 00 01 02 ... 0f, and messages 00 01 02 ... of a length.
constexpr std::uint64_t test_k0 = 0x0706050403020100ULL;
constexpr std::uint64_t test_k1 = 0x0f0e0d0c0b0a0908ULL;
std::string counting_bytes(std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST(KeyedHash, ReferenceGivesThePublishedSipHash24Vectors) {
  EXPECT_EQ(reference_siphash(2, 4, counting_bytes(0), test_k0, test_k1), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(reference_siphash(2, 4, counting_bytes(1), test_k0, test_k1), 0x74f839c593dc67fdULL);
  EXPECT_EQ(reference_siphash(2, 4, counting_bytes(15), test_k0, test_k1), 0xa129ca6149be45e5ULL);
}

TEST(KeyedHash, IsSipHash13OfEveryLengthUnderTheTestKey) {
  // Lengths 0 to 63 cover every tail size with zero to seven whole words.
  for (std::size_t length = 0; length < 64; ++length) {
    const std::string message = counting_bytes(length);
    EXPECT_EQ(keyed_hash(message, test_k0, test_k1),
              reference_siphash(1, 3, message, test_k0, test_k1)) << length;
  }
  // Bytes from 0x80 up are taken as they are, not sign-extended.
  const std::string high = "\xff\x80\xfe\x81\xfd\x82\xfc\x83\xfb";
  EXPECT_EQ(keyed_hash(high, test_k0, test_k1), reference_siphash(1, 3, high, test_k0, test_k1));
  EXPECT_NE(keyed_hash(high, test_k0, test_k1), keyed_hash(high, test_k0, test_k1 ^ 1));
}

TEST(KeyedHash, StableAndSensitiveToEveryByte) {
  const std::string name = "node_0123456789";
  EXPECT_EQ(keyed_hash(name), keyed_hash(std::string(name)));
  std::set<std::uint64_t> seen{keyed_hash(name)};
  for (std::size_t i = 0; i < name.size(); ++i) {
    std::string changed = name;
    changed[i] = static_cast<char>(changed[i] ^ 1);
    EXPECT_TRUE(seen.insert(keyed_hash(changed)).second) << i;
  }
  EXPECT_NE(keyed_hash(""), keyed_hash(std::string(1, '\0')));
  EXPECT_NE(keyed_hash("ab"), keyed_hash("ba"));
}

TEST(KeyedHash, NamesSpreadOverTheLowBits) {
  // 65536 sequential names into 65536 buckets: a uniform spread fills about
  // 63% of them; a weak or truncated hash fills far fewer.
  std::set<std::uint64_t> buckets;
  for (int i = 0; i < 65536; ++i) buckets.insert(keyed_hash("n" + std::to_string(i)) & 0xffff);
  EXPECT_GT(buckets.size(), 40000u);
}

}  // namespace
