// The two reader interfaces of simple_graph. Each adapter only translates the
// reader's calls into the graph's own appending operations; handles are vertex
// and edge indices, so nothing but the graph holds the data.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_ADAPTERS_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_ADAPTERS_HPP

#include <vorlix/graph/simple_graph.hpp>

#include "graphviz/dot_header_receiver.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorlix {

// The first eight bytes of a text, zero-filled when it is shorter, read
// without a call: column and name lookups compare these before any text.
inline std::uint64_t text_prefix(std::string_view text) noexcept {
  std::uint64_t prefix = 0;
  if (text.size() >= sizeof prefix) {
    std::memcpy(&prefix, text.data(), sizeof prefix);
    return prefix;
  }
  for (std::size_t at = 0; at < text.size(); ++at)
    prefix |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[at])) << (8 * at);
  return prefix;
}

// Both adapters are hidden: nested in an exported class they would be
// exported, and they are no part of the interface.
class __attribute__((visibility("hidden"))) simple_graph::graphml_adapter final : public mutate_graph {
public:
  explicit graphml_adapter(simple_graph& owner) : graph(owner) {}

  bool graph_is_directed() const override { return graph.directed(); }
  any create_vertex() override { return any(graph.add_vertex(std::string_view())); }
  any create_named_vertex(const std::string& node_id) override {
    return any(graph.add_vertex(node_id));
  }
  std::pair<any, bool> create_edge(any source, any target) override;
  void assign_graph_property(const std::string& name, const std::string& value,
                             const std::string& value_type) override;
  void assign_vertex_property(const std::string& name, any vertex, const std::string& value,
                              const std::string& value_type) override;
  void assign_edge_property(const std::string& name, any edge, const std::string& value,
                            const std::string& value_type) override;
  void assign_edge_id(any edge, const std::string& edge_id) override;
  unsigned graphml_extensions() const override {
    return read_nested_graphs | read_hyperedges | read_ports |
           (graph.keeps_data_whitespace() ? keep_data_whitespace : 0u) |
           (graph.reads_graphics() ? read_yed_graphics : 0u);
  }
  void assign_vertex_parent(any vertex, any parent) override;
  void create_hyperedge(const std::vector<std::pair<any, std::string>>& ends) override;
  void assign_edge_ports(any edge, const std::string& source_port,
                         const std::string& target_port) override;

  void clear() noexcept;

private:
  // The (source, target) pairs of every edge of the graph, kept only when
  // parallel edges are refused; edges added since the last check join lazily.
  bool is_new_pair(std::size_t source, std::size_t target);

  simple_graph& graph;
  std::unordered_set<std::uint64_t> seen_pairs;
  std::size_t pairs_known = 0;
};

// Vertex indices by vertex name, open addressing in 16-byte slots. A slot
// holds a name's size and first eight bytes, so a short name is found without
// touching the graph; a longer one is compared with the vertex's own name.
class vertex_name_index {
public:
  struct probe {
    std::size_t vertex;  // npos when the name is not indexed
    std::size_t hash;
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  probe find(const simple_graph::storage& graph, std::string_view name) const;
  // Records the name of a vertex that find did not know, with the hash find gave.
  void insert(const simple_graph::storage& graph, std::size_t hash, std::size_t vertex);
  void clear() noexcept;

private:
  static constexpr std::uint32_t empty_slot = 0xFFFFFFFFu;
  struct slot {
    std::uint64_t prefix = 0;  // the first eight bytes of the name, zero-filled
    std::uint32_t size = 0;
    std::uint32_t vertex = empty_slot;  // the index keeps at most 2^32 - 1 vertices
  };
  void grow(const simple_graph::storage& graph);

  std::vector<slot> slots;
  std::size_t used = 0;
};

class __attribute__((visibility("hidden"))) simple_graph::graphviz_adapter final
    : public detail::graph::mutate_graph, public read_graphviz_detail::dot_header_receiver {
public:
  explicit graphviz_adapter(simple_graph& owner) : graph(owner) {}

  void receive_dot_header(bool strict, const std::string& name,
                          detail::graph::value_kind name_kind) override {
    graph.set_strict(strict);
    graph.set_graph_name(name, name_kind);
  }

  bool graph_is_directed() const override { return graph.directed(); }
  void create_node(const std::string& name) override;
  void create_edge(const detail::graph::edge_id& edge, const std::string& source,
                   const std::string& target) override;
  void assign_node_property(const std::string& name, const std::string& node,
                            const std::string& value) override;
  void assign_edge_property(const std::string& name, const detail::graph::edge_id& edge,
                            const std::string& value) override;
  void assign_graph_property(const std::string& name, const std::string& value) override;
  // A later read never names this read's edges: their numbers can go.
  void graph_done() override { std::vector<std::pair<std::int32_t, std::size_t>>().swap(edge_numbers); }
  void assign_node_value(const std::string& name, const std::string& node,
                         const std::string& value, detail::graph::value_kind kind) override;
  void assign_edge_value(const std::string& name, const detail::graph::edge_id& edge,
                         const std::string& value, detail::graph::value_kind kind) override;
  void assign_graph_value(const std::string& name, const std::string& value,
                          detail::graph::value_kind kind) override;
  void assign_edge_ports(const detail::graph::edge_id& edge, const detail::graph::port_ref& source,
                         const detail::graph::port_ref& target) override;
  // Subgraphs are known by name; one named before its create_subgraph (as a
  // member, or by its values) is made on the spot, so any order of calls works.
  void create_subgraph(const std::string& name) override { subgraph_named(name); }
  void assign_subgraph_value(const std::string& subgraph, const std::string& name,
                             const std::string& value, detail::graph::value_kind kind) override;
  void add_subgraph_member(const std::string& subgraph, const std::string& member,
                           bool member_is_subgraph) override;

  void clear() noexcept;

private:
  std::size_t vertex_named(const std::string& name);
  std::size_t subgraph_named(const std::string& name);
  std::size_t attributed_vertex(const std::string& name);
  std::size_t edge_numbered(const detail::graph::edge_id& edge) const;

  simple_graph& graph;
  vertex_name_index vertex_by_name;
  std::size_t last_vertex = static_cast<std::size_t>(-1);  // the node created or attributed last
  // Edge numbers of the edges this adapter created, in creation order.
  std::vector<std::pair<std::int32_t, std::size_t>> edge_numbers;
  std::unordered_map<std::string, std::size_t> subgraph_by_name;
  std::size_t last_subgraph = static_cast<std::size_t>(-1);
};

}  // namespace vorlix

#endif
