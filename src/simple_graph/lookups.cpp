// simple_graph's lookups: vertices by name and edges by vertex. Their indexes
// are caches of the storage, built on the first lookup after a change (names
// incrementally, as vertices are only ever appended; adjacency whole, in two
// counting passes over the edges) under the storage's lock, so that threads
// reading one unchanged graph may look up at once.
#include "simple_graph/graph_storage.hpp"

#include <stdexcept>

namespace vorlix {

namespace {

using simple_graph_detail::lookup_caches;

// Compressed rows of the edges by one end (or by both, for undirected graphs).
void build_rows(const std::vector<simple_graph_detail::edge_record>& edges, std::size_t vertex_count,
                bool by_source, bool by_target, std::vector<std::size_t>& offsets,
                std::vector<std::size_t>& rows) {
  offsets.assign(vertex_count + 1, 0);
  const auto ends_of = [&](const simple_graph_detail::edge_record& edge, auto&& visit) {
    if (by_source) visit(edge.source);
    if (by_target && !(by_source && edge.target == edge.source)) visit(edge.target);
  };
  for (const auto& edge : edges) ends_of(edge, [&](std::size_t vertex) { ++offsets[vertex + 1]; });
  for (std::size_t vertex = 0; vertex < vertex_count; ++vertex) offsets[vertex + 1] += offsets[vertex];
  rows.resize(offsets[vertex_count]);
  std::vector<std::size_t> next(offsets.begin(), offsets.end() - 1);
  for (std::size_t index = 0; index < edges.size(); ++index)
    ends_of(edges[index], [&](std::size_t vertex) { rows[next[vertex]++] = index; });
}

// The adjacency rows, built again when edges, vertices or the directedness changed.
const lookup_caches& adjacency(const simple_graph::storage& stored, bool directed) {
  lookup_caches& caches = *stored.caches;
  const std::lock_guard<std::mutex> hold(caches.lock);
  const std::size_t vertex_count = stored.vertices.size();
  if (caches.edges_indexed == stored.edges.size() && caches.vertices_indexed == vertex_count &&
      caches.directed_indexed == directed)
    return caches;
  build_rows(stored.edges, vertex_count, true, !directed, caches.out_offsets, caches.out_edges);
  if (directed) {
    build_rows(stored.edges, vertex_count, false, true, caches.in_offsets, caches.in_edges);
  } else {
    caches.in_offsets.clear();
    caches.in_edges.clear();
  }
  caches.edges_indexed = stored.edges.size();
  caches.vertices_indexed = vertex_count;
  caches.directed_indexed = directed;
  return caches;
}

}  // namespace

std::optional<std::size_t> simple_graph::find_vertex(std::string_view name) const {
  const storage& stored = data();
  if (stored.vertices.empty()) return std::nullopt;
  lookup_caches& caches = *stored.caches;
  const std::lock_guard<std::mutex> hold(caches.lock);
  for (; caches.names_indexed < stored.vertices.size(); ++caches.names_indexed) {
    const std::size_t vertex = caches.names_indexed;
    const vertex_name_index::probe known =
        caches.names.find(stored, stored.text(stored.vertices[vertex].name));
    if (known.vertex == vertex_name_index::npos) caches.names.insert(stored, known.hash, vertex);
  }
  const vertex_name_index::probe found = caches.names.find(stored, name);
  if (found.vertex == vertex_name_index::npos) return std::nullopt;
  return found.vertex;
}

edge_list simple_graph::out_edges(std::size_t vertex) const {
  if (vertex >= vertex_count()) throw std::out_of_range("simple_graph: no such vertex");
  const lookup_caches& caches = adjacency(data(), directed_);
  return edge_list(caches.out_edges.data() + caches.out_offsets[vertex],
                   caches.out_edges.data() + caches.out_offsets[vertex + 1]);
}

edge_list simple_graph::in_edges(std::size_t vertex) const {
  if (!directed_) return out_edges(vertex);
  if (vertex >= vertex_count()) throw std::out_of_range("simple_graph: no such vertex");
  const lookup_caches& caches = adjacency(data(), directed_);
  return edge_list(caches.in_edges.data() + caches.in_offsets[vertex],
                   caches.in_edges.data() + caches.in_offsets[vertex + 1]);
}

std::size_t simple_graph::opposite(std::size_t edge, std::size_t vertex) const {
  const std::size_t source = edge_source(edge);
  const std::size_t target = edge_target(edge);
  if (vertex == source) return target;
  if (vertex == target) return source;
  throw std::invalid_argument("simple_graph::opposite: the vertex is not an end of the edge");
}

namespace {

std::size_t self_loops_in(const simple_graph& graph, const edge_list& edges, std::size_t vertex) {
  std::size_t loops = 0;
  for (const std::size_t edge : edges)
    if (graph.edge_source(edge) == vertex && graph.edge_target(edge) == vertex) ++loops;
  return loops;
}

}  // namespace

std::size_t simple_graph::out_degree(std::size_t vertex) const {
  return directed_ ? out_edges(vertex).size() : degree(vertex);
}

std::size_t simple_graph::in_degree(std::size_t vertex) const {
  return directed_ ? in_edges(vertex).size() : degree(vertex);
}

std::size_t simple_graph::degree(std::size_t vertex) const {
  if (directed_) return out_edges(vertex).size() + in_edges(vertex).size();
  // Each self-loop is listed once but has both its ends here.
  const edge_list incident = out_edges(vertex);
  return incident.size() + self_loops_in(*this, incident, vertex);
}

}  // namespace vorlix
