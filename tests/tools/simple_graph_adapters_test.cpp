// simple_graph driven through its two adapters the way the readers drive them:
// what each call stores, how columns are shared, and when an edge is refused.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vorlix::any;
using vorlix::property_domain;
using vorlix::simple_graph;

// The cast asks for exactly std::size_t, so it also checks that a handle holds the element's
// position in the graph in that type.
std::size_t index_of(const any& handle) { return vorlix::any_cast<std::size_t>(handle); }

// "name (type) = value" for each property of a list, in stored order.
std::vector<std::string> listing(const vorlix::property_list& properties) {
  // An untyped property shows as "name ()". Of the value kinds just html is marked; bare and
  // quoted look alike here, so a test that needs to tell them apart must look at kind itself.
  std::vector<std::string> lines;
  for (const vorlix::property_ref property : properties)
    lines.push_back(property.name() + " (" + property.type() + ") = " +
                    std::string(property.value) + (property.kind == vorlix::value_kind::html ? " html" : ""));
  return lines;
}

// Follows the call order of a GraphML read: vertices first, a default before the element's own
// data, then the edge, and its id and properties through the handle that create_edge returned.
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
  // The second part of the pair says whether the edge was stored. It is checked before the handle
  // is used.
  const auto [edge, added] = builder.create_edge(a, b);
  ASSERT_TRUE(added);
  builder.assign_edge_id(edge, "ab");
  builder.assign_edge_property("weight", edge, "2.5", "double");

  ASSERT_EQ(graph.vertex_count(), 2u);
  EXPECT_EQ(graph.vertex_name(0), "a");
  EXPECT_EQ(graph.vertex_name(1), "b");
  // Overwriting colour replaces the value in place: it stays ahead of size, which was assigned
  // between the default and the final value.
  EXPECT_EQ(listing(graph.vertex_properties(0)),
            (std::vector<std::string>{"colour (string) = red", "size (int) = 3"}));
  // The colour and size columns exist for the whole vertex domain, but a vertex with no value in
  // them lists nothing, and a lookup by name gives an empty optional rather than an empty text.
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

// A column is identified by name and type together, so one vertex can hold "x" twice, once as int
// and once as string.
TEST(SimpleGraphGraphml, SameNameWithAnotherTypeIsAColumnOfItsOwn) {
  simple_graph graph(false);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  const any v = builder.create_named_vertex("v");
  builder.assign_vertex_property("x", v, "1", "int");
  builder.assign_vertex_property("x", v, "one", "string");
  // Returns to the first int column and overwrites its "1"; it neither adds a fourth column nor
  // touches the string "one".
  builder.assign_vertex_property("x", v, "2", "int");
  // An empty name with an empty type is accepted and gets a column like any other.
  builder.assign_vertex_property("", v, "undeclared", "");
  const auto& keys = graph.keys(property_domain::vertex);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].type, "int");
  EXPECT_EQ(keys[1].type, "string");
  EXPECT_EQ(keys[2].name, "");
  // Values are listed in the order in which their columns were created, not by name or by last
  // assignment.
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
    // Pairs of positions in the vertices list, source first, passed to create_edge in this order.
    std::vector<std::pair<int, int>> edges;
    // The expected answer for each call, in the same order as edges.
    std::vector<bool> added;
  };
  // The reversed pair separates the two modes: 1 to 0 is new after 0 to 1 in a directed graph and
  // a repeat in an undirected one. Self loops follow the same rule, so the second 1 to 1 is
  // refused while 0 to 0 is still new.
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
    // A refused edge leaves nothing behind: the graph holds as many edges as there were accepted
    // calls, for example two of three in the self loop row.
    EXPECT_EQ(graph.edge_count(), static_cast<std::size_t>(std::count(added.begin(), added.end(), true)))
        << r.name;
  }
}

// The check for repeats covers edges from add_edge as well as those from the builder, so both ways
// of adding must keep the same record of pairs.
TEST(SimpleGraphGraphml, EdgesAddedByHandCountAsSeenPairs) {
  simple_graph graph(true, false);
  graph.add_vertex("a");
  graph.add_vertex("b");
  graph.add_edge(0, 1);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  EXPECT_FALSE(builder.create_edge(any(std::size_t{0}), any(std::size_t{1})).second);
  // Clearing must forget the recorded pairs too. If they stayed, the edge from 0 to 1 would be
  // refused below although the graph has no edges. The builder reference taken before remains in
  // use.
  graph.clear();
  graph.add_vertex("a");
  graph.add_vertex("b");
  EXPECT_TRUE(builder.create_edge(any(std::size_t{0}), any(std::size_t{1})).second);
}

TEST(SimpleGraphGraphml, AForeignHandleIsRejected) {
  simple_graph graph(true);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  builder.create_named_vertex("a");
  // The literal 0 makes an any that holds an int. Vertex 0 exists, but the type of the handle is
  // wrong, and that is reported differently from a bad position.
  EXPECT_THROW(builder.create_edge(any(0), any(0)), std::invalid_argument);
  // This handle has the right type, but position 5 is past the single vertex.
  EXPECT_THROW(builder.assign_vertex_property("x", any(std::size_t{5}), "v", ""), std::out_of_range);
}

// The Graphviz adapter is addressed by node names and by the reader's edge numbers, not by
// handles, so it has to translate both into positions.
TEST(SimpleGraphGraphviz, NodesByNameEdgesByNumberAndHtmlValuesMarked) {
  using vorlix::detail::graph::edge_id;
  using vorlix::detail::graph::value_kind;
  simple_graph graph(false);
  vorlix::detail::graph::mutate_graph& builder = graph.graphviz_builder();
  EXPECT_FALSE(builder.graph_is_directed());
  // B is created before a and keeps position 0: the graph stores creation order, and sorting is
  // left to whoever prints it.
  builder.create_node("B");
  builder.assign_node_value("label", "B", "<b>bold</b>", value_kind::html);
  builder.create_node("a");
  builder.assign_node_property("shape", "a", "box");
  // The numbers 40 and 41 are the reader's own. In the graph these edges are at 0 and 1, so a
  // number cannot serve as a position.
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
  // The first edge runs from a, created second, to B, created first, hence source 1 and target 0.
  EXPECT_EQ(graph.edge_source(0), 1u);
  EXPECT_EQ(graph.edge_target(0), 0u);
  // The two weights were assigned in reverse order of the edges; each must still end up on the
  // edge whose number was given.
  EXPECT_EQ(*graph.edge_properties(0).find("weight"), "1");
  EXPECT_EQ(*graph.edge_properties(1).find("weight"), "2");
  EXPECT_EQ(*graph.graph_properties().find("rankdir"), "LR");
  // No edge has the number 7, so the lookup must throw instead of creating an edge or writing to
  // another one.
  EXPECT_THROW(builder.assign_edge_property("w", edge_id(7), "x"), std::invalid_argument);
}

// The ends get their positions in order of first mention: x is 0 and y is 1. The second edge finds
// both by name and adds no vertex, so it runs from 1 to 0.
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
  // The new value is longer than the old one and a already has a later property, so it must be
  // stored without disturbing y or the values of b.
  graph.set_vertex_property(a, "x", "a longer text than before");
  // Assigning an empty text keeps the property with an empty value; it does not remove it, as the
  // listing of b shows.
  graph.set_vertex_property(b, "x", "");
  // The graph has its own "x", separate from the vertex column of the same name.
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
  // A self loop, so that the pair 0 to 0 is on record before the copy is made.
  builder.create_edge(a, a);

  simple_graph copy(original);
  EXPECT_EQ(copy.vertex_count(), 1u);
  EXPECT_EQ(*copy.vertex_properties(0).find("k"), "v");
  // Each graph must hand out a builder of its own. A copied reference would make calls on the copy
  // change the original, which the vertex counts below also check.
  EXPECT_NE(&copy.graphml_builder(), &builder);
  // The copy refuses the pair the original already holds.
  EXPECT_FALSE(copy.graphml_builder().create_edge(any(std::size_t{0}), any(std::size_t{0})).second);
  copy.graphml_builder().create_named_vertex("b");
  EXPECT_EQ(original.vertex_count(), 1u);

  simple_graph moved(std::move(copy));
  EXPECT_EQ(moved.vertex_count(), 2u);
  EXPECT_EQ(copy.vertex_count(), 0u);  // NOLINT: the moved-from graph is empty
  // Assignment replaces the contents instead of adding to them: the count goes from 2 back to 1,
  // and the ban on parallel edges comes along with the data.
  moved = original;
  EXPECT_EQ(moved.vertex_count(), 1u);
  EXPECT_FALSE(moved.allows_parallel_edges());
}

// "sub: name = value kind" for properties, "member vertex|subgraph NAME" for members.
std::vector<std::string> subgraph_listing(const simple_graph& graph, std::size_t subgraph) {
  std::vector<std::string> lines;
  // The kind is printed as its enumerator's number: html shows as 2, and a value set through
  // set_subgraph_property without a kind shows as 1.
  for (const vorlix::property_ref property : graph.subgraph_properties(subgraph))
    lines.push_back(property.name() + " = " + std::string(property.value) + " " +
                    std::to_string(static_cast<int>(property.kind)));
  for (std::size_t at = 0; at < graph.subgraph_member_count(subgraph); ++at) {
    const vorlix::subgraph_member member = graph.subgraph_member_at(subgraph, at);
    // The index points into the subgraphs or into the vertices depending on is_subgraph, so the
    // flag must be read before the name is looked up.
    lines.push_back(member.is_subgraph ? "member subgraph " + std::string(graph.subgraph_name(member.index))
                                       : "member vertex " + std::string(graph.vertex_name(member.index)));
  }
  return lines;
}

TEST(SimpleGraphGraphviz, SubgraphCallsInAnyOrder) {
  using vorlix::detail::graph::value_kind;
  // All subgraphs created first, then values and members; or per subgraph with
  // a member subgraph named before its own create_subgraph; or values and
  // members with no create_subgraph at all: the same graph.
  const std::vector<std::vector<std::string>> orders = {
      {"create outer", "create inner", "value outer", "member outer a", "member outer inner",
       "member outer b", "member inner c"},
      {"create outer", "value outer", "member outer a", "member outer inner", "member outer b",
       "create inner", "member inner c"},
      {"value outer", "member outer a", "member outer inner", "member inner c", "member outer b"},
  };
  for (const auto& order : orders) {
    simple_graph graph(true);
    auto& builder = graph.graphviz_builder();
    // The nodes exist before any membership call, so adding members must find them by name; the
    // vertex count of 3 at the end confirms that none was created again.
    for (const char* node : {"a", "b", "c"}) builder.create_node(node);
    // Each text stands for one builder call. A text that matches none of the comparisons is
    // skipped without a message, so a new entry in orders needs its own line here.
    for (const std::string& call : order) {
      if (call == "create outer") builder.create_subgraph("outer");
      if (call == "create inner") builder.create_subgraph("inner");
      if (call == "value outer") builder.assign_subgraph_value("outer", "label", "<i>o</i>", value_kind::html);
      if (call == "member outer a") builder.add_subgraph_member("outer", "a", false);
      if (call == "member outer inner") builder.add_subgraph_member("outer", "inner", true);
      if (call == "member outer b") builder.add_subgraph_member("outer", "b", false);
      if (call == "member inner c") builder.add_subgraph_member("inner", "c", false);
    }
    builder.graph_done();
    // A subgraph comes into being at its first mention, and a later create_subgraph for the same
    // name finds it again. The second call differs in each order, so it serves as the label of a
    // failure.
    ASSERT_EQ(graph.subgraph_count(), 2u) << order[1];
    // Positions follow first mention. In each of the orders outer is named before inner, which is
    // why the positions can be fixed here.
    EXPECT_EQ(graph.subgraph_name(0), "outer");
    EXPECT_EQ(graph.subgraph_name(1), "inner");
    EXPECT_EQ(subgraph_listing(graph, 0),
              (std::vector<std::string>{"label = <i>o</i> 2", "member vertex a", "member subgraph inner",
                                        "member vertex b"}))
        << order[1];
    EXPECT_EQ(subgraph_listing(graph, 1), (std::vector<std::string>{"member vertex c"})) << order[1];
    EXPECT_EQ(graph.vertex_count(), 3u);
    // The label belongs to the subgraph domain and must not show up as a property of the graph as
    // a whole.
    EXPECT_TRUE(graph.keys(property_domain::graph).empty());
    EXPECT_EQ(graph.keys(property_domain::subgraph).size(), 1u);
  }
}

TEST(SimpleGraphGraphviz, PortsAndKindsAsDelivered) {
  using vorlix::detail::graph::edge_id;
  using vorlix::detail::graph::port_ref;
  using vorlix::detail::graph::value_kind;
  simple_graph graph(true);
  auto& builder = graph.graphviz_builder();
  builder.create_node("a");
  // Two self loops on the same vertex, allowed because parallel edges are not forbidden here.
  // Their ends are equal, so just the edge number can tell which one gets the ports.
  builder.create_edge(edge_id(7), "a", "a");
  builder.create_edge(edge_id(8), "a", "a");
  builder.assign_edge_ports(edge_id(8), port_ref{{"p", "ne"}, ""}, port_ref{{}, "45"});
  builder.assign_edge_value("w", edge_id(8), "1", value_kind::bare);
  builder.assign_edge_value("w", edge_id(8), "one", value_kind::quoted);  // the kind goes with it
  EXPECT_FALSE(graph.edge_has_ports(0));
  // An existing edge without ports gives an empty port, whereas a position past the last edge
  // throws, as the final check shows.
  EXPECT_TRUE(graph.edge_source_port(0).empty());
  ASSERT_TRUE(graph.edge_has_ports(1));
  const vorlix::edge_port source = graph.edge_source_port(1);
  ASSERT_EQ(source.location_count, 2u);
  EXPECT_EQ(source.location[0], "p");
  EXPECT_EQ(source.location[1], "ne");
  EXPECT_EQ(source.angle, "");
  const vorlix::edge_port target = graph.edge_target_port(1);
  EXPECT_EQ(target.location_count, 0u);
  EXPECT_EQ(target.angle, "45");
  EXPECT_EQ(listing(graph.edge_properties(1)), (std::vector<std::string>{"w () = one"}));
  // The listing does not distinguish bare from quoted, so the replaced kind is read from the
  // property itself.
  EXPECT_EQ((*graph.edge_properties(1).begin()).kind, value_kind::quoted);
  EXPECT_THROW(graph.edge_source_port(2), std::out_of_range);
}

TEST(SimpleGraphGraphml, ParentsHyperedgesAndPortsAsDelivered) {
  simple_graph graph(true);
  vorlix::mutate_graph& builder = graph.graphml_builder();
  // The adapter announces these three flags, combined by bitwise or, to ask for nested graphs,
  // hyperedges and ports. The calls that follow deliver just those structures.
  EXPECT_EQ(builder.graphml_extensions(),
            unsigned{vorlix::read_nested_graphs | vorlix::read_hyperedges | vorlix::read_ports});
  const any g = builder.create_named_vertex("g");
  const any a = builder.create_named_vertex("a");
  const any b = builder.create_named_vertex("b");
  builder.assign_vertex_parent(a, g);
  builder.assign_vertex_parent(b, a);
  builder.assign_vertex_parent(b, g);  // a second node element for b: the last one holds
  const auto [edge, added] = builder.create_edge(a, b);
  ASSERT_TRUE(added);
  // An empty name means no port at that end, so the source stays empty while the target gets the
  // single location "in".
  builder.assign_edge_ports(edge, "", "in");
  // The vertex a takes part twice, once with a port and once without. Ends are kept in order and
  // not merged, so the size is 3 for two distinct vertices.
  builder.create_hyperedge({{a, "out"}, {b, ""}, {a, ""}});
  // A hyperedge without ends is still stored and counted, with size 0.
  builder.create_hyperedge({});

  EXPECT_EQ(graph.vertex_parent(0), std::nullopt);
  EXPECT_EQ(graph.vertex_parent(1), std::optional<std::size_t>(0));
  EXPECT_EQ(graph.vertex_parent(2), std::optional<std::size_t>(0));
  EXPECT_TRUE(graph.edge_source_port(0).empty());
  ASSERT_EQ(graph.edge_target_port(0).location_count, 1u);
  EXPECT_EQ(graph.edge_target_port(0).location[0], "in");
  ASSERT_EQ(graph.hyperedge_count(), 2u);
  ASSERT_EQ(graph.hyperedge_size(0), 3u);
  std::vector<std::string> ends;
  for (std::size_t at = 0; at < 3; ++at) {
    const vorlix::hyperedge_end end = graph.hyperedge_end_at(0, at);
    ends.push_back(std::string(graph.vertex_name(end.vertex)) + "/" + std::string(end.port));
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"a/out", "b/", "a/"}));
  EXPECT_EQ(graph.hyperedge_size(1), 0u);
  // Position 9 does not exist. The parent is checked like the vertex itself, so no parent link can
  // point outside the graph.
  EXPECT_THROW(builder.assign_vertex_parent(a, any(std::size_t{9})), std::out_of_range);
}

TEST(SimpleGraph, ClearCopyAndMoveCarryTheStructure) {
  simple_graph graph(true);
  const std::size_t a = graph.add_vertex("a");
  const std::size_t b = graph.add_vertex("b");
  graph.set_vertex_parent(b, a);
  const std::size_t edge = graph.add_edge(a, b);
  vorlix::edge_port port;
  // The location parts have a fixed place in the port, so the count must be set along with them to
  // say how many are in use.
  port.location[0] = "p";
  port.location_count = 1;
  graph.set_edge_ports(edge, port, {});
  const std::size_t outer = graph.add_subgraph("outer");
  graph.set_subgraph_property(outer, "label", "x");
  // The flag false says that the index is a vertex; with true it would name a subgraph.
  graph.add_subgraph_member(outer, {b, false});
  graph.add_hyperedge({{a, "h"}});

  // The copy is taken before the move, since the move empties the graph. The loop then puts both
  // results through the same checks.
  const simple_graph copy(graph);
  simple_graph moved(std::move(graph));
  for (const simple_graph* held : {&copy, static_cast<const simple_graph*>(&moved)}) {
    EXPECT_EQ(held->vertex_parent(1), std::optional<std::size_t>(0));
    EXPECT_EQ(held->edge_source_port(0).location[0], "p");
    EXPECT_EQ(subgraph_listing(*held, 0), (std::vector<std::string>{"label = x 1", "member vertex b"}));
    EXPECT_EQ(held->hyperedge_end_at(0, 0).port, "h");
  }
  moved.set_edge_ports(0, {}, {});  // two empty ends remove the ports
  EXPECT_FALSE(moved.edge_has_ports(0));
  moved.clear();
  // After clear the parents, subgraphs, hyperedges and the subgraph columns must all be gone, or a
  // reused graph would carry remains of the old one.
  EXPECT_FALSE(moved.has_vertex_parents());
  EXPECT_EQ(moved.subgraph_count(), 0u);
  EXPECT_EQ(moved.hyperedge_count(), 0u);
  EXPECT_TRUE(moved.keys(property_domain::subgraph).empty());
  // The subgraph at position 0 went with the clear, so the old position must throw rather than
  // reach stale data.
  EXPECT_THROW(moved.add_subgraph_member(0, {0, false}), std::out_of_range);
}

}  // namespace
