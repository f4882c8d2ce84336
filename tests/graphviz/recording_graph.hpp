// DOT graph-building objects for the tests: one that records every call it
// receives as one line, edge numbers written relative to the first edge it was
// given ("e0", "e1", ...), and one that also records the subgraph structure.
#ifndef VORLIX_TESTS_GRAPHVIZ_RECORDING_GRAPH_HPP
#define VORLIX_TESTS_GRAPHVIZ_RECORDING_GRAPH_HPP

#include <vorlix/graph/graphviz.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorlix_test {

using vorlix::detail::graph::edge_id;
using vorlix::detail::graph::value_kind;

// Turns every call that it overrides into one line of text appended to calls, so a test can
// compare a whole build with one expected string from log(). Edge lines go through relative(),
// which needs first_edge; create_edge() therefore has to run before any call that names an edge.
// The derived structure_recording_graph adds lines for value kinds, ports and subgraphs to the
// same calls vector, so the order across both classes is kept.
class recording_graph : public vorlix::detail::graph::mutate_graph {
public:
  explicit recording_graph(bool directed) : directed_(directed) {}

  bool graph_is_directed() const override {
    calls.push_back("graph_is_directed");
    return directed_;
  }
  void create_node(const std::string& name) override { calls.push_back("node " + name); }
  void create_edge(const edge_id& edge, const std::string& source,
                   const std::string& target) override {
    // Must run before relative() below, which subtracts this base. Later edges leave it alone:
    // numbers 7 and 9 are written as e0 and e2.
    if (!first_edge) first_edge = edge.number();
    numbers.push_back(edge.number());
    calls.push_back("edge " + relative(edge) + " " + source + " " + target);
  }
  void assign_node_property(const std::string& name, const std::string& node,
                            const std::string& value) override {
    calls.push_back("node_property " + node + " " + name + "=" + value);
  }
  void assign_edge_property(const std::string& name, const edge_id& edge,
                            const std::string& value) override {
    calls.push_back("edge_property " + relative(edge) + " " + name + "=" + value);
  }
  void assign_graph_property(const std::string& name, const std::string& value) override {
    calls.push_back("graph_property " + name + "=" + value);
  }
  void graph_done() override { calls.push_back("graph_done"); }

  // Each call is ended by a line feed, the last one too, so expected texts need a trailing "\n";
  // no calls give an empty string.
  std::string log() const {
    std::string text;
    for (const std::string& call : calls) text += call + "\n";
    return text;
  }

  // Mutable because graph_is_directed() is const and still has to leave its line here.
  mutable std::vector<std::string> calls;
  // The numbers as received, in creation order, since the lines in calls show only differences.
  std::vector<int> numbers;
  std::optional<int> first_edge;

protected:
  // Needs first_edge to be set, as dereferencing an empty optional is undefined. An edge numbered
  // below the first would print with a minus sign, such as "e-1".
  std::string relative(const edge_id& edge) const {
    return "e" + std::to_string(edge.number() - *first_edge);
  }

private:
  bool directed_;
};

// Also records the calls beyond the plain slots: value kinds, ports, subgraphs.
class structure_recording_graph : public recording_graph {
public:
  using recording_graph::recording_graph;

  // Does not go through assign_node_property(), so a value handled here leaves one node_value line
  // that carries its kind.
  void assign_node_value(const std::string& name, const std::string& node, const std::string& value,
                         value_kind kind) override {
    calls.push_back("node_value " + node + " " + name + "=" + value + " " + kind_name(kind));
  }
  void assign_edge_value(const std::string& name, const edge_id& edge, const std::string& value,
                         value_kind kind) override {
    calls.push_back("edge_value " + relative(edge) + " " + name + "=" + value + " " +
                    kind_name(kind));
  }
  void assign_graph_value(const std::string& name, const std::string& value,
                          value_kind kind) override {
    calls.push_back("graph_value " + name + "=" + value + " " + kind_name(kind));
  }
  // Both ends are written even when one is blank: an end with no location and an empty angle
  // prints as "[@]".
  void assign_edge_ports(const edge_id& edge, const vorlix::detail::graph::port_ref& source,
                         const vorlix::detail::graph::port_ref& target) override {
    calls.push_back("edge_ports " + relative(edge) + " " + port(source) + " " + port(target));
  }
  void create_subgraph(const std::string& name) override { calls.push_back("subgraph " + name); }
  void assign_subgraph_value(const std::string& subgraph, const std::string& name,
                             const std::string& value, value_kind kind) override {
    calls.push_back("subgraph_value " + subgraph + " " + name + "=" + value + " " + kind_name(kind));
  }
  // The extra word keeps a nested subgraph apart from a node of the same name: "member s subgraph
  // t" against "member s t".
  void add_subgraph_member(const std::string& subgraph, const std::string& member,
                           bool member_is_subgraph) override {
    calls.push_back("member " + subgraph + " " + (member_is_subgraph ? "subgraph " : "") + member);
  }

private:
  static std::string kind_name(value_kind kind) {
    switch (kind) {
      case value_kind::bare: return "bare";
      case value_kind::quoted: return "quoted";
      case value_kind::html: return "html";
    }
    // Reached only by a value outside the three enumerators, which then shows in the log as "?".
    return "?";
  }
  static std::string port(const vorlix::detail::graph::port_ref& end) {
    std::string text = "[";
    // The opening bracket makes the size 1, so the first part gets no colon; parts "p" and "q"
    // with angle "n" give "[p:q@n]".
    for (const std::string& part : end.location) text += (text.size() > 1 ? ":" : "") + part;
    return text + "@" + end.angle + "]";
  }
};

}  // namespace vorlix_test

#endif
