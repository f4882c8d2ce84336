// The figures of info --stats, each computed in time linear in the vertices
// and edges: connected components (weakly and strongly connected ones for a
// directed graph), degree minimum/median/maximum, self-loops, parallel edges
// and isolated vertices.
#ifndef VORLIX_TOOLS_GRAPH_STATS_HPP
#define VORLIX_TOOLS_GRAPH_STATS_HPP

#include "graph_summary.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <cstddef>
#include <vector>

namespace vorlix::cli {

struct graph_stats {
  std::size_t components = 0;         // weakly connected ones when directed
  std::size_t strong_components = 0;  // directed graphs only
  std::size_t degree_min = 0;
  double degree_median = 0;
  std::size_t degree_max = 0;
  std::size_t self_loops = 0;
  std::size_t parallel_edges = 0;  // edges repeating an earlier edge's ends
  std::size_t isolated = 0;
};

// From a summary holding the ends of every edge.
graph_stats compute_stats(const graph_summary& summary);
graph_stats compute_stats(const simple_graph& graph);
// The size of every (weakly) connected component, largest first.
std::vector<std::size_t> connected_component_sizes(const simple_graph& graph);

}  // namespace vorlix::cli

#endif
