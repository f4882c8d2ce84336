// An exception thrown by the caller's graph from any slot of either interface,
// the hooks beyond the plain slots included, passes through both readers
// unchanged and ends the read at that call: everything delivered before it
// stays delivered, nothing comes after it, and the DOT edge numbers taken so
// far stay used.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A type of its own, so that catching it proves the error came from a slot. It does not derive
// from vorlix::exception, which lets the tests notice if a reader throws something that does.
struct caller_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The calls a graph received, each with the slot it came through; the call
// through the failing slot throws instead of being recorded.
struct call_log {
  // Empty means that no slot fails, since no slot passes an empty name to enter.
  std::string failing_slot;
  std::vector<std::pair<std::string, std::string>> calls;  // slot, call

  // Throws before recording, so the log of a failing graph ends with the last call that was
  // completed. The exception carries the slot's name as its text, which the tests compare.
  void enter(const char* slot, std::string call) {
    if (failing_slot == slot) throw caller_failure(slot);
    calls.emplace_back(slot, std::move(call));
  }
};

using vorlix::detail::graph::edge_id;
using vorlix::detail::graph::port_ref;
using vorlix::detail::graph::value_kind;

// Overrides only the plain slots. Values reach the property slots here through the defaults of the
// value hooks, which the structured graph below replaces.
class plain_dot_graph : public vorlix::detail::graph::mutate_graph {
public:
  explicit plain_dot_graph(std::string failing) { log.failing_slot = std::move(failing); }
  bool graph_is_directed() const override {
    log.enter("graph_is_directed", "directed?");
    return true;
  }
  void create_node(const std::string& name) override { log.enter("create_node", "node " + name); }
  void create_edge(const edge_id& edge, const std::string& source, const std::string& target) override {
    // Stored before enter can throw, so the number is known even when create_edge is the failing
    // slot. The test of used numbers depends on this order.
    last_number = edge.number();
    log.enter("create_edge", "edge " + source + " " + target);
  }
  void assign_node_property(const std::string& name, const std::string& node, const std::string& value) override {
    log.enter("assign_node_property", node + " " + name + "=" + value);
  }
  // The edge number stays out of the text: it goes on rising from one read to the next, so
  // including it would make the logs of two equal reads differ.
  void assign_edge_property(const std::string& name, const edge_id&, const std::string& value) override {
    log.enter("assign_edge_property", "edge " + name + "=" + value);
  }
  void assign_graph_property(const std::string& name, const std::string& value) override {
    log.enter("assign_graph_property", "graph " + name + "=" + value);
  }
  void graph_done() override { log.enter("graph_done", "done"); }

  // Mutable because graph_is_directed is const but has to be logged, and has to be able to fail,
  // like the other slots.
  mutable call_log log;
  // Stays -1 until create_edge is called.
  std::int32_t last_number = -1;
};

// The overrides record under their own slot names and do not forward to the property slots. That
// is why the slots are tested in two lists, one for each graph class.
class structured_dot_graph : public plain_dot_graph {
public:
  using plain_dot_graph::plain_dot_graph;
  void assign_node_value(const std::string& name, const std::string& node, const std::string& value,
                         value_kind) override {
    log.enter("assign_node_value", node + " " + name + "=" + value);
  }
  void assign_edge_value(const std::string& name, const edge_id&, const std::string& value, value_kind) override {
    log.enter("assign_edge_value", "edge " + name + "=" + value);
  }
  void assign_graph_value(const std::string& name, const std::string& value, value_kind) override {
    log.enter("assign_graph_value", "graph " + name + "=" + value);
  }
  // Only the sizes of the locations are logged. In dot_text the edge a -> b:p has a port at its
  // target alone, which gives "ports 0 1".
  void assign_edge_ports(const edge_id&, const port_ref& source, const port_ref& target) override {
    log.enter("assign_edge_ports", "ports " + std::to_string(source.location.size()) + " " +
                                       std::to_string(target.location.size()));
  }
  void create_subgraph(const std::string& name) override { log.enter("create_subgraph", "subgraph " + name); }
  void assign_subgraph_value(const std::string& subgraph, const std::string& name, const std::string& value,
                             value_kind) override {
    log.enter("assign_subgraph_value", subgraph + " " + name + "=" + value);
  }
  void add_subgraph_member(const std::string& subgraph, const std::string& member, bool) override {
    log.enter("add_subgraph_member", subgraph + " has " + member);
  }
};

// The pointer form of the cast gives null for a handle that is not an int. Such a handle shows up
// as "?" in the log instead of raising a second exception that would blur the one under test.
std::string handle_name(const vorlix::any& handle) {
  const int* number = vorlix::any_cast<int>(&handle);
  return number ? std::to_string(*number) : "?";
}

class plain_graphml_graph : public vorlix::mutate_graph {
public:
  explicit plain_graphml_graph(std::string failing) { log.failing_slot = std::move(failing); }
  bool graph_is_directed() const override {
    log.enter("graph_is_directed", "directed?");
    return true;
  }
  vorlix::any create_vertex() override {
    // Logged with the number the vertex is about to get; if this throws, the counter has not
    // moved. Edges follow the same order with a counter of their own.
    log.enter("create_vertex", "vertex " + std::to_string(vertices));
    return vorlix::any(vertices++);
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    log.enter("create_edge", "edge " + handle_name(source) + " " + handle_name(target));
    // The true tells the reader that the edge was added.
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string& name, const std::string& value, const std::string&) override {
    log.enter("assign_graph_property", "graph " + name + "=" + value);
  }
  void assign_vertex_property(const std::string& name, vorlix::any vertex, const std::string& value,
                              const std::string&) override {
    log.enter("assign_vertex_property", "vertex " + handle_name(vertex) + " " + name + "=" + value);
  }
  void assign_edge_property(const std::string& name, vorlix::any edge, const std::string& value,
                            const std::string&) override {
    log.enter("assign_edge_property", "edge " + handle_name(edge) + " " + name + "=" + value);
  }

  mutable call_log log;
  int vertices = 0;
  int edges = 0;
};

// Takes the GraphML calls beyond the plain ones. The three kinds of extension have to be asked
// for, and graphml_text holds an example of each.
class structured_graphml_graph : public plain_graphml_graph {
public:
  using plain_graphml_graph::plain_graphml_graph;
  // Draws from the same counter as create_vertex but does not call it, so create_vertex can only
  // be tested with the plain graph.
  vorlix::any create_named_vertex(const std::string& id) override {
    log.enter("create_named_vertex", "named vertex " + id);
    return vorlix::any(vertices++);
  }
  unsigned graphml_extensions() const override {
    log.enter("graphml_extensions", "extensions?");
    // The flags are combined so that one read delivers nested graphs, hyperedges and ports
    // together.
    return vorlix::read_nested_graphs | vorlix::read_hyperedges | vorlix::read_ports;
  }
  void assign_vertex_parent(vorlix::any vertex, vorlix::any parent) override {
    log.enter("assign_vertex_parent", "parent of " + handle_name(vertex) + " is " + handle_name(parent));
  }
  void create_hyperedge(const std::vector<std::pair<vorlix::any, std::string>>& ends) override {
    // Only the number of ends is logged, which is 2 for the hyperedge in graphml_text.
    log.enter("create_hyperedge", "hyperedge of " + std::to_string(ends.size()));
  }
  // For the single edge in graphml_text, whose handle is 0, this logs "ports 0 p q".
  void assign_edge_ports(vorlix::any edge, const std::string& source, const std::string& target) override {
    log.enter("assign_edge_ports", "ports " + handle_name(edge) + " " + source + " " + target);
  }
  void assign_edge_id(vorlix::any edge, const std::string& id) override {
    log.enter("assign_edge_id", "id " + handle_name(edge) + " " + id);
  }
};

// Holds at least one construct for each tested slot: k=v for the graph, shape and x for nodes, w
// and the port p for the edge, label for the subgraph, c and the inner braces for members.
// Removing one can leave a slot uncalled, which fails the test.
const std::string dot_text =
    "digraph G { k=v; node [shape=box]; a [x=1]; a -> b:p [w=2]; subgraph s { label=S; c; { d } } }";

// Built the same way: a key for each of graph, node and edge, a graph nested in node a, an edge
// with an id and two ports, and a hyperedge with two endpoints.
const std::string graphml_text =
    "<graphml><key id='g' for='graph' attr.name='title'/>"
    "<key id='n' for='node' attr.name='label'><default>L</default></key>"
    "<key id='w' for='edge' attr.name='weight'/>"
    "<graph edgedefault='directed'><data key='g'>t</data>"
    "<node id='a'><data key='n'>A</data><graph edgedefault='directed'><node id='inner'/></graph></node>"
    "<node id='b'/>"
    "<edge id='e1' source='a' target='b' sourceport='p' targetport='q'><data key='w'>1</data></edge>"
    "<hyperedge><endpoint node='a'/><endpoint node='b' port='p'/></hyperedge>"
    "</graph></graphml>";

// Reads with no slot failing, then with each slot failing in turn: the calls
// before the first one through that slot, and nothing else, must have arrived.
template <class Graph>
void each_slot_fails_in_turn(const std::vector<std::string>& slots,
                             const std::function<void(Graph&)>& read) {
  // The complete log is the reference for all slots. It can serve as one because reading the same
  // text makes the same calls each time.
  Graph complete("");
  read(complete);
  for (const std::string& slot : slots) {
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& call : complete.log.calls) {
      // Stops at the first call through the slot. If the calls came through slots A, B, A, B and B
      // is to fail, only the first A is expected.
      if (call.first == slot) break;
      before.push_back(call);
    }
    // A slot that is never called leaves the whole log in before, so the sizes are equal. The
    // assertion then leaves the function, and the remaining slots are not tried.
    ASSERT_LT(before.size(), complete.log.calls.size()) << slot << " is never called";
    Graph failing(slot);
    try {
      read(failing);
      // Reached when the read returns normally, which means the exception was swallowed on its
      // way.
      ADD_FAILURE() << slot << ": no error";
    } catch (const caller_failure& error) {
      // One side is a std::string, so the texts are compared and not the pointers.
      EXPECT_EQ(error.what(), slot);
      // Looks at the object that was really thrown: a class derived from both caller_failure and
      // vorlix::exception would be caught above too, but is found here.
      EXPECT_EQ(dynamic_cast<const vorlix::exception*>(&error), nullptr) << slot << ": wrapped";
    }
    // Checks both directions at once: nothing delivered earlier is lost, and no call through
    // another slot, such as graph_done, follows the failure.
    EXPECT_EQ(failing.log.calls, before) << slot;
  }
}

TEST(CallerExceptions, EverySlotOfTheDotInterface) {
  const auto read = [](auto& graph) { vorlix::detail::graph::read_graphviz_new(dot_text, &graph); };
  // The graph type has to be spelled out, as it cannot be deduced from a lambda passed for a
  // std::function.
  each_slot_fails_in_turn<plain_dot_graph>({"graph_is_directed", "create_node", "assign_node_property",
                                            "create_edge", "assign_edge_property", "assign_graph_property",
                                            "graph_done"},
                                           read);
  // Lists only the overridden hooks; the slots inherited from the plain graph were covered by the
  // call before.
  each_slot_fails_in_turn<structured_dot_graph>({"assign_node_value", "assign_edge_ports", "assign_edge_value",
                                                 "assign_graph_value", "create_subgraph",
                                                 "assign_subgraph_value", "add_subgraph_member"},
                                                read);
}

TEST(CallerExceptions, EverySlotOfTheGraphmlInterface) {
  const auto read = [](auto& graph) {
    // A new stream for each read, because the previous read has consumed its own.
    std::istringstream in(graphml_text);
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
  };
  each_slot_fails_in_turn<plain_graphml_graph>({"assign_graph_property", "create_vertex",
                                                "assign_vertex_property", "graph_is_directed", "create_edge",
                                                "assign_edge_property"},
                                               read);
  each_slot_fails_in_turn<structured_graphml_graph>({"graphml_extensions", "create_named_vertex",
                                                     "assign_vertex_parent", "assign_edge_id",
                                                     "assign_edge_ports", "create_hyperedge"},
                                                    read);
}

TEST(CallerExceptions, DotEdgeNumbersTakenStayUsed) {
  // One failure strikes while the edge is being delivered and one after that. The number counts as
  // used in both cases.
  for (const char* slot : {"create_edge", "assign_edge_property"}) {
    plain_dot_graph failing(slot);
    EXPECT_THROW(vorlix::detail::graph::read_graphviz_new(dot_text, &failing), caller_failure);
    plain_dot_graph next("");
    vorlix::detail::graph::read_graphviz_new("digraph { x -> y }", &next);
    // dot_text has one edge, so if the failing read saw number 7, the next read must get 8: the 7
    // is not handed out again and none is skipped. This holds only while no other read runs in
    // between.
    EXPECT_EQ(next.last_number, failing.last_number + 1) << slot;
  }
}

}  // namespace
