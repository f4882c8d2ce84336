// DOT reader → simple_graph. Nodes are known by name and edges by their
// process-wide number; the reader assigns every attribute right after creating
// its node or edge, so the newest one is looked at first.
#include "simple_graph/adapters.hpp"

#include <stdexcept>

namespace vorlix {

using detail::graph::edge_id;
using detail::graph::value_kind;

std::size_t simple_graph::graphviz_adapter::vertex_named(const std::string& name) {
  if (last_vertex < graph.vertices_.size() && graph.vertices_[last_vertex].name == name)
    return last_vertex;
  auto [position, inserted] = vertex_by_name.try_emplace(name, graph.vertices_.size());
  if (inserted) {
    try {
      graph.add_vertex(name);
    } catch (...) {
      vertex_by_name.erase(position);
      throw;
    }
  }
  last_vertex = position->second;
  return last_vertex;
}

std::size_t simple_graph::graphviz_adapter::edge_numbered(const edge_id& edge) const {
  for (auto entry = edge_numbers.rbegin(); entry != edge_numbers.rend(); ++entry)
    if (entry->first == edge.number()) return entry->second;
  throw std::invalid_argument("simple_graph: an edge number it was not given");
}

void simple_graph::graphviz_adapter::create_node(const std::string& name) { vertex_named(name); }

void simple_graph::graphviz_adapter::create_edge(const edge_id& edge, const std::string& source,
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
                                                          const edge_id& edge,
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
  const std::size_t vertex = vertex_named(node);
  graph.set_value(graph.vertices_[vertex].properties, property_domain::vertex,
                  graph.key_index(property_domain::vertex, name, std::string()), value,
                  kind == value_kind::html);
}

void simple_graph::graphviz_adapter::assign_edge_value(const std::string& name,
                                                       const edge_id& edge,
                                                       const std::string& value, value_kind kind) {
  graph.set_value(graph.edges_[edge_numbered(edge)].properties, property_domain::edge,
                  graph.key_index(property_domain::edge, name, std::string()), value,
                  kind == value_kind::html);
}

void simple_graph::graphviz_adapter::assign_graph_value(const std::string& name,
                                                        const std::string& value,
                                                        value_kind kind) {
  graph.set_value(graph.graph_values_, property_domain::graph,
                  graph.key_index(property_domain::graph, name, std::string()), value,
                  kind == value_kind::html);
}

void simple_graph::graphviz_adapter::clear() noexcept {
  vertex_by_name.clear();
  edge_numbers.clear();
  last_vertex = static_cast<std::size_t>(-1);
}

}  // namespace vorlix
