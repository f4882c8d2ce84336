// The record pool past its first blocks: records stay intact while blocks grow
// to their cap, a record larger than any block still fits, and clearing goes
// back to the inline area.
#include "property_tree/detail/inplace_xml.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using vorlix::property_tree::detail::inplace_xml::node_pool;

TEST(InplaceXmlPoolGrowth, RecordsSurviveGrowthAndOversizedRecordsFit) {
  node_pool pool;
  const char* first = static_cast<char*>(pool.allocate(8));
  std::vector<std::uint64_t*> records;
  // 96-byte records well past the largest block (about 100 MB in all).
  for (std::uint64_t i = 0; i < 1100000; ++i) {
    auto* record = static_cast<std::uint64_t*>(pool.allocate(96));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(record) % 8, 0u);
    record[0] = i;
    record[11] = ~i;
    records.push_back(record);
  }
  auto* oversized = static_cast<char*>(pool.allocate(std::size_t(40) << 20));
  oversized[0] = 1;
  oversized[(std::size_t(40) << 20) - 1] = 2;
  auto* after = static_cast<std::uint64_t*>(pool.allocate(96));
  after[0] = 7;
  for (std::uint64_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(records[i][0], i);
    ASSERT_EQ(records[i][11], ~i);
  }
  EXPECT_EQ(oversized[0], 1);
  EXPECT_EQ(after[0], 7u);
  pool.clear();
  EXPECT_EQ(static_cast<char*>(pool.allocate(8)), first);
}

}  // namespace
