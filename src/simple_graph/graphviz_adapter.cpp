// DOT reader → simple_graph. Nodes are known by name and edges by their
// process-wide number; the reader assigns every attribute right after creating
// its node or edge, so the newest one is looked at first. Names are hashed
// under the process key, so a text cannot be made to collide in the index.
#include "simple_graph/graph_storage.hpp"

#include "hash/keyed_hash.hpp"

#include <algorithm>
#include <stdexcept>

namespace vorlix {

using detail::graph::value_kind;

namespace {

std::string_view name_of(const simple_graph::storage& graph, std::size_t vertex) noexcept {
  return graph.text(graph.vertices[vertex].name);
}

}  // namespace

// Linear probing from the hash's slot. The search ends because insert leaves at least a quarter of
// the slots empty, and an empty slot proves the name absent. The hash is returned on a miss too,
// so that insert need not compute it again.
vertex_name_index::probe vertex_name_index::find(const simple_graph::storage& graph,
                                                 std::string_view name) const {
  const std::size_t hash = hashing::keyed_hash(name);
  if (slots.empty()) return {npos, hash};
  const std::uint64_t prefix = text_prefix(name);
  // The slot count is a power of two (64, then doubled), so the mask stands in for a modulo.
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& candidate = slots[at];
    if (candidate.vertex == empty_slot) return {npos, hash};
    if (candidate.size != name.size() || candidate.prefix != prefix) continue;
    // A name of up to eight bytes is settled by its size and prefix; only a longer one is compared
    // with the text in the pool.
    if (name.size() <= sizeof prefix || name_of(graph, candidate.vertex) == name)
      return {candidate.vertex, hash};
  }
}

// The caller has looked the name up and found it absent: no duplicate is looked for here. The
// vertex must already be in the storage, as its name is read from there, and the hash must be that
// name's keyed hash.
void vertex_name_index::insert(const simple_graph::storage& graph, std::size_t hash,
                               std::size_t vertex) {
  // The vertex is kept in 32 bits and empty_slot marks a free slot, so neither that number nor a
  // larger one can be stored.
  if (vertex >= empty_slot) throw std::length_error("simple_graph: too many DOT nodes");
  // At most three quarters full: a probe mostly stays within one cache line.
  if (4 * (used + 1) > 3 * slots.size()) grow(graph);
  // Taken after grow, which changes the number of slots. With 64 slots the 48th name still fits
  // (192 > 192 is false) and the 49th doubles them first.
  const std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  while (slots[at].vertex != empty_slot) at = (at + 1) & mask;
  const std::string_view name = name_of(graph, vertex);
  slots[at] = slot{text_prefix(name), static_cast<std::uint32_t>(name.size()),
                   static_cast<std::uint32_t>(vertex)};
  ++used;
}

// The new table is allocated before the swap, so a failed allocation leaves the index as it was.
void vertex_name_index::grow(const simple_graph::storage& graph) {
  std::vector<slot> old(slots.empty() ? 64 : 2 * slots.size());
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const slot& entry : old) {
    if (entry.vertex == empty_slot) continue;
    // A slot does not keep its hash, so it is computed again from the stored name. Names in the
    // old table are distinct, so a free slot is enough and nothing is compared.
    std::size_t at = hashing::keyed_hash(name_of(graph, entry.vertex)) & mask;
    while (slots[at].vertex != empty_slot) at = (at + 1) & mask;
    slots[at] = entry;
  }
}

void vertex_name_index::clear() noexcept {
  slots.clear();
  used = 0;
}

// Finds the node or adds it, so a name met first in an edge or a subgraph becomes a vertex there.
std::size_t simple_graph::graphviz_adapter::vertex_named(const std::string& name) {
  const vertex_name_index::probe known = vertex_by_name.find(graph.data(), name);
  if (known.vertex != vertex_name_index::npos) return known.vertex;
  const std::size_t added = graph.add_vertex(name);
  try {
    // The vertex is added before it is indexed, because insert and grow read names from the
    // storage. If indexing fails the vertex is taken back, or the name would have a vertex that no
    // later lookup finds.
    vertex_by_name.insert(graph.data(), known.hash, added);
  } catch (...) {
    graph.data().vertices.pop_back();  // the name stays in the pool, unused
    throw;
  }
  return added;
}

// The reader assigns a node's attributes right after creating it.
std::size_t simple_graph::graphviz_adapter::attributed_vertex(const std::string& name) {
  const simple_graph::storage& stored = graph.data();
  // The size test also turns away the -1 that clear leaves in last_vertex.
  if (last_vertex < stored.vertices.size() && stored.text(stored.vertices[last_vertex].name) == name)
    return last_vertex;
  return last_vertex = vertex_named(name);
}

// The reader numbers edges in increasing order within one read and assigns an
// edge's values right after creating it: the newest edge first, then a binary
// search, and a scan only for numbers that came out of order.
std::size_t simple_graph::graphviz_adapter::edge_numbered(const detail::graph::edge_id& edge) const {
  const std::int32_t number = edge.number();
  if (!edge_numbers.empty() && edge_numbers.back().first == number) return edge_numbers.back().second;
  const auto at = std::lower_bound(
      edge_numbers.begin(), edge_numbers.end(), number,
      [](const std::pair<std::int32_t, std::size_t>& entry, std::int32_t wanted) {
        return entry.first < wanted;
      });
  // lower_bound gives the first entry not below the number, which may be a larger one, hence the
  // comparison. With 3, 5, 9 stored, asking for 4 stops at 5 and goes on to the scan.
  if (at != edge_numbers.end() && at->first == number) return at->second;
  // Numbers given out of order by a hand-driven adapter.
  for (auto entry = edge_numbers.rbegin(); entry != edge_numbers.rend(); ++entry)
    if (entry->first == number) return entry->second;
  throw std::invalid_argument("simple_graph: an edge number it was not given");
}

// A repeated name gives the vertex it already has. Remembering it here lets the attributes that
// follow skip the index.
void simple_graph::graphviz_adapter::create_node(const std::string& name) {
  last_vertex = vertex_named(name);
}

void simple_graph::graphviz_adapter::create_edge(const detail::graph::edge_id& edge, const std::string& source,
                                                 const std::string& target) {
  // The source is resolved before the target, so for an edge between two new names the source gets
  // the lower index. last_vertex is left alone.
  const std::size_t from = vertex_named(source);
  const std::size_t to = vertex_named(target);
  // The number maps to the graph's own edge index, and add_edge runs first: if it throws, no
  // number is recorded.
  edge_numbers.emplace_back(edge.number(), graph.add_edge(from, to));
}

void simple_graph::graphviz_adapter::assign_node_property(const std::string& name,
                                                          const std::string& node,
                                                          const std::string& value) {
  // This form of the call carries no kind, so the value is recorded as quoted; assign_node_value
  // takes the kind from its caller.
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
  // The type is left empty, so a node column is told apart by its name alone. A node not seen
  // before is created here.
  graph.set_vertex_property(attributed_vertex(node), name, value, {}, kind);
}

void simple_graph::graphviz_adapter::assign_edge_value(const std::string& name,
                                                       const detail::graph::edge_id& edge,
                                                       const std::string& value, value_kind kind) {
  graph.set_edge_property(edge_numbered(edge), name, value, {}, kind);
}

void simple_graph::graphviz_adapter::assign_graph_value(const std::string& name,
                                                        const std::string& value,
                                                        value_kind kind) {
  graph.set_graph_property(name, value, {}, kind);
}

// Members and values come subgraph after subgraph: the last one is looked at first.
std::size_t simple_graph::graphviz_adapter::subgraph_named(const std::string& name) {
  const simple_graph::storage& stored = graph.data();
  // As with last_vertex, the size test covers the -1 set by clear.
  if (last_subgraph < stored.subgraphs.size() && stored.text(stored.subgraphs[last_subgraph].name) == name)
    return last_subgraph;
  const auto known = subgraph_by_name.find(name);
  if (known != subgraph_by_name.end()) return last_subgraph = known->second;
  const std::size_t added = graph.add_subgraph(name);
  try {
    subgraph_by_name.emplace(name, added);
  } catch (...) {
    // Without this the graph would keep a subgraph that its name does not lead to, and the next
    // mention would add a second one.
    graph.data().subgraphs.pop_back();
    throw;
  }
  return last_subgraph = added;
}

void simple_graph::graphviz_adapter::assign_edge_ports(const detail::graph::edge_id& edge,
                                                       const detail::graph::port_ref& source,
                                                       const detail::graph::port_ref& target) {
  const auto port_of = [](const detail::graph::port_ref& end) {
    edge_port port;
    // Parts after the second are dropped, which also keeps the count within what set_edge_ports
    // accepts.
    port.location_count = std::min<std::size_t>(end.location.size(), 2);
    for (std::size_t part = 0; part < port.location_count; ++part)
      port.location[part] = end.location[part];
    port.angle = end.angle;
    return port;
  };
  graph.set_edge_ports(edge_numbered(edge), port_of(source), port_of(target));
}

void simple_graph::graphviz_adapter::assign_subgraph_value(const std::string& subgraph,
                                                           const std::string& name,
                                                           const std::string& value,
                                                           value_kind kind) {
  graph.set_subgraph_property(subgraph_named(subgraph), name, value, kind);
}

void simple_graph::graphviz_adapter::add_subgraph_member(const std::string& subgraph,
                                                         const std::string& member,
                                                         bool member_is_subgraph) {
  // The holder is resolved before its member, so on an empty graph putting subgraph b into a gives
  // a index 0 and b index 1. Either is created if new, and last_subgraph ends at b.
  const std::size_t holder = subgraph_named(subgraph);
  const std::size_t index = member_is_subgraph ? subgraph_named(member) : vertex_named(member);
  graph.add_subgraph_member(holder, subgraph_member{index, member_is_subgraph});
}

// Must go with the emptying of the storage, as simple_graph::clear does: names and edge numbers
// kept here would lead to vertices and edges that are gone.
void simple_graph::graphviz_adapter::clear() noexcept {
  subgraph_by_name.clear();
  last_subgraph = static_cast<std::size_t>(-1);
  vertex_by_name.clear();
  edge_numbers.clear();
  last_vertex = static_cast<std::size_t>(-1);
}

}  // namespace vorlix
