// read_graphviz_new over arbitrary bytes, for a directed and an undirected
// target. The graph checks the order of what it receives: the directedness
// question first and once; after a failed parse nothing else; on success every
// node once in rising byte order before any edge, edge ends among those
// nodes, consecutive edge numbers, graph attributes after the edges and
// graph_done last. The heap bound is the one the guarantees state, with what
// was delivered as the result.
#include <vorlix/graph/graphviz.hpp>

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

using vorlix::detail::graph::edge_id;
using vorlix_fuzz::check;

class ordering_graph : public vorlix::detail::graph::mutate_graph {
public:
  explicit ordering_graph(bool directed) : directed(directed) {}

  bool graph_is_directed() const override {
    check(calls == 0, "directedness asked twice or late");
    ++calls;
    return directed;
  }
  void create_node(const std::string& name) override {
    deliver();
    ++nodes_and_edges;
    check(phase <= nodes_phase, "node after edges");
    check(nodes.empty() || *nodes.rbegin() < name, "nodes out of order");
    phase = nodes_phase;
    nodes.insert(name);
  }
  void create_edge(const edge_id& edge, const std::string& source, const std::string& target) override {
    deliver();
    ++nodes_and_edges;
    check(phase <= edges_phase, "edge after graph attributes");
    check(nodes.count(source) == 1 && nodes.count(target) == 1, "edge end never created");
    check(edges == 0 || edge.number() == last_edge + 1, "edge numbers not consecutive");
    phase = edges_phase;
    last_edge = edge.number();
    ++edges;
  }
  void assign_node_property(const std::string& name, const std::string& node,
                            const std::string& value) override {
    copy(name, value);
    check(phase == nodes_phase && node == *nodes.rbegin(), "node attribute not after its node");
  }
  void assign_edge_property(const std::string& name, const edge_id& edge, const std::string& value) override {
    copy(name, value);
    check(phase == edges_phase && edge.number() == last_edge, "edge attribute not after its edge");
  }
  void assign_graph_property(const std::string& name, const std::string& value) override {
    copy(name, value);
    phase = graph_phase;
  }
  void graph_done() override {
    deliver();
    phase = done_phase;
  }

  bool directed;
  mutable int calls = 0;
  // What the caller received: calls, nodes and edges, attribute copies and their texts.
  std::size_t delivered_calls = 0;
  std::size_t nodes_and_edges = 0;
  std::size_t attribute_copies = 0;
  std::size_t attribute_bytes = 0;
  bool done() const { return phase == done_phase; }

private:
  enum { start_phase, nodes_phase, edges_phase, graph_phase, done_phase };
  void deliver() {
    check(calls == 1 && phase != done_phase, "call before the directedness question or after graph_done");
    ++delivered_calls;
  }
  void copy(const std::string& name, const std::string& value) {
    deliver();
    ++attribute_copies;
    attribute_bytes += name.size() + value.size();
  }
  int phase = start_phase;
  std::set<std::string> nodes;
  std::int32_t last_edge = 0;
  std::size_t edges = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool directed : {true, false}) {
    ordering_graph graph(directed);
    const vorlix_fuzz::heap_peak heap;
    try {
      check(vorlix::detail::graph::read_graphviz_new(text, &graph), "read returned false");
      check(graph.done(), "no graph_done");
    } catch (const vorlix::bad_graphviz_syntax&) {
      check(graph.delivered_calls == 0, "delivered before a syntax error");
    } catch (const vorlix::directed_graph_error&) {
      check(graph.delivered_calls == 0 && !directed, "directed_graph_error for a directed target");
    } catch (const vorlix::undirected_graph_error&) {
      check(graph.delivered_calls == 0 && directed, "undirected_graph_error for an undirected target");
    }
    // The stated bound: per input byte, per node and edge, per attribute copy
    // and twice the copied attribute texts delivered, over a fixed allowance
    // (the graph here keeps only node names, within the per-node share).
    const long long result = 1024 * static_cast<long long>(graph.nodes_and_edges) +
                             160 * static_cast<long long>(graph.attribute_copies) +
                             2 * static_cast<long long>(graph.attribute_bytes);
    heap.require_at_most(size, 256, (256 << 10) + result, "read_graphviz_new");
  }
  return 0;
}
