// What info and check report of a graph, apart from the file: directedness,
// counts, the property columns of each domain and, for info --stats, the ends
// of every edge. Taken from a simple_graph, or gathered by counting_graph
// while a GraphML file is read, without building one.
#ifndef VORLIX_TOOLS_GRAPH_SUMMARY_HPP
#define VORLIX_TOOLS_GRAPH_SUMMARY_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlix::cli {

struct edge_ends {
  std::uint32_t source;
  std::uint32_t target;
};

constexpr std::size_t domain_count = 4;  // property_domain's values

struct graph_summary {
  bool directed = true;
  std::size_t vertices = 0;
  std::size_t edges = 0;
  std::size_t nested = 0;  // vertices in nested graphs (with a parent)
  std::size_t hyperedges = 0;
  std::size_t subgraphs = 0;
  // The columns of each domain in the order of their first value, as simple_graph keeps them.
  std::array<std::vector<property_key>, domain_count> keys;
  // Every edge's ends, in edge order; kept only when asked for.
  std::vector<edge_ends> ends;

  const std::vector<property_key>& keys_of(property_domain domain) const {
    return keys[static_cast<std::size_t>(domain)];
  }
};

graph_summary summarize(const simple_graph& graph, bool with_ends);

}  // namespace vorlix::cli

#endif
