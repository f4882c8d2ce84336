// info --stats' figures held against igraph on random graphs (directed and
// not, with self-loops, parallel edges and isolated vertices), and a few
// exact small cases. The igraph part is built where igraph is found.
#include "graph_stats.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#if VORLIX_HAVE_IGRAPH
#include <igraph.h>
#endif

namespace {

using vorlix::simple_graph;
using vorlix::cli::compute_stats;
using vorlix::cli::graph_stats;

[[maybe_unused]] simple_graph random_graph(bool directed, std::size_t vertices, std::size_t edges, unsigned seed) {
  simple_graph graph(directed);
  for (std::size_t vertex = 0; vertex < vertices; ++vertex) graph.add_vertex("v" + std::to_string(vertex));
  std::mt19937 random(seed);
  // Few distinct ends, so parallel edges and self-loops occur.
  std::uniform_int_distribution<std::size_t> end(0, vertices * 3 / 4);
  for (std::size_t edge = 0; edge < edges; ++edge) graph.add_edge(end(random), end(random));
  return graph;
}

TEST(GraphStats, SmallCases) {
  const struct {
    const char* name;
    bool directed;
    std::size_t vertices;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    // Filled by position, in the order of the checks below. The cycle with a tail has degrees 3,
    // 2, 2 and 1, hence 1, 2 and 3 for min, median and max, and two strong components: the cycle
    // and vertex 3.
    graph_stats expected;
  } cases[] = {
      {"empty", false, 0, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"one isolated vertex", true, 1, {}, {1, 1, 0, 0, 0, 0, 0, 1}},
      {"a self-loop counts twice", false, 2, {{0, 0}}, {2, 0, 0, 1, 2, 1, 0, 1}},
      {"a directed cycle and a tail", true, 4, {{0, 1}, {1, 2}, {2, 0}, {3, 0}},
       {1, 2, 1, 2, 3, 0, 0, 0}},
      {"reversed pair is parallel when undirected", false, 2, {{0, 1}, {1, 0}}, {1, 0, 2, 2, 2, 0, 1, 0}},
      {"reversed pair is not parallel when directed", true, 2, {{0, 1}, {1, 0}}, {1, 1, 2, 2, 2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    simple_graph graph(c.directed);
    for (std::size_t vertex = 0; vertex < c.vertices; ++vertex) graph.add_vertex(std::to_string(vertex));
    for (const auto& [source, target] : c.edges) graph.add_edge(source, target);
    const graph_stats stats = compute_stats(graph);
    EXPECT_EQ(stats.components, c.expected.components) << c.name;
    EXPECT_EQ(stats.strong_components, c.expected.strong_components) << c.name;
    EXPECT_EQ(stats.degree_min, c.expected.degree_min) << c.name;
    EXPECT_EQ(stats.degree_median, c.expected.degree_median) << c.name;
    EXPECT_EQ(stats.degree_max, c.expected.degree_max) << c.name;
    EXPECT_EQ(stats.self_loops, c.expected.self_loops) << c.name;
    EXPECT_EQ(stats.parallel_edges, c.expected.parallel_edges) << c.name;
    EXPECT_EQ(stats.isolated, c.expected.isolated) << c.name;
  }
}

#if VORLIX_HAVE_IGRAPH
// What igraph says about the same graph.
graph_stats igraph_stats(const simple_graph& graph) {
  igraph_vector_int_t ends;
  // The ends of edge i sit at 2i and 2i + 1, the flat layout igraph_create takes.
  igraph_vector_int_init(&ends, static_cast<igraph_integer_t>(2 * graph.edge_count()));
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    VECTOR(ends)[2 * edge] = static_cast<igraph_integer_t>(graph.edge_source(edge));
    VECTOR(ends)[2 * edge + 1] = static_cast<igraph_integer_t>(graph.edge_target(edge));
  }
  igraph_t peer;
  // The vertex count is passed because the edge list alone would lose isolated vertices with the
  // highest indices.
  igraph_create(&peer, &ends, static_cast<igraph_integer_t>(graph.vertex_count()),
                graph.directed() ? IGRAPH_DIRECTED : IGRAPH_UNDIRECTED);
  igraph_vector_int_destroy(&ends);
  // An undirected graph leaves strong_components untouched and the sums below only add, so the
  // fields have to start at zero.
  graph_stats stats;
  igraph_integer_t count = 0;
  igraph_connected_components(&peer, nullptr, nullptr, &count, IGRAPH_WEAK);
  stats.components = static_cast<std::size_t>(count);
  if (graph.directed()) {
    igraph_connected_components(&peer, nullptr, nullptr, &count, IGRAPH_STRONG);
    stats.strong_components = static_cast<std::size_t>(count);
  }
  igraph_vector_int_t degrees;
  igraph_vector_int_init(&degrees, 0);
  // In and out edges both count and a self-loop adds 2, as in the small cases.
  igraph_degree(&peer, &degrees, igraph_vss_all(), IGRAPH_ALL, IGRAPH_LOOPS);
  std::vector<std::size_t> sorted;
  for (igraph_integer_t at = 0; at < igraph_vector_int_size(&degrees); ++at)
    sorted.push_back(static_cast<std::size_t>(VECTOR(degrees)[at]));
  igraph_vector_int_destroy(&degrees);
  std::sort(sorted.begin(), sorted.end());
  if (!sorted.empty()) {
    stats.degree_min = sorted.front();
    stats.degree_max = sorted.back();
    // For degrees 0, 2, 3, 5 the middle is 2 and the median (2 + 3) / 2 = 2.5.
    const std::size_t middle = sorted.size() / 2;
    stats.degree_median = sorted.size() % 2 == 1
                              ? static_cast<double>(sorted[middle])
                              : (static_cast<double>(sorted[middle - 1]) + sorted[middle]) / 2;
  }
  stats.isolated = static_cast<std::size_t>(std::count(sorted.begin(), sorted.end(), 0u));
  igraph_vector_bool_t marks;
  igraph_vector_bool_init(&marks, 0);
  igraph_is_loop(&peer, &marks, igraph_ess_all(IGRAPH_EDGEORDER_ID));
  for (igraph_integer_t at = 0; at < igraph_vector_bool_size(&marks); ++at)
    stats.self_loops += VECTOR(marks)[at] ? 1 : 0;
  // Marks each copy after the first, so three equal edges count as 2. The vector can be reused
  // because igraph resizes it.
  igraph_is_multiple(&peer, &marks, igraph_ess_all(IGRAPH_EDGEORDER_ID));
  for (igraph_integer_t at = 0; at < igraph_vector_bool_size(&marks); ++at)
    stats.parallel_edges += VECTOR(marks)[at] ? 1 : 0;
  igraph_vector_bool_destroy(&marks);
  igraph_destroy(&peer);
  return stats;
}

TEST(GraphStats, AgreeWithIgraphOnRandomGraphs) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const bool directed = seed % 2 == 0;
    // The % applies before the +, so there is at least one vertex: seed 10 gives 1 + 70 % 60 = 11
    // vertices and 50 edges. Seeds 18 and 36 give no edges.
    const std::size_t vertices = 1 + seed * 7 % 60;
    const simple_graph graph = random_graph(directed, vertices, seed * 5 % 90, seed);
    const graph_stats ours = compute_stats(graph);
    const graph_stats peer = igraph_stats(graph);
    const std::string label = "seed " + std::to_string(seed);
    EXPECT_EQ(ours.components, peer.components) << label;
    EXPECT_EQ(ours.strong_components, peer.strong_components) << label;
    EXPECT_EQ(ours.degree_min, peer.degree_min) << label;
    EXPECT_EQ(ours.degree_median, peer.degree_median) << label;
    EXPECT_EQ(ours.degree_max, peer.degree_max) << label;
    EXPECT_EQ(ours.self_loops, peer.self_loops) << label;
    EXPECT_EQ(ours.parallel_edges, peer.parallel_edges) << label;
    EXPECT_EQ(ours.isolated, peer.isolated) << label;
  }
}
#endif

}  // namespace
