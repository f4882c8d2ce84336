// The GraphML loader over hand-built trees: the exact call sequence for keys,
// defaults, graph selection, vertices and edges, and every error it raises.
#include "graphml/graphml_loader.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "graphml/recording_graph.hpp"

namespace {

using vorlix::property_tree::tree_node;
using vorlix_test::recording_graph;
using calls = std::vector<std::string>;

// An element as the XML reader would store it: attributes under "<xmlattr>",
// then child elements, text in the node's text.
struct element {
  std::string tag;
  // A list of pairs rather than a map, so attributes keep the order they were given in and tests
  // can append more to a finished element.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<element> children;
  std::string text;
};

// Appends e below parent and then its children recursively, so the tree keeps document order.
void add(tree_node& parent, const element& e) {
  tree_node& node = parent.append_child(e.tag, tree_node(e.text)).subtree;
  // An element without attributes gets no "<xmlattr>" child at all. The error tests need this:
  // looking up an id there must fail with "No such node (<xmlattr>/id)".
  if (!e.attributes.empty()) {
    tree_node& attributes = node.append_child("<xmlattr>", tree_node()).subtree;
    for (const auto& [name, value] : e.attributes) attributes.append_child(name, tree_node(value));
  }
  for (const element& child : e.children) add(node, child);
}

// Wraps the given elements in the "graphml" element the loader looks up first. An empty tree_node
// without this wrapper is what the "no graphml" row uses.
tree_node document(std::vector<element> top) {
  tree_node root;
  add(root, element{"graphml", {}, std::move(top), ""});
  return root;
}

// A null default_text leaves the default element out, so the key has no default to deliver. The
// fixed type is why most expected property lines end in "(string)".
element key(const std::string& id, const std::string& domain, const std::string& name,
            const char* default_text = nullptr) {
  element k{"key", {{"id", id}, {"for", domain}, {"attr.name", name}, {"attr.type", "string"}}, {}, ""};
  if (default_text) k.children.push_back(element{"default", {}, {}, default_text});
  return k;
}
element data(const std::string& key_id, const std::string& value) {
  return element{"data", {{"key", key_id}}, {}, value};
}
element node(const std::string& id, std::vector<element> children = {}) {
  return element{"node", {{"id", id}}, std::move(children), ""};
}
// Sets no "directed" attribute, so the edgedefault of the enclosing graph decides. Tests that need
// that attribute, an id or ports add them themselves.
element edge(const std::string& source, const std::string& target,
             std::vector<element> children = {}) {
  return element{"edge", {{"source", source}, {"target", target}}, std::move(children), ""};
}
element graph(const std::string& edgedefault, std::vector<element> children) {
  return element{"graph", {{"edgedefault", edgedefault}}, std::move(children), ""};
}

// Suits documents that load without error: an exception passes through and the recorded calls are
// lost with the local graph. Tests of failures therefore keep their own target.
calls load(const tree_node& doc, unsigned long index = vorlix::all_graphs, bool directed = true) {
  recording_graph target(directed);
  vorlix::graphml_detail::graphml_loader(target).load(doc, index);
  return target.calls;
}

// Defaults follow the order of the key ids, not of the declarations: "a" (size) comes before "b"
// (colour) although "b" is declared first. Node z becomes v1 even though it stands after the edge,
// because all nodes are read before any edge. The undeclared end y is created as v2 while the edge
// is handled, after the directedness question, and gets the same defaults. The default weight 0 is
// followed by the edge's own 5, so the later value can replace it.
TEST(GraphmlLoader, DefaultsComeFirstInKeyOrderThenDataVerticesBeforeEdges) {
  const tree_node doc = document({
      key("b", "node", "colour", "red"),
      key("a", "node", "size", "1"),
      key("g", "graph", "title", "untitled"),
      key("w", "edge", "weight", "0"),
      graph("directed", {data("g", "roads"), node("x", {data("b", "blue")}),
                         edge("x", "y", {data("w", "5")}), node("z")}),
  });
  EXPECT_EQ(load(doc), (calls{
                           "graph title=untitled (string)",
                           "graph title=roads (string)",
                           "vertex v0", "v0 size=1 (string)", "v0 colour=red (string)",
                           "v0 colour=blue (string)",
                           "vertex v1", "v1 size=1 (string)", "v1 colour=red (string)",
                           "directed?",
                           "vertex v2", "v2 size=1 (string)", "v2 colour=red (string)",
                           "edge e0 v0 v2", "e0 weight=0 (string)", "e0 weight=5 (string)",
                       }));
}

// The index counts top-level graphs, so 1 selects the second one and skips the graph nested in the
// first. With all graphs, node n of the nested graph is read, but graph data comes from the first
// graph alone, so "nested" and "second" do not appear. With index 1, node a is not declared in the
// selection and is created as an edge end, v1. An index past the last graph delivers nothing and
// raises no error.
TEST(GraphmlLoader, GraphSelection) {
  const tree_node doc = document({
      key("g", "graph", "title"),
      graph("directed", {data("g", "first"), node("a"),
                         graph("directed", {data("g", "nested"), node("n")})}),
      graph("directed", {data("g", "second"), node("b"), edge("b", "a")}),
  });
  EXPECT_EQ(load(doc), (calls{"graph title=first (string)", "vertex v0", "vertex v1",
                              "vertex v2", "directed?", "edge e0 v2 v0"}));
  EXPECT_EQ(load(doc, 1),
            (calls{"graph title=second (string)", "vertex v0", "directed?", "vertex v1",
                   "edge e0 v0 v1"}));
  EXPECT_EQ(load(doc, 2), calls{});
}

// Node ids are shared between graphs: the second "a" creates no vertex and repeats no defaults, it
// just adds its data to v0. Data with an undeclared key still arrives, with empty name and type,
// as "v0 =u ()".
TEST(GraphmlLoader, SharedIdsKeysAndDomains) {
  const tree_node doc = document({
      key("all", "all", "anything", "never"),
      element{"key", {{"id", "bare"}, {"attr.name", "label"}}, {element{"default", {}, {}, "d"}}, ""},
      graph("undirected", {node("a", {data("undeclared", "u")}), node("b")}),
      graph("undirected", {node("a", {data("bare", "again")})}),
      key("late", "node", "late", "L"),
  });
  // A key after the graphs still applies; "all" keys and keys without `for`
  // never apply their defaults; data naming them still arrives.
  EXPECT_EQ(load(doc, vorlix::all_graphs, false),
            (calls{"vertex v0", "v0 late=L (string)", "v0 =u ()", "vertex v1",
                   "v1 late=L (string)", "v0 label=again ()"}));
}

// Each row gives a document, the graph's directedness, the exact error text and the calls
// delivered before the error.
TEST(GraphmlLoader, KeepsBuildingIntoTheCallerUntilAnError) {
  struct row {
    const char* name;
    tree_node doc;
    bool directed;
    const char* what;
    calls before;
  };
  // The calls before each error show when a value is looked up. A missing edgedefault is noticed
  // after the vertices, since just the edge phase needs it. A missing target is noticed before the
  // source vertex is created or directedness is asked. An edge's own "directed" attribute
  // overrides edgedefault, and "True" does not count as "true", so that edge is undirected.
  const row rows[] = {
      {"no graphml", tree_node(), true, "No such node (graphml)", {}},
      {"bad domain", document({key("k", "nodes", "n")}), true,
       "parse error: Attribute for is not valid: nodes", {}},
      {"empty domain", document({key("k", "", "n")}), true,
       "parse error: Attribute for is not valid: ", {}},
      {"node without id",
       document({graph("directed", {element{"node", {}, {}, ""}})}), true,
       "No such node (<xmlattr>/id)", {}},
      {"data without key",
       document({graph("directed", {node("a", {element{"data", {}, {}, "x"}})})}), true,
       "No such node (<xmlattr>/key)", {"vertex v0"}},
      {"graph without edgedefault",
       document({element{"graph", {}, {node("a")}, ""}}), true,
       "No such node (<xmlattr>/edgedefault)", {"vertex v0"}},
      {"edge without target",
       document({graph("directed", {element{"edge", {{"source", "a"}}, {}, ""}})}), true,
       "No such node (<xmlattr>/target)", {}},
      {"directed edge into undirected",
       document({graph("directed", {edge("a", "b")})}), false,
       "read_graphviz: Tried to read a directed graph into an undirected graph.", {"directed?"}},
      {"undirected edge into directed",
       document({graph("directed", {element{"edge", {{"source", "a"}, {"target", "b"}, {"directed", "false"}}, {}, ""}})}),
       true, "read_graphviz: Tried to read an undirected graph into a directed graph.",
       {"directed?"}},
      {"True is not true",
       document({graph("undirected", {element{"edge", {{"source", "a"}, {"target", "b"}, {"directed", "True"}}, {}, ""}})}),
       true, "read_graphviz: Tried to read an undirected graph into a directed graph.",
       {"directed?"}},
  };
  for (const row& r : rows) {
    recording_graph target(r.directed);
    try {
      vorlix::graphml_detail::graphml_loader(target).load(r.doc, vorlix::all_graphs);
      // Not fatal, so the remaining rows are still run.
      ADD_FAILURE() << r.name << ": no error";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), r.what) << r.name;
    }
    // Checked after the handler, so the calls are compared whether or not the right error came.
    EXPECT_EQ(target.calls, r.before) << r.name;
  }
}

// A graph that returns false for an edge makes the loader throw. The message names the node ids,
// not the handles, and ends in a newline.
TEST(GraphmlLoader, RefusedEdgeIsABadParallelEdgeFromHandleEdge) {
  const tree_node doc = document({graph("directed", {node("a"), edge("a", "b")})});
  recording_graph target(true);
  target.refuse_edges = true;
  try {
    vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
    FAIL() << "no error";
  } catch (const vorlix::bad_parallel_edge& error) {
    EXPECT_STREQ(error.what(), "Failed to add parallel edge: (a,b)\n");
    // A reference cast throws if the error does not also derive from vorlix::exception, which
    // would fail the test; the throw location is read through that base.
    const auto& where = dynamic_cast<const vorlix::exception&>(error);
    EXPECT_STREQ(where.thrown_in_function(), "handle_edge");
    EXPECT_STREQ(where.thrown_in_file(), "libs/graph/src/graphml");
  }
  // Both ends exist before the edge is offered, so v1 stays in the caller's graph although the
  // edge was refused.
  EXPECT_EQ(target.calls, (calls{"vertex v0", "directed?", "vertex v1", "refuse v0 v1"}));
}

// The directedness errors report "run" as their function, unlike the refused edge above, which
// reports "handle_edge".
TEST(GraphmlLoader, DirectednessErrorsRecordRun) {
  const tree_node doc = document({graph("undirected", {edge("a", "b")})});
  recording_graph target(true);
  try {
    vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
    FAIL() << "no error";
  } catch (const vorlix::exception& where) {
    EXPECT_STREQ(where.thrown_in_function(), "run");
    EXPECT_STREQ(where.thrown_in_file(), "libs/graph/src/graphml");
  }
}

// Named vertices and edge ids reach a caller that asks for them; one that does
// not override the hooks sees exactly the calls above.
TEST(GraphmlLoader, NamedVerticesAndEdgeIds) {
  struct naming_graph : recording_graph {
    // Records the id and then creates the vertex as usual, which is why each "named" line stands
    // directly before its vertex line.
    vorlix::any create_named_vertex(const std::string& node_id) override {
      calls.push_back("named " + node_id);
      return create_vertex();
    }
    void assign_edge_id(vorlix::any, const std::string& id) override {
      calls.push_back("edge id " + id);
    }
  };
  element with_id = edge("a", "b");
  with_id.attributes.emplace_back("id", "ab");
  const tree_node doc = document({graph("directed", {node("a"), with_id})});
  naming_graph target;
  vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
  // An edge end without a node element, here b, is announced by name too. This graph does not
  // override graphml_extensions, so names and edge ids do not depend on an extension bit.
  EXPECT_EQ(target.calls, (calls{"named a", "vertex v0", "directed?", "named b", "vertex v1",
                                 "edge e0 v0 v1", "edge id ab"}));
}

}  // namespace

namespace {

// Nested graphs, hyperedges and ports reach only a caller that asks for them.
struct structure_graph : recording_graph {
  explicit structure_graph(unsigned asked) : asked(asked) {}
  unsigned graphml_extensions() const override { return asked; }
  // The child comes first and the parent second: "parent v2 v0" says that v2 lies in a graph
  // inside v0.
  void assign_vertex_parent(vorlix::any vertex, vorlix::any parent) override {
    calls.push_back("parent v" + std::to_string(vorlix::any_cast<int>(vertex)) + " v" +
                    std::to_string(vorlix::any_cast<int>(parent)));
  }
  // An endpoint without a port arrives with an empty string, so its text ends at the colon, as in
  // "v3:". A hyperedge without endpoints gives the bare word.
  void create_hyperedge(const std::vector<std::pair<vorlix::any, std::string>>& ends) override {
    std::string text = "hyperedge";
    for (const auto& [vertex, port] : ends)
      text += " v" + std::to_string(vorlix::any_cast<int>(vertex)) + ":" + port;
    calls.push_back(text);
  }
  // A missing port arrives as an empty string, so an edge with just the source port "north" is
  // recorded as "ports e0 north " with a trailing space.
  void assign_edge_ports(vorlix::any edge, const std::string& source,
                         const std::string& target) override {
    calls.push_back("ports e" + std::to_string(vorlix::any_cast<int>(edge)) + " " + source + " " +
                    target);
  }
  unsigned asked;
};

// One document with each structure: a graph inside node a, an edge with just a source port, and a
// hyperedge whose endpoint c has no node element, so that reading the hyperedge has to create a
// vertex.
tree_node structured_document() {
  element ported = edge("a", "b");
  ported.attributes.emplace_back("sourceport", "north");
  element hyper{"hyperedge", {}, {element{"endpoint", {{"node", "a"}, {"port", "p"}}, {}, ""},
                                  element{"endpoint", {{"node", "c"}}, {}, ""}}, ""};
  element holder = node("a", {graph("directed", {node("inner"), edge("inner", "a")})});
  return document({graph("directed", {holder, node("b"), ported, hyper})});
}

calls load_asking(const tree_node& doc, unsigned asked, bool directed = true) {
  structure_graph target(asked);
  // Set afterwards because the constructor of structure_graph takes just the extension bits.
  target.directed = directed;
  vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
  return target.calls;
}

TEST(GraphmlLoader, ExtensionsAreDeliveredOnlyWhenAsked) {
  const tree_node doc = structured_document();
  // With no bit set neither inner nor c becomes a vertex, so the numbering is that of a reader
  // that ignores these elements.
  EXPECT_EQ(load_asking(doc, 0), (calls{"vertex v0", "vertex v1", "directed?", "edge e0 v0 v1"}));
  // The vertex inner is v2 and gets its parent before any edge is read. Edge e0 of the outer graph
  // precedes e1 of the nested one, and c is created as v3 when the hyperedge is handled, after
  // both edges.
  EXPECT_EQ(load_asking(doc, vorlix::read_nested_graphs | vorlix::read_hyperedges | vorlix::read_ports),
            (calls{"vertex v0", "vertex v1", "vertex v2", "parent v2 v0", "directed?",
                   "edge e0 v0 v1", "ports e0 north ", "directed?", "edge e1 v2 v0", "vertex v3",
                   "hyperedge v0:p v3:"}));
}

// The list grows by a walk over itself: each listed graph's nodes, in document
// order, add their graphs, each followed by the graphs nested directly in it.
TEST(GraphmlLoader, NestedGraphsJoinTheListInWalkOrder) {
  // Holds two kinds of nesting at once: a graph inside node b, and a graph placed directly in this
  // one.
  element g1 = graph("directed", {node("b", {graph("directed", {node("d")})}),
                                  graph("directed", {node("e")})});
  const tree_node doc = document({graph("directed", {
      node("a", {g1}),
      node("c", {graph("directed", {node("f")})}),
      graph("directed", {node("g")}),
  })});
  // The graph with g lies directly in the outer graph, so it is listed before the walk reaches
  // node a. The graph with e has no node of its own around it and takes over the parent of the
  // graph it lies in, hence "parent v4 v0". The graph with d is added when the walk reaches b,
  // after the graph of c, so d comes last.
  EXPECT_EQ(load_asking(doc, vorlix::read_nested_graphs),
            (calls{"vertex v0", "vertex v1", "vertex v2",                  // a c | g
                   "vertex v3", "parent v3 v0", "vertex v4", "parent v4 v0",  // b | e, in a
                   "vertex v5", "parent v5 v1",                            // f, in c
                   "vertex v6", "parent v6 v3"}));                         // d, in b
}

// The parent call follows the node defaults and precedes the node's data, once
// per node element, also for an id read before; each graph keeps its own
// edgedefault, and all vertices still precede all edges.
TEST(GraphmlLoader, ParentsBeforeDataAndEdgesAfterEveryVertex) {
  const tree_node doc = document({
      key("n", "node", "label", "none"),
      graph("directed", {node("a", {graph("undirected", {node("x", {data("n", "X")}),
                                                         node("a", {data("n", "again")}),
                                                         edge("x", "a")})}),
                         edge("a", "x")}),
  });
  // The second "a" creates no vertex and repeats no defaults, but its parent call still comes,
  // here "parent v0 v0" because the node lies in its own graph. The outer edge goes through as e0;
  // the nested graph is undirected, so its edge raises the error right after the second
  // "directed?".
  const calls expected{"vertex v0", "v0 label=none (string)", "vertex v1", "v1 label=none (string)",
                       "parent v1 v0", "v1 label=X (string)", "parent v0 v0",
                       "v0 label=again (string)", "directed?", "edge e0 v0 v1", "directed?"};
  structure_graph target(vorlix::read_nested_graphs);
  try {
    vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
    ADD_FAILURE() << "no error";
  } catch (const vorlix::undirected_graph_error&) {
  }
  EXPECT_EQ(target.calls, expected);
}

element hyperedge(std::vector<element> endpoints) {
  return element{"hyperedge", {}, std::move(endpoints), ""};
}
// A null port leaves the attribute out, while an empty string would add an empty attribute.
element endpoint(const std::string& node_id, const char* port = nullptr) {
  element e{"endpoint", {{"node", node_id}}, {}, ""};
  if (port) e.attributes.emplace_back("port", port);
  return e;
}

// After every edge of every listed graph: per graph in list order, each
// hyperedge in document order, its endpoints' nodes registered like edge ends.
TEST(GraphmlLoader, HyperedgesAfterAllEdges) {
  // Node b is created as v1 by the first edge, although a hyperedge naming it stands earlier in
  // the document. The node "new" is created as v2, with its default, when its hyperedge is
  // handled. The ends keep endpoint order: v0, v2, v1. A hyperedge without endpoints is still
  // delivered.
  const tree_node doc = document({
      key("n", "node", "label", "none"),
      graph("directed", {node("a"), hyperedge({endpoint("a", "p"), endpoint("new"), endpoint("b")}),
                         edge("a", "b"), hyperedge({})}),
      graph("directed", {hyperedge({endpoint("b", "q")}), edge("b", "a")}),
  });
  EXPECT_EQ(load_asking(doc, vorlix::read_hyperedges),
            (calls{"vertex v0", "v0 label=none (string)", "directed?", "vertex v1",
                   "v1 label=none (string)", "edge e0 v0 v1", "directed?", "edge e1 v1 v0",
                   "vertex v2", "v2 label=none (string)", "hyperedge v0:p v2: v1:", "hyperedge",
                   "hyperedge v1:q"}));
}

// Endpoints are resolved one after another, so b is already v1 when the third endpoint fails, but
// create_hyperedge is not called. The edge is delivered first although it follows the hyperedge in
// the document.
TEST(GraphmlLoader, HyperedgeEndpointWithoutNodeIsABadPath) {
  element nameless{"endpoint", {{"port", "p"}}, {}, ""};
  const tree_node doc = document({graph("directed", {
      node("a"), hyperedge({endpoint("a"), endpoint("b"), nameless}), edge("a", "a")})});
  structure_graph target(vorlix::read_hyperedges);
  try {
    vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
    ADD_FAILURE() << "no error";
  } catch (const vorlix::property_tree::ptree_bad_path& error) {
    EXPECT_STREQ(error.what(), "No such node (<xmlattr>/node)");
  }
  EXPECT_EQ(target.calls, (calls{"vertex v0", "directed?", "edge e0 v0 v0", "vertex v1"}));
}

// The edge's id, then its ports, then its defaults, then its data.
TEST(GraphmlLoader, EdgeIdsAndPortsRightAfterTheEdge) {
  // Adds the edge id hook, so that the order of id and port calls can be seen in one list.
  struct id_graph : structure_graph {
    using structure_graph::structure_graph;
    void assign_edge_id(vorlix::any edge, const std::string& id) override {
      calls.push_back("id e" + std::to_string(vorlix::any_cast<int>(edge)) + " " + id);
    }
  };
  element both = edge("a", "b", {data("w", "5")});
  both.attributes.insert(both.attributes.end(),
                         {{"id", "ab"}, {"sourceport", "s"}, {"targetport", "t"}});
  element target_only = edge("b", "a");
  // The attribute is present but empty. Its presence is enough for a port call, recorded with two
  // empty strings.
  target_only.attributes.emplace_back("targetport", "");
  element id_only = edge("a", "a");
  id_only.attributes.emplace_back("id", "aa");
  const tree_node doc = document({key("w", "edge", "weight", "0"),
                                  graph("directed", {both, target_only, id_only})});
  // The same document with and without the port bit: the id lines must appear in both runs, and
  // just the port lines may differ.
  for (unsigned asked : {0u, unsigned{vorlix::read_ports}}) {
    id_graph target(asked);
    vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
    // No node elements exist, so the list begins with the directedness question, and both vertices
    // are created by the first edge.
    calls expected{"directed?", "vertex v0", "vertex v1", "edge e0 v0 v1", "id e0 ab"};
    if (asked) expected.push_back("ports e0 s t");
    expected.insert(expected.end(), {"e0 weight=0 (string)", "e0 weight=5 (string)", "directed?",
                                     "edge e1 v1 v0"});
    if (asked) expected.push_back("ports e1  ");
    // The third edge has an id but no port attribute, so no port call is expected even when ports
    // are asked for.
    expected.insert(expected.end(),
                    {"e1 weight=0 (string)", "directed?", "edge e2 v0 v0", "id e2 aa",
                     "e2 weight=0 (string)"});
    EXPECT_EQ(target.calls, expected) << asked;
  }
}

}  // namespace

namespace {

// An exception from any slot of the caller's graph passes through unchanged
// and ends the read at that call; what was delivered before stays delivered.
struct caller_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct failing_graph : recording_graph {
  explicit failing_graph(std::string slot) : slot(std::move(slot)) {}
  // Each override calls this before it records anything, so the failing call leaves no line and
  // the list ends with the call before it. The exception text is the name of the method.
  void fail_if(const char* called) const {
    if (slot == called) throw caller_failure(called);
  }
  bool graph_is_directed() const override {
    fail_if("graph_is_directed");
    return recording_graph::graph_is_directed();
  }
  vorlix::any create_vertex() override {
    fail_if("create_vertex");
    return recording_graph::create_vertex();
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any s, vorlix::any t) override {
    fail_if("create_edge");
    return recording_graph::create_edge(std::move(s), std::move(t));
  }
  void assign_graph_property(const std::string& n, const std::string& v,
                             const std::string& t) override {
    fail_if("assign_graph_property");
    recording_graph::assign_graph_property(n, v, t);
  }
  void assign_vertex_property(const std::string& n, vorlix::any x, const std::string& v,
                              const std::string& t) override {
    fail_if("assign_vertex_property");
    recording_graph::assign_vertex_property(n, std::move(x), v, t);
  }
  void assign_edge_property(const std::string& n, vorlix::any x, const std::string& v,
                            const std::string& t) override {
    fail_if("assign_edge_property");
    recording_graph::assign_edge_property(n, std::move(x), v, t);
  }
  // Name of the one method that throws; the others behave as in recording_graph.
  std::string slot;
};

TEST(GraphmlLoader, CallerExceptionsPassThroughUnchanged) {
  // Reaches each of the six overridden methods, so every row below does get its exception.
  const tree_node doc = document({
      key("g", "graph", "title"), key("n", "node", "label"), key("w", "edge", "weight"),
      graph("directed", {data("g", "t"), node("a", {data("n", "A")}),
                         edge("a", "b", {data("w", "1")})}),
  });
  struct row {
    const char* slot;
    calls before;
  };
  // The expected lists grow in delivery order. For create_edge both "directed?" and "vertex v1"
  // are already there, since the undeclared end b is created before the edge is offered.
  const row rows[] = {
      {"assign_graph_property", {}},
      {"create_vertex", {"graph title=t (string)"}},
      {"assign_vertex_property", {"graph title=t (string)", "vertex v0"}},
      {"graph_is_directed", {"graph title=t (string)", "vertex v0", "v0 label=A (string)"}},
      {"create_edge",
       {"graph title=t (string)", "vertex v0", "v0 label=A (string)", "directed?", "vertex v1"}},
      {"assign_edge_property",
       {"graph title=t (string)", "vertex v0", "v0 label=A (string)", "directed?", "vertex v1",
        "edge e0 v0 v1"}},
  };
  for (const row& r : rows) {
    failing_graph target(r.slot);
    try {
      vorlix::graphml_detail::graphml_loader(target).load(doc, vorlix::all_graphs);
      ADD_FAILURE() << r.slot << ": no error";
    } catch (const caller_failure& error) {
      EXPECT_STREQ(error.what(), r.slot);
      // Catching caller_failure alone would also accept an object derived from both types. The
      // null result shows that the loader did not add the location information its own errors
      // carry.
      EXPECT_EQ(dynamic_cast<const vorlix::exception*>(&error), nullptr) << "wrapped";
    }
    // Nothing is taken back after the failure, and no further call follows it.
    EXPECT_EQ(target.calls, r.before) << r.slot;
  }
}

}  // namespace
