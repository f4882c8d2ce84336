// Degrees and self-loops in one pass over the edges; components by union-find
// (path halving, union by size); strongly connected components by an
// iterative Tarjan walk over an out-adjacency built in two counting passes;
// parallel edges by grouping edges by one end and stamping the other. A
// self-loop adds two to its vertex's degree. The median of an even count is
// the mean of the two middle degrees.
#include "graph_stats.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace vorlix::cli {

namespace {

// Marks a vertex that has no discovery number or stamp yet; real numbers and indexes stay below
// the vertex count, so they never equal it.
constexpr std::size_t none = static_cast<std::size_t>(-1);

// first[v]..first[v+1] index the targets of v's edges (by source).
struct adjacency {
  std::vector<std::size_t> first;
  std::vector<std::size_t> targets;
};

// A counting sort by source that keeps the edge order within each source. With three vertices and
// edges 0-2, 2-1, 0-1, the counts 0, 2, 0, 1 sum to first = 0, 2, 2, 3, and targets becomes 2, 1,
// 1. Sources index the arrays unchecked, so each must be below vertices.
adjacency by_source(std::size_t vertices, const std::vector<edge_ends>& ends) {
  adjacency result;
  result.first.assign(vertices + 1, 0);
  for (const edge_ends& end : ends) ++result.first[end.source + 1];
  std::partial_sum(result.first.begin(), result.first.end(), result.first.begin());
  result.targets.resize(ends.size());
  // Write positions are a copy because first must keep the starts; its last entry, the total,
  // starts no group and is dropped.
  std::vector<std::size_t> next(result.first.begin(), result.first.end() - 1);
  for (const edge_ends& end : ends) result.targets[next[end.source]++] = end.target;
  return result;
}

// The sizes of the components, largest first.
std::vector<std::size_t> component_sizes(std::size_t vertices, const std::vector<edge_ends>& ends) {
  std::vector<std::size_t> parent(vertices);
  std::vector<std::size_t> size(vertices, 1);
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  // On a chain 3, 2, 1, 0 a call for 3 hangs 3 under 1, moves to 1, and ends at 0, so later calls
  // walk a shorter path.
  const auto root = [&](std::size_t vertex) {
    while (parent[vertex] != vertex) vertex = parent[vertex] = parent[parent[vertex]];
    return vertex;
  };
  for (const edge_ends& end : ends) {
    std::size_t a = root(end.source);
    std::size_t b = root(end.target);
    if (a == b) continue;
    // The smaller tree goes under the larger to keep paths short. From then on only size[a] is
    // current; size[b] keeps its old value.
    if (size[a] < size[b]) std::swap(a, b);
    parent[b] = a;
    size[a] += size[b];
  }
  std::vector<std::size_t> sizes;
  // Only roots hold a true size, and there is one root per component, so isolated vertices yield a
  // size of 1.
  for (std::size_t vertex = 0; vertex < vertices; ++vertex)
    if (parent[vertex] == vertex) sizes.push_back(size[vertex]);
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  return sizes;
}

// The calls vector replaces recursion, so a long path in the graph cannot exhaust the program's
// own stack.
std::size_t count_strong_components(const adjacency& out) {
  const std::size_t vertices = out.first.size() - 1;
  std::vector<std::size_t> order(vertices, none);  // discovery number
  std::vector<std::size_t> low(vertices, 0);
  std::vector<bool> on_stack(vertices, false);
  std::vector<std::size_t> stack;
  struct frame {
    std::size_t vertex;
    std::size_t next;  // index into out.targets
  };
  std::vector<frame> calls;
  std::size_t discovered = 0;
  std::size_t components = 0;
  for (std::size_t start = 0; start < vertices; ++start) {
    if (order[start] != none) continue;
    const auto enter = [&](std::size_t vertex) {
      order[vertex] = low[vertex] = discovered++;
      stack.push_back(vertex);
      on_stack[vertex] = true;
      calls.push_back({vertex, out.first[vertex]});
    };
    enter(start);
    while (!calls.empty()) {
      frame& top = calls.back();
      // Copied out because enter pushes onto calls, which may reallocate and leave top dangling;
      // top.next is likewise advanced before enter runs.
      const std::size_t vertex = top.vertex;
      if (top.next < out.first[vertex + 1]) {
        const std::size_t target = out.targets[top.next++];
        // A target already numbered but off the stack belongs to a finished component and must not
        // lower low.
        if (order[target] == none) enter(target);
        else if (on_stack[target]) low[vertex] = std::min(low[vertex], order[target]);
        continue;
      }
      // Nothing discovered earlier and still on the stack is reachable from here, so this vertex
      // and all above it form one component. With edges 0-1, 1-0, 1-2, vertex 2 closes alone, then
      // 0 closes with 1: two components.
      if (low[vertex] == order[vertex]) {
        ++components;
        std::size_t member;
        do {
          member = stack.back();
          stack.pop_back();
          on_stack[member] = false;
        } while (member != vertex);
      }
      calls.pop_back();
      // Done after the pop, so that back() is the vertex this one was entered from.
      if (!calls.empty()) low[calls.back().vertex] = std::min(low[calls.back().vertex], low[vertex]);
    }
  }
  return components;
}

// Takes its own copy of the ends, since undirected edges are turned to put the smaller end first;
// 1-0 and 0-1 then fall into the same group.
std::size_t count_parallel_edges(std::size_t vertices, std::vector<edge_ends> ends, bool directed) {
  if (!directed)
    for (edge_ends& end : ends)
      if (end.target < end.source) std::swap(end.source, end.target);
  const adjacency grouped = by_source(vertices, ends);
  // Stamping with the source makes older stamps stale by themselves, so nothing is cleared between
  // groups. Three equal edges count as two.
  std::vector<std::size_t> seen_from(vertices, none);
  std::size_t parallel = 0;
  for (std::size_t source = 0; source < vertices; ++source)
    for (std::size_t at = grouped.first[source]; at < grouped.first[source + 1]; ++at) {
      const std::size_t target = grouped.targets[at];
      if (seen_from[target] == source) ++parallel;
      seen_from[target] = source;
    }
  return parallel;
}

// Works on a copy because nth_element reorders it. For 1, 5, 2, 4 the upper middle is 4, the
// largest value left before it is 2, and the result is 3.
double median(std::vector<std::size_t> values) {
  if (values.empty()) return 0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
  const double upper = static_cast<double>(values[middle]);
  if (values.size() % 2 == 1) return upper;
  const double lower = static_cast<double>(
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle)));
  return (lower + upper) / 2;
}

}  // namespace

graph_stats compute_stats(const simple_graph& graph) { return compute_stats(summarize(graph, true)); }

// The summary must have been taken with its ends; without them every vertex would look isolated.
graph_stats compute_stats(const graph_summary& summary) {
  graph_stats stats;
  const std::size_t vertices = summary.vertices;
  const std::vector<edge_ends>& ends = summary.ends;
  std::vector<std::size_t> degree(vertices, 0);
  for (const edge_ends& end : ends) {
    ++degree[end.source];
    ++degree[end.target];
    stats.self_loops += end.source == end.target;
  }
  // Without vertices minmax_element returns the end iterator, which must not be dereferenced; the
  // zero defaults stay.
  if (vertices != 0) {
    const auto [low, high] = std::minmax_element(degree.begin(), degree.end());
    stats.degree_min = *low;
    stats.degree_max = *high;
  }
  // Must come before the median, which moves the degrees away.
  stats.isolated = static_cast<std::size_t>(std::count(degree.begin(), degree.end(), 0));
  stats.degree_median = median(std::move(degree));
  stats.components = component_sizes(vertices, ends).size();
  if (summary.directed) stats.strong_components = count_strong_components(by_source(vertices, ends));
  stats.parallel_edges = count_parallel_edges(vertices, ends, summary.directed);
  return stats;
}

std::vector<std::size_t> connected_component_sizes(const simple_graph& graph) {
  return component_sizes(graph.vertex_count(), summarize(graph, true).ends);
}

}  // namespace vorlix::cli
