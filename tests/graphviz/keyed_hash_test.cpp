// The keyed name hash: stable within the process, sensitive to every byte and
// spread over the low bits that the hash tables index by.
#include "hash/keyed_hash.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using vorlix::hashing::keyed_hash;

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
