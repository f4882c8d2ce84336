// simple_graph over documents whose weight is in property names: many distinct
// names on one element or over many, and defaults that give every element many
// values. Each row checks what the graph holds, exactly, and that the heap it
// keeps stays within a fixed number of bytes per delivered property on top of
// the texts (time is fitted by bench/bounds_bench, not here).
#include <vorlix/graph/simple_graph.hpp>

#include "hardening/heap_accounting.hpp"
#include "support/property_name_inputs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace {

using vorlix::property_domain;
using vorlix::simple_graph;
using vorlix_test::heap::peak_scope;

enum class format { dot, graphml };

struct name_case {
  const char* name;
  std::function<std::string()> input;
  format read;
  std::size_t vertices;
  std::size_t columns;     // vertex columns
  std::size_t properties;  // vertex properties in all
  std::size_t probe_vertex;
  std::string probe_name;
  std::string probe_value;
};
void PrintTo(const name_case& c, std::ostream* out) { *out << c.name; }

// What the graph may hold per delivered property (its entry, the index and
// the vectors' spare room) and per input byte (names and values as texts,
// columns, the reader's own peak), beyond a fixed allowance.
constexpr long long per_property = 128;
constexpr long long per_input_byte = 160;
constexpr long long allowance = 256 << 10;

#ifdef VORLIX_SANITIZED
constexpr std::size_t names = 10000;  // the sanitizers make each row slow
constexpr std::size_t side = 300;
#else
constexpr std::size_t names = 100000;
constexpr std::size_t side = 1000;
#endif

class SimpleGraphNameBound : public ::testing::TestWithParam<name_case> {};

TEST_P(SimpleGraphNameBound, BuildsTheExactGraphWithinItsHeapBound) {
  const name_case& c = GetParam();
  const std::string text = c.input();
  simple_graph graph(true);
  long long peak;
  {
    const peak_scope scope;
    if (c.read == format::dot) {
      vorlix::read_graphviz(text, graph);
    } else {
      std::istringstream in(text);
      vorlix::read_graphml(in, graph);
    }
    peak = scope.bytes();
  }
  std::size_t properties = 0;
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
    properties += graph.vertex_properties(vertex).size();
  std::printf("[ bound    ] %-28s %9zu input bytes, %9zu properties, peak %11lld bytes\n", c.name,
              text.size(), properties, peak);
  EXPECT_EQ(graph.vertex_count(), c.vertices);
  EXPECT_EQ(graph.keys(property_domain::vertex).size(), c.columns);
  EXPECT_EQ(properties, c.properties);
  EXPECT_EQ(graph.vertex_properties(c.probe_vertex).find(c.probe_name), c.probe_value);
  EXPECT_LE(peak, per_property * static_cast<long long>(properties) +
                      per_input_byte * static_cast<long long>(text.size()) + allowance);
}

// Node i of the growing defaults has x0..xi; the last name sorts after all.
const std::string last_name = "a" + std::to_string(names - 1);

INSTANTIATE_TEST_SUITE_P(
    DistinctNames, SimpleGraphNameBound,
    ::testing::Values(
        name_case{"dot_names_on_one_node", [] { return vorlix_test::dot_names_on_one_node(names); },
                  format::dot, 1, names, names, 0, last_name, "1"},
        name_case{"dot_names_on_many_nodes", [] { return vorlix_test::dot_names_on_many_nodes(names); },
                  format::dot, names, names, names, 0, "a0", "1"},
        name_case{"dot_growing_node_defaults",
                  [] { return vorlix_test::dot_growing_node_defaults(side); }, format::dot, side, side,
                  side * (side + 1) / 2, 0, "x0", "1"},
        name_case{"graphml_keys_on_one_node", [] { return vorlix_test::graphml_keys_on_one_node(names); },
                  format::graphml, 1, names, names, 0, last_name, std::to_string(names - 1)},
        name_case{"graphml_defaults_over_nodes",
                  [] { return vorlix_test::graphml_defaults_over_nodes(side, side); }, format::graphml,
                  side, side, side * side, side - 1, "a7", "7"}),
    [](const ::testing::TestParamInfo<name_case>& info) { return std::string(info.param.name); });

// Values set by hand in any order land where a scan would put them, however
// long the run: the first write of a name adds it, later ones overwrite it.
TEST(SimpleGraphValueIndex, RevisitedElementsWithLongRunsOverwriteInPlace) {
  simple_graph graph(false);
  const std::size_t a = graph.add_vertex("a");
  const std::size_t b = graph.add_vertex("b");
  constexpr int count = 40;
  for (int i = 0; i < count; ++i) {
    graph.set_vertex_property(a, "p" + std::to_string(i), "a" + std::to_string(i));
    graph.set_vertex_property(b, "p" + std::to_string(count - 1 - i), "b" + std::to_string(i));
  }
  for (int i = 0; i < count; i += 3) {
    graph.set_vertex_property(a, "p" + std::to_string(i), "A");
    graph.set_vertex_property(b, "p" + std::to_string(i), "B");
  }
  graph.set_vertex_property(a, "extra", "x");
  ASSERT_EQ(graph.vertex_properties(a).size(), static_cast<std::size_t>(count + 1));
  ASSERT_EQ(graph.vertex_properties(b).size(), static_cast<std::size_t>(count));
  int position = 0;
  for (const vorlix::property_ref property : graph.vertex_properties(a)) {
    if (position == count) {
      EXPECT_EQ(property.name(), "extra");
      break;
    }
    EXPECT_EQ(property.name(), "p" + std::to_string(position));
    EXPECT_EQ(property.value, position % 3 == 0 ? "A" : "a" + std::to_string(position));
    ++position;
  }
  position = 0;
  for (const vorlix::property_ref property : graph.vertex_properties(b)) {
    const int column = count - 1 - position;
    EXPECT_EQ(property.name(), "p" + std::to_string(column));
    EXPECT_EQ(property.value, column % 3 == 0 ? "B" : "b" + std::to_string(position));
    ++position;
  }
}

}  // namespace
