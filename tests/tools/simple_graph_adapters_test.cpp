// simple_graph driven through its two adapters the way the readers drive them:
// what each call stores, how columns are shared, and when an edge is refused.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vorlix::any;
using vorlix::property_domain;
using vorlix::simple_graph;

std::size_t index_of(const any& handle) { return vorlix::any_cast<std::size_t>(handle); }

// "name (type) = value" for each property of a list, in stored order.
std::vector<std::string> listing(const vorlix::property_list& properties) {
  std::vector<std::string> lines;
  for (const vorlix::property_ref property : properties)
    lines.push_back(property.name() + " (" + property.type() + ") = " +
                    std::string(property.value) + (property.kind == vorlix::value_kind::html ? " html" : ""));
  return lines;
}

TEST(SimpleGraphGraphml, StoresVerticesEdgesAndPropertiesAsTheReaderCalls) {
  simple_graph graph(true);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  EXPECT_TRUE(builder.graph_is_directed());
  builder.assign_graph_property("title", "roads", "string");
  const any a = builder.create_named_vertex("a");
  const any b = builder.create_named_vertex("b");
  builder.assign_vertex_property("colour", a, "grey", "string");    // a default first
  builder.assign_vertex_property("size", a, "3", "int");
  builder.assign_vertex_property("colour", a, "red", "string");     // then the data overwrites
  const auto [edge, added] = builder.create_edge(a, b);
  ASSERT_TRUE(added);
  builder.assign_edge_id(edge, "ab");
  builder.assign_edge_property("weight", edge, "2.5", "double");

  ASSERT_EQ(graph.vertex_count(), 2u);
  EXPECT_EQ(graph.vertex_name(0), "a");
  EXPECT_EQ(graph.vertex_name(1), "b");
  EXPECT_EQ(listing(graph.vertex_properties(0)),
            (std::vector<std::string>{"colour (string) = red", "size (int) = 3"}));
  EXPECT_TRUE(graph.vertex_properties(1).empty());
  ASSERT_EQ(graph.edge_count(), 1u);
  EXPECT_EQ(index_of(edge), 0u);
  EXPECT_EQ(graph.edge_source(0), 0u);
  EXPECT_EQ(graph.edge_target(0), 1u);
  EXPECT_EQ(graph.edge_id(0), "ab");
  EXPECT_EQ(*graph.edge_properties(0).find("weight"), "2.5");
  EXPECT_EQ(*graph.graph_properties().find("title"), "roads");
  EXPECT_FALSE(graph.vertex_properties(1).find("colour").has_value());
}

TEST(SimpleGraphGraphml, SameNameWithAnotherTypeIsAColumnOfItsOwn) {
  simple_graph graph(false);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  const any v = builder.create_named_vertex("v");
  builder.assign_vertex_property("x", v, "1", "int");
  builder.assign_vertex_property("x", v, "one", "string");
  builder.assign_vertex_property("x", v, "2", "int");
  builder.assign_vertex_property("", v, "undeclared", "");
  const auto& keys = graph.keys(property_domain::vertex);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].type, "int");
  EXPECT_EQ(keys[1].type, "string");
  EXPECT_EQ(keys[2].name, "");
  EXPECT_EQ(listing(graph.vertex_properties(0)),
            (std::vector<std::string>{"x (int) = 2", "x (string) = one", " () = undeclared"}));
  // Domains keep separate columns.
  EXPECT_TRUE(graph.keys(property_domain::edge).empty());
}

TEST(SimpleGraphGraphml, RefusesARepeatedPairOnlyWhenParallelEdgesAreForbidden) {
  struct row {
    const char* name;
    bool directed;
    bool allow_parallel;
    std::vector<std::pair<int, int>> edges;
    std::vector<bool> added;
  };
  const std::vector<row> rows = {
      {"parallel allowed", true, true, {{0, 1}, {0, 1}}, {true, true}},
      {"directed repeat", true, false, {{0, 1}, {0, 1}}, {true, false}},
      {"directed reverse is new", true, false, {{0, 1}, {1, 0}}, {true, true}},
      {"undirected reverse repeats", false, false, {{0, 1}, {1, 0}}, {true, false}},
      {"self loop twice", true, false, {{1, 1}, {1, 1}, {0, 0}}, {true, false, true}},
  };
  for (const row& r : rows) {
    simple_graph graph(r.directed, r.allow_parallel);
    vorlix::mutate_graph& builder = graph.graphml_builder();
    const std::vector<any> vertices = {builder.create_named_vertex("a"),
                                       builder.create_named_vertex("b")};
    std::vector<bool> added;
    for (const auto& [source, target] : r.edges)
      added.push_back(builder.create_edge(vertices[source], vertices[target]).second);
    EXPECT_EQ(added, r.added) << r.name;
    EXPECT_EQ(graph.edge_count(), static_cast<std::size_t>(std::count(added.begin(), added.end(), true)))
        << r.name;
  }
}

TEST(SimpleGraphGraphml, EdgesAddedByHandCountAsSeenPairs) {
  simple_graph graph(true, false);
  graph.add_vertex("a");
  graph.add_vertex("b");
  graph.add_edge(0, 1);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  EXPECT_FALSE(builder.create_edge(any(std::size_t{0}), any(std::size_t{1})).second);
  graph.clear();
  graph.add_vertex("a");
  graph.add_vertex("b");
  EXPECT_TRUE(builder.create_edge(any(std::size_t{0}), any(std::size_t{1})).second);
}

TEST(SimpleGraphGraphml, AForeignHandleIsRejected) {
  simple_graph graph(true);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  builder.create_named_vertex("a");
  EXPECT_THROW(builder.create_edge(any(0), any(0)), std::invalid_argument);
  EXPECT_THROW(builder.assign_vertex_property("x", any(std::size_t{5}), "v", ""), std::out_of_range);
}

TEST(SimpleGraphGraphviz, NodesByNameEdgesByNumberAndHtmlValuesMarked) {
  using vorlix::detail::graph::edge_id;
  using vorlix::detail::graph::value_kind;
  simple_graph graph(false);
  vorlix::detail::graph::mutate_graph& builder = graph.graphviz_builder();
  EXPECT_FALSE(builder.graph_is_directed());
  builder.create_node("B");
  builder.assign_node_value("label", "B", "<b>bold</b>", value_kind::html);
  builder.create_node("a");
  builder.assign_node_property("shape", "a", "box");
  builder.create_edge(edge_id(40), "a", "B");
  builder.create_edge(edge_id(41), "B", "a");
  builder.assign_edge_value("weight", edge_id(41), "2", value_kind::bare);
  builder.assign_edge_property("weight", edge_id(40), "1");  // an earlier edge, looked up
  builder.assign_graph_value("rankdir", "LR", value_kind::bare);
  builder.graph_done();

  ASSERT_EQ(graph.vertex_count(), 2u);
  EXPECT_EQ(graph.vertex_name(0), "B");
  EXPECT_EQ(listing(graph.vertex_properties(0)),
            (std::vector<std::string>{"label () = <b>bold</b> html"}));
  EXPECT_EQ(*graph.vertex_properties(1).find("shape"), "box");
  ASSERT_EQ(graph.edge_count(), 2u);
  EXPECT_EQ(graph.edge_source(0), 1u);
  EXPECT_EQ(graph.edge_target(0), 0u);
  EXPECT_EQ(*graph.edge_properties(0).find("weight"), "1");
  EXPECT_EQ(*graph.edge_properties(1).find("weight"), "2");
  EXPECT_EQ(*graph.graph_properties().find("rankdir"), "LR");
  EXPECT_THROW(builder.assign_edge_property("w", edge_id(7), "x"), std::invalid_argument);
}

TEST(SimpleGraphGraphviz, AnEdgeEndNeverCreatedAsANodeIsCreatedOnce) {
  simple_graph graph(true);
  auto& builder = graph.graphviz_builder();
  builder.create_edge(vorlix::detail::graph::edge_id(1), "x", "y");
  builder.create_edge(vorlix::detail::graph::edge_id(2), "y", "x");
  ASSERT_EQ(graph.vertex_count(), 2u);
  EXPECT_EQ(graph.edge_source(1), 1u);
  EXPECT_EQ(graph.edge_target(1), 0u);
}

TEST(SimpleGraph, PropertiesStayWithTheirElementWhateverTheOrderOfAssignment) {
  simple_graph graph(true);
  const std::size_t a = graph.add_vertex("a");
  const std::size_t b = graph.add_vertex("b");
  graph.set_vertex_property(a, "x", "1");
  graph.set_vertex_property(b, "x", "2");
  graph.set_vertex_property(a, "y", "3");  // a's properties are no longer the last ones
  graph.set_vertex_property(a, "x", "a longer text than before");
  graph.set_vertex_property(b, "x", "");
  graph.set_graph_property("x", "g");
  graph.set_vertex_property(b, "z", "4");
  EXPECT_EQ(listing(graph.vertex_properties(a)),
            (std::vector<std::string>{"x () = a longer text than before", "y () = 3"}));
  EXPECT_EQ(listing(graph.vertex_properties(b)), (std::vector<std::string>{"x () = ", "z () = 4"}));
  EXPECT_EQ(listing(graph.graph_properties()), (std::vector<std::string>{"x () = g"}));
  EXPECT_EQ(graph.vertex_name(a), "a");
}

TEST(SimpleGraph, CopiesAndMovesCarryTheDataAndKeepTheirOwnBuilders) {
  simple_graph original(true, false);
  vorlix::mutate_graph& builder = original.graphml_builder();
  const any a = builder.create_named_vertex("a");
  builder.assign_vertex_property("k", a, "v", "string");
  builder.create_edge(a, a);

  simple_graph copy(original);
  EXPECT_EQ(copy.vertex_count(), 1u);
  EXPECT_EQ(*copy.vertex_properties(0).find("k"), "v");
  EXPECT_NE(&copy.graphml_builder(), &builder);
  // The copy refuses the pair the original already holds.
  EXPECT_FALSE(copy.graphml_builder().create_edge(any(std::size_t{0}), any(std::size_t{0})).second);
  copy.graphml_builder().create_named_vertex("b");
  EXPECT_EQ(original.vertex_count(), 1u);

  simple_graph moved(std::move(copy));
  EXPECT_EQ(moved.vertex_count(), 2u);
  EXPECT_EQ(copy.vertex_count(), 0u);  // NOLINT: the moved-from graph is empty
  moved = original;
  EXPECT_EQ(moved.vertex_count(), 1u);
  EXPECT_FALSE(moved.allows_parallel_edges());
}

}  // namespace
