// The loader's vertex table: every id found again with its handle after the
// table grew many times, short (inline) and long ids alike, ids that differ
// only past their eighth byte kept apart, and absent ids absent.
#include "graphml/vertex_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorlix::any;
using vorlix::any_cast;
using vorlix::graphml_detail::vertex_table;

TEST(VertexTable, FindsEveryIdAfterGrowing) {
  std::vector<std::string> ids;
  for (int i = 0; i < 20000; ++i) ids.push_back(std::string(static_cast<std::size_t>(i % 13), 'x') + std::to_string(i));
  ids.push_back("abcdefgh1");
  ids.push_back("abcdefgh2");
  ids.push_back("");
  vertex_table table;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    table.make_room(1);
    const vertex_table::place where = table.find(ids[i]);
    ASSERT_EQ(where.handle, nullptr) << ids[i];
    EXPECT_EQ(*any_cast<std::size_t>(&table.insert(where, ids[i], any(i))), i);
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const vertex_table::place found = table.find(ids[i]);
    ASSERT_NE(found.handle, nullptr) << ids[i];
    EXPECT_EQ(*any_cast<std::size_t>(found.handle), i) << ids[i];
  }
  EXPECT_EQ(table.find("abcdefgh3").handle, nullptr);
  EXPECT_EQ(table.find("x").handle, nullptr);
  EXPECT_EQ(vertex_table().find("anything").handle, nullptr);
}

TEST(VertexTable, HandlesStayPutWhileTheRoomMadeLasts) {
  vertex_table table;
  table.make_room(1);
  table.insert(table.find("first"), "first", any(1));
  table.make_room(100);
  const any* first = table.find("first").handle;
  for (int i = 0; i < 100; ++i) {
    const std::string id = "id" + std::to_string(i);
    table.insert(table.find(id), id, any(i));
  }
  EXPECT_EQ(table.find("first").handle, first);
}

}  // namespace
