// DOT reader → simple_graph. Nodes are known by name and edges by their
// process-wide number; the reader assigns every attribute right after creating
// its node or edge, so the newest one is looked at first.
#include "simple_graph/adapters.hpp"

#include <functional>
#include <stdexcept>

namespace vorlix {

using detail::graph::value_kind;

std::optional<std::size_t> vertex_name_index::find(const simple_graph& graph,
                                                   std::string_view name) const {
  if (slots.empty()) return std::nullopt;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = std::hash<std::string_view>()(name) & mask;; at = (at + 1) & mask) {
    const std::size_t vertex = slots[at];
    if (vertex == empty_slot) return std::nullopt;
    if (graph.vertex_name(vertex) == name) return vertex;
  }
}

void vertex_name_index::insert(const simple_graph& graph, std::size_t vertex) {
  if (2 * (used + 1) > slots.size()) grow(graph);
  const std::size_t mask = slots.size() - 1;
  std::size_t at = std::hash<std::string_view>()(graph.vertex_name(vertex)) & mask;
  while (slots[at] != empty_slot) at = (at + 1) & mask;
  slots[at] = vertex;
  ++used;
}

void vertex_name_index::grow(const simple_graph& graph) {
  std::vector<std::size_t> old(slots.empty() ? 64 : 2 * slots.size(), empty_slot);
  old.swap(slots);
  used = 0;
  for (const std::size_t vertex : old)
    if (vertex != empty_slot) insert(graph, vertex);
}

void vertex_name_index::clear() noexcept {
  slots.clear();
  used = 0;
}

std::size_t simple_graph::graphviz_adapter::vertex_named(const std::string& name) {
  if (last_vertex < graph.vertices_.size() && graph.vertex_name(last_vertex) == name)
    return last_vertex;
  if (std::optional<std::size_t> known = vertex_by_name.find(graph, name)) {
    last_vertex = *known;
  } else {
    last_vertex = graph.add_vertex(name);
    vertex_by_name.insert(graph, last_vertex);
  }
  return last_vertex;
}

std::size_t simple_graph::graphviz_adapter::edge_numbered(const detail::graph::edge_id& edge) const {
  for (auto entry = edge_numbers.rbegin(); entry != edge_numbers.rend(); ++entry)
    if (entry->first == edge.number()) return entry->second;
  throw std::invalid_argument("simple_graph: an edge number it was not given");
}

void simple_graph::graphviz_adapter::create_node(const std::string& name) { vertex_named(name); }

void simple_graph::graphviz_adapter::create_edge(const detail::graph::edge_id& edge, const std::string& source,
                                                 const std::string& target) {
  const std::size_t from = vertex_named(source);
  const std::size_t to = vertex_named(target);
  edge_numbers.emplace_back(edge.number(), graph.add_edge(from, to));
}

void simple_graph::graphviz_adapter::assign_node_property(const std::string& name,
                                                          const std::string& node,
                                                          const std::string& value) {
  assign_node_value(name, node, value, value_kind::quoted);
}

void simple_graph::graphviz_adapter::assign_edge_property(const std::string& name,
                                                          const detail::graph::edge_id& edge,
                                                          const std::string& value) {
  assign_edge_value(name, edge, value, value_kind::quoted);
}

void simple_graph::graphviz_adapter::assign_graph_property(const std::string& name,
                                                           const std::string& value) {
  assign_graph_value(name, value, value_kind::quoted);
}

void simple_graph::graphviz_adapter::assign_node_value(const std::string& name,
                                                       const std::string& node,
                                                       const std::string& value, value_kind kind) {
  property_run& run = graph.vertices_[vertex_named(node)].properties;
  graph.set_value(run, graph.key_index(property_domain::vertex, name, {}), value,
                  kind == value_kind::html);
}

void simple_graph::graphviz_adapter::assign_edge_value(const std::string& name,
                                                       const detail::graph::edge_id& edge,
                                                       const std::string& value, value_kind kind) {
  property_run& run = graph.edges_[edge_numbered(edge)].properties;
  graph.set_value(run, graph.key_index(property_domain::edge, name, {}), value,
                  kind == value_kind::html);
}

void simple_graph::graphviz_adapter::assign_graph_value(const std::string& name,
                                                        const std::string& value,
                                                        value_kind kind) {
  graph.set_value(graph.graph_values_, graph.key_index(property_domain::graph, name, {}), value,
                  kind == value_kind::html);
}

void simple_graph::graphviz_adapter::clear() noexcept {
  vertex_by_name.clear();
  edge_numbers.clear();
  last_vertex = static_cast<std::size_t>(-1);
}

}  // namespace vorlix
