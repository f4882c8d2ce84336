/*
 * Copies a built graph's counts, property columns and, on request, edge ends into a graph_summary,
 * so that the statistics and reports can work from the summary alone.
 */
#include "graph_summary.hpp"

namespace vorlix::cli {

graph_summary summarize(const simple_graph& graph, bool with_ends) {
  graph_summary summary;
  summary.directed = graph.directed();
  summary.vertices = graph.vertex_count();
  summary.edges = graph.edge_count();
  // Each vertex that has a parent adds one; the scan is skipped for graphs without parents.
  if (graph.has_vertex_parents())
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
      summary.nested += graph.vertex_parent(vertex).has_value();
  summary.hyperedges = graph.hyperedge_count();
  summary.subgraphs = graph.subgraph_count();
  // The enumerator's value is the slot in keys, the same mapping keys_of uses to read it.
  for (const property_domain domain : {property_domain::graph, property_domain::vertex,
                                       property_domain::edge, property_domain::subgraph})
    summary.keys[static_cast<std::size_t>(domain)] = graph.keys(domain);
  if (with_ends) {
    summary.ends.resize(graph.edge_count());
    for (std::size_t edge = 0; edge < summary.ends.size(); ++edge)
      summary.ends[edge] = {static_cast<std::uint32_t>(graph.edge_source(edge)),
                            static_cast<std::uint32_t>(graph.edge_target(edge))};
  }
  return summary;
}

}  // namespace vorlix::cli
