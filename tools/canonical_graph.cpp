// Elements are added in canonical order and each element's properties in
// sorted order, so the copy's "order of first assignment" is the canonical
// one; indices of parents, subgraph members and hyperedge ends are remapped.
#include "canonical_graph.hpp"

#include "element_order.hpp"

namespace vorlix::cli {

namespace {

// Rebuilds a graph by adding its elements to an empty one in the sequence that canonical_order
// gives. That order lists old indices by new position; its inverse gives the new index for an old
// one, and stored references to a vertex or subgraph have to pass through it. Vertices go in first
// because parents, edges, hyperedge ends and subgraph members refer to them. Names, values and
// ports are carried over unchanged.
std::vector<std::size_t> inverse(const std::vector<std::size_t>& order) {
  std::vector<std::size_t> position(order.size());
  // The order {2, 0, 1} gives the positions {1, 2, 0}: old index 2 moves to 0, old 0 to 1 and old
  // 1 to 2. Entries index position unchecked, so order must be a permutation of 0 to size - 1.
  for (std::size_t at = 0; at < order.size(); ++at) position[order[at]] = at;
  return position;
}

template <class SetOne>
void copy_properties(const element_order& order, const property_list& properties,
                     const SetOne& set_one) {
  for (const property_ref& property : ordered_properties(order, properties)) set_one(property);
}

}  // namespace

simple_graph canonical_copy(const simple_graph& graph) {
  const element_order order = canonical_order(graph);
  const std::vector<std::size_t> vertex_at = inverse(order.vertices);
  const std::vector<std::size_t> subgraph_at = inverse(order.subgraphs);
  simple_graph copy(graph.directed(), graph.allows_parallel_edges());

  copy_properties(order, graph.graph_properties(), [&](const property_ref& property) {
    copy.set_graph_property(property.name(), property.value, property.type(), property.kind);
  });
  for (const std::size_t vertex : order.vertices) {
    const std::size_t added = copy.add_vertex(graph.vertex_name(vertex));
    copy_properties(order, graph.vertex_properties(vertex), [&](const property_ref& property) {
      copy.set_vertex_property(added, property.name(), property.value, property.type(),
                               property.kind);
    });
  }
  // Parents need a pass of their own, since a parent may come later in the order than its child.
  if (graph.has_vertex_parents())
    for (const std::size_t vertex : order.vertices)
      if (const std::optional<std::size_t> parent = graph.vertex_parent(vertex))
        copy.set_vertex_parent(vertex_at[vertex], vertex_at[*parent]);
  for (const std::size_t edge : order.edges) {
    const std::size_t added =
        copy.add_edge(vertex_at[graph.edge_source(edge)], vertex_at[graph.edge_target(edge)]);
    if (!graph.edge_id(edge).empty()) copy.set_edge_id(added, graph.edge_id(edge));
    if (graph.edge_has_ports(edge))
      copy.set_edge_ports(added, graph.edge_source_port(edge), graph.edge_target_port(edge));
    copy_properties(order, graph.edge_properties(edge), [&](const property_ref& property) {
      copy.set_edge_property(added, property.name(), property.value, property.type(),
                             property.kind);
    });
  }
  for (const std::size_t hyperedge : order.hyperedges) {
    std::vector<hyperedge_end> ends;
    // The ends keep their stored sequence within the hyperedge; only their vertex indices change.
    for (std::size_t at = 0; at < graph.hyperedge_size(hyperedge); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(hyperedge, at);
      ends.push_back({vertex_at[end.vertex], end.port});
    }
    copy.add_hyperedge(ends);
  }
  for (const std::size_t subgraph : order.subgraphs) {
    const std::size_t added = copy.add_subgraph(graph.subgraph_name(subgraph));
    copy_properties(order, graph.subgraph_properties(subgraph), [&](const property_ref& property) {
      copy.set_subgraph_property(added, property.name(), property.value, property.kind);
    });
  }
  // Runs after every subgraph has been added, because a member may itself be a subgraph that comes
  // later in the order.
  for (const std::size_t subgraph : order.subgraphs)
    for (std::size_t at = 0; at < graph.subgraph_member_count(subgraph); ++at) {
      const subgraph_member member = graph.subgraph_member_at(subgraph, at);
      // The same number can be a valid vertex index and a valid subgraph index, so is_subgraph has
      // to pick the map; the wrong map would silently name another element.
      copy.add_subgraph_member(subgraph_at[subgraph],
                               {member.is_subgraph ? subgraph_at[member.index]
                                                   : vertex_at[member.index],
                                member.is_subgraph});
    }
  return copy;
}

}  // namespace vorlix::cli
