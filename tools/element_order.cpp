// Orders are index vectors over the graph; nothing is copied.
#include "element_order.hpp"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace vorlix::cli {

namespace {
// Builds the visiting orders as index vectors: natural_order counts upward for each kind of
// element, and canonical_order starts from that and sorts each vector by names looked up in the
// graph. Property order is only flagged in sorted_properties; ordered_properties applies it later
// to one element's list.
std::vector<std::size_t> identity(std::size_t count) {
  std::vector<std::size_t> indices(count);
  std::iota(indices.begin(), indices.end(), std::size_t{0});
  return indices;
}
}  // namespace

element_order natural_order(const simple_graph& graph) {
  // The initialisers are positional and must follow the field order of element_order; swapping two
  // would compile and mix up the indices.
  return element_order{identity(graph.vertex_count()), identity(graph.edge_count()),
                       identity(graph.subgraph_count()), identity(graph.hyperedge_count()), false};
}

element_order canonical_order(const simple_graph& graph) {
  element_order order = natural_order(graph);
  order.sorted_properties = true;
  // Stability leaves vertices with equal names in index order.
  std::stable_sort(order.vertices.begin(), order.vertices.end(), [&](std::size_t a, std::size_t b) {
    return graph.vertex_name(a) < graph.vertex_name(b);
  });
  const auto ends = [&](std::size_t edge) {
    return std::make_pair(graph.vertex_name(graph.edge_source(edge)),
                          graph.vertex_name(graph.edge_target(edge)));
  };
  std::stable_sort(order.edges.begin(), order.edges.end(),
                   [&](std::size_t a, std::size_t b) { return ends(a) < ends(b); });
  std::stable_sort(order.subgraphs.begin(), order.subgraphs.end(),
                   [&](std::size_t a, std::size_t b) {
                     return graph.subgraph_name(a) < graph.subgraph_name(b);
                   });
  const auto hyperedge_ends = [&](std::size_t hyperedge) {
    // Lists compare end by end, name before port, and a list that is a prefix of another sorts
    // first: (a, p), (b, q) comes before (a, p), (c, q). Both lists are rebuilt for each
    // comparison.
    std::vector<std::pair<std::string_view, std::string_view>> list;
    for (std::size_t at = 0; at < graph.hyperedge_size(hyperedge); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(hyperedge, at);
      list.emplace_back(graph.vertex_name(end.vertex), end.port);
    }
    return list;
  };
  std::stable_sort(order.hyperedges.begin(), order.hyperedges.end(),
                   [&](std::size_t a, std::size_t b) { return hyperedge_ends(a) < hyperedge_ends(b); });
  return order;
}

std::vector<property_ref> ordered_properties(const element_order& order,
                                             const property_list& properties) {
  std::vector<property_ref> result(properties.begin(), properties.end());
  // Value is the last key, so properties that share name and type are still ordered by content.
  if (order.sorted_properties)
    std::sort(result.begin(), result.end(), [](const property_ref& a, const property_ref& b) {
      return std::tie(a.name(), a.type(), a.value) < std::tie(b.name(), b.type(), b.value);
    });
  return result;
}

}  // namespace vorlix::cli
