// simple_graph's texts of every size: across the pool's block boundaries, in
// blocks of their own, past the 16 MiB a reference holds inline, overwritten
// shorter and longer, and carried by copies and moves; each read back against
// the text that was set.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vorlix::simple_graph;

// A text of `size` bytes that differs from its neighbours: its first byte
// and its length tell it apart.
std::string text_of(std::size_t size, char first) {
  std::string text(size, 'x');
  if (size != 0) text.front() = first;
  if (size > 1) text.back() = static_cast<char>('a' + size % 26);
  return text;
}

std::vector<std::string> values_of(const simple_graph& graph) {
  std::vector<std::string> values;
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
    values.emplace_back(*graph.vertex_properties(vertex).find("t"));
  return values;
}

TEST(SimpleGraphStorage, TextsOfEverySizeReadBackAfterOverwritesCopiesAndMoves) {
  constexpr std::size_t sixteen_mib = std::size_t{1} << 24;
  const std::vector<std::size_t> sizes = {0,           1,          7,         8,    9,    4095, 4096,
                                          (1 << 20) - 1, 1 << 20, 3 << 20, sixteen_mib - 1,
                                          sixteen_mib, sixteen_mib + 3};
  simple_graph graph(true);
  std::vector<std::string> expected;
  for (std::size_t at = 0; at < sizes.size(); ++at) {
    const std::size_t vertex = graph.add_vertex("v" + std::to_string(at));
    expected.push_back(text_of(sizes[at], 'A'));
    graph.set_vertex_property(vertex, "t", expected.back());
  }
  // Many small texts in between, so that blocks fill and new ones start.
  for (std::size_t at = 0; at < 20000; ++at) {
    const std::size_t vertex = graph.add_vertex("w" + std::to_string(at));
    expected.push_back(text_of(at % 300, 'B'));
    graph.set_vertex_property(vertex, "t", expected.back());
  }
  EXPECT_EQ(values_of(graph), expected);

  // Shorter overwrites take the old place, longer ones a new one; a long text
  // shrinks to a short one and a short one grows past 16 MiB.
  const std::vector<std::pair<std::size_t, std::size_t>> overwrites = {
      {12, 5}, {11, sixteen_mib + 1}, {1, sixteen_mib + 2}, {6, 3}, {0, 10}, {9, 0}};
  for (const auto& [vertex, size] : overwrites) {
    expected[vertex] = text_of(size, 'C');
    graph.set_vertex_property(vertex, "t", expected[vertex]);
  }
  EXPECT_EQ(values_of(graph), expected);
  EXPECT_EQ(graph.vertex_properties(0).size(), 1u);

  const simple_graph copy(graph);
  EXPECT_EQ(values_of(copy), expected);
  simple_graph moved(std::move(graph));
  EXPECT_EQ(values_of(moved), expected);
  EXPECT_EQ(graph.vertex_count(), 0u);  // NOLINT: the moved-from graph is empty and usable
  graph.add_vertex("again");
  graph.set_vertex_property(0, "t", "fresh");
  EXPECT_EQ(values_of(graph), std::vector<std::string>{"fresh"});
  moved.clear();
  EXPECT_EQ(moved.vertex_count(), 0u);
  moved.add_vertex("");
  EXPECT_EQ(moved.vertex_name(0), "");
  EXPECT_EQ(values_of(copy), expected);
}

TEST(SimpleGraphStorage, AGraphNeverChangedReadsEmpty) {
  const simple_graph graph(false);
  EXPECT_EQ(graph.vertex_count(), 0u);
  EXPECT_EQ(graph.edge_count(), 0u);
  EXPECT_TRUE(graph.graph_properties().empty());
  EXPECT_TRUE(graph.keys(vorlix::property_domain::vertex).empty());
  EXPECT_EQ(graph.subgraph_count(), 0u);
  EXPECT_EQ(graph.hyperedge_count(), 0u);
  EXPECT_FALSE(graph.has_vertex_parents());
  EXPECT_EQ(graph.find_vertex("a"), std::nullopt);
  EXPECT_THROW(graph.vertex_name(0), std::out_of_range);
  EXPECT_THROW(graph.edge_id(0), std::out_of_range);
  const simple_graph copy(graph);
  EXPECT_EQ(copy.vertex_count(), 0u);
}

TEST(SimpleGraphStorage, EdgeIdsOnlyWhereGiven) {
  simple_graph graph(true);
  graph.add_vertex("a");
  for (int edge = 0; edge < 5; ++edge) graph.add_edge(0, 0);
  graph.set_edge_id(3, "e3");
  graph.set_edge_id(1, "e1");
  const std::vector<std::string> expected = {"", "e1", "", "e3", ""};
  for (std::size_t edge = 0; edge < expected.size(); ++edge) EXPECT_EQ(graph.edge_id(edge), expected[edge]) << edge;
  EXPECT_THROW(graph.set_edge_id(5, "e5"), std::out_of_range);
}

}  // namespace
