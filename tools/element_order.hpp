// The order in which writers visit a graph: as built, or canonical (vertices
// by name, edges by their ends' names keeping the order of equal pairs,
// properties by name and type, subgraphs by name, hyperedges by their ends'
// names and ports) so that equal graphs print equal text. Subgraph members and
// hyperedge ends keep their own order: it is part of the structure.
#ifndef VORLIX_TOOLS_ELEMENT_ORDER_HPP
#define VORLIX_TOOLS_ELEMENT_ORDER_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <cstddef>
#include <vector>

namespace vorlix::cli {

struct element_order {
  std::vector<std::size_t> vertices;
  std::vector<std::size_t> edges;
  std::vector<std::size_t> subgraphs;
  std::vector<std::size_t> hyperedges;
  bool sorted_properties = false;
};

element_order natural_order(const simple_graph& graph);
element_order canonical_order(const simple_graph& graph);

// The properties of one element in the order's property order.
std::vector<property_ref> ordered_properties(const element_order& order,
                                             const property_list& properties);

}  // namespace vorlix::cli

#endif
