// Orders are index vectors over the graph; nothing is copied.
#include "element_order.hpp"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace vorlix::cli {

namespace {
std::vector<std::size_t> identity(std::size_t count) {
  std::vector<std::size_t> indices(count);
  std::iota(indices.begin(), indices.end(), std::size_t{0});
  return indices;
}
}  // namespace

element_order natural_order(const simple_graph& graph) {
  return element_order{identity(graph.vertex_count()), identity(graph.edge_count()), false};
}

element_order canonical_order(const simple_graph& graph) {
  element_order order = natural_order(graph);
  order.sorted_properties = true;
  const auto& vertices = graph.vertices();
  std::stable_sort(order.vertices.begin(), order.vertices.end(),
                   [&](std::size_t a, std::size_t b) { return vertices[a].name < vertices[b].name; });
  const auto& edges = graph.edges();
  std::stable_sort(order.edges.begin(), order.edges.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(vertices[edges[a].source].name, vertices[edges[a].target].name) <
           std::tie(vertices[edges[b].source].name, vertices[edges[b].target].name);
  });
  return order;
}

std::vector<const property_value*> ordered_properties(const element_order& order,
                                                      const std::vector<property_value>& values,
                                                      const std::vector<property_key>& keys) {
  std::vector<const property_value*> result;
  result.reserve(values.size());
  for (const property_value& value : values) result.push_back(&value);
  if (order.sorted_properties)
    std::sort(result.begin(), result.end(), [&](const property_value* a, const property_value* b) {
      return std::tie(keys[a->key].name, keys[a->key].type, a->value) <
             std::tie(keys[b->key].name, keys[b->key].type, b->value);
    });
  return result;
}

}  // namespace vorlix::cli
