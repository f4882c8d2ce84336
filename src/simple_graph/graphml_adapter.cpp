// GraphML reader → simple_graph. Handles are plain indices held in any; a
// repeated (source, target) pair is refused only when the graph forbids
// parallel edges, which makes the reader raise bad_parallel_edge. The graph
// asks for every extension: nested graphs, hyperedges and ports.
#include "simple_graph/graph_storage.hpp"

#include <stdexcept>

namespace vorlix {

namespace {
std::size_t index_of(const any& handle) {
  const std::size_t* index = any_cast<std::size_t>(&handle);
  if (index == nullptr) throw std::invalid_argument("simple_graph: a handle it did not create");
  return *index;
}
}  // namespace

bool simple_graph::graphml_adapter::is_new_pair(std::size_t source, std::size_t target) {
  const auto key = [this](std::size_t from, std::size_t to) {
    // An undirected edge is the same pair whichever end comes first.
    if (!graph.directed() && to < from) std::swap(from, to);
    return (static_cast<std::uint64_t>(from) << 32) ^ static_cast<std::uint64_t>(to);
  };
  for (; pairs_known < graph.edge_count(); ++pairs_known) {
    seen_pairs.insert(key(graph.edge_source(pairs_known), graph.edge_target(pairs_known)));
  }
  return seen_pairs.insert(key(source, target)).second;
}

std::pair<any, bool> simple_graph::graphml_adapter::create_edge(any source, any target) {
  const std::size_t from = index_of(source);
  const std::size_t to = index_of(target);
  if (!graph.allows_parallel_edges() && !is_new_pair(from, to)) return {any(), false};
  const std::size_t index = graph.add_edge(from, to);
  if (!graph.allows_parallel_edges()) pairs_known = graph.edge_count();
  return {any(index), true};
}

void simple_graph::graphml_adapter::assign_graph_property(const std::string& name,
                                                          const std::string& value,
                                                          const std::string& value_type) {
  graph.set_graph_property(name, value, value_type);
}

void simple_graph::graphml_adapter::assign_vertex_property(const std::string& name, any vertex,
                                                           const std::string& value,
                                                           const std::string& value_type) {
  graph.set_vertex_property(index_of(vertex), name, value, value_type);
}

void simple_graph::graphml_adapter::assign_edge_property(const std::string& name, any edge,
                                                         const std::string& value,
                                                         const std::string& value_type) {
  graph.set_edge_property(index_of(edge), name, value, value_type);
}

void simple_graph::graphml_adapter::assign_edge_id(any edge, const std::string& edge_id) {
  graph.set_edge_id(index_of(edge), edge_id);
}

void simple_graph::graphml_adapter::assign_vertex_parent(any vertex, any parent) {
  graph.set_vertex_parent(index_of(vertex), index_of(parent));
}

void simple_graph::graphml_adapter::create_hyperedge(
    const std::vector<std::pair<any, std::string>>& ends) {
  std::vector<hyperedge_end> taken;
  taken.reserve(ends.size());
  for (const auto& [vertex, port] : ends) taken.push_back(hyperedge_end{index_of(vertex), port});
  graph.add_hyperedge(taken);
}

// A GraphML port is one name: one location part, or none when absent.
void simple_graph::graphml_adapter::assign_edge_ports(any edge, const std::string& source_port,
                                                     const std::string& target_port) {
  const auto port_of = [](const std::string& name) {
    edge_port port;
    port.location[0] = name;
    port.location_count = name.empty() ? 0 : 1;
    return port;
  };
  graph.set_edge_ports(index_of(edge), port_of(source_port), port_of(target_port));
}

void simple_graph::graphml_adapter::clear() noexcept {
  seen_pairs.clear();
  pairs_known = 0;
}

}  // namespace vorlix
