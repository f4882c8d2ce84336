/*
 * Turns a reader's calls into running totals instead of a stored graph. Vertex handles are
 * numbered in creation order from the vertex count, and that number later indexes the parent flags
 * and fills the kept edge ends. Property calls from each domain meet in one note(), which adds a
 * column to the summary the first time its name and type appear. drop_all() resets the totals and
 * the lookup state together.
 */
#include "counting_graph.hpp"

#include "error_report.hpp"

#include <cstdint>
#include <limits>

namespace vorlix::cli {

namespace {
// Ends are stored in 32 bits; with at most this many vertices, the highest number is one less and
// the casts in create_edge lose nothing.
constexpr std::size_t most_vertices_with_ends = std::numeric_limits<std::uint32_t>::max();
}  // namespace

const graph_summary& counting_graph::summary() {
  counted.directed = graph_is_directed();
  return counted;
}

any counting_graph::create_vertex() {
  if (keep_ends && counted.vertices == most_vertices_with_ends)
    throw input_error("more vertices than --stats can count");
  return vertex_handle(counted.vertices++);
}

any counting_graph::create_named_vertex(const std::string&) { return create_vertex(); }

std::pair<any, bool> counting_graph::create_edge(any source, any target) {
  ++counted.edges;
  if (keep_ends)
    counted.ends.push_back({static_cast<std::uint32_t>(vertex_of(source)),
                            static_cast<std::uint32_t>(vertex_of(target))});
  // The edge handle is empty because assign_edge_property ignores it; true reports every edge as
  // added, parallel ones included.
  return {any(), true};
}

void counting_graph::assign_graph_property(const std::string& name, const std::string&,
                                           const std::string& value_type) {
  note(property_domain::graph, name, value_type);
}

void counting_graph::assign_vertex_property(const std::string& name, any, const std::string&,
                                            const std::string& value_type) {
  note(property_domain::vertex, name, value_type);
}

void counting_graph::assign_edge_property(const std::string& name, any, const std::string&,
                                          const std::string& value_type) {
  note(property_domain::edge, name, value_type);
}

void counting_graph::assign_vertex_parent(any vertex, any) {
  const std::size_t child = vertex_of(vertex);
  // Grown only when a parent is assigned, so a graph without nesting allocates nothing here.
  if (has_parent.size() <= child) has_parent.resize(counted.vertices, false);
  if (!has_parent[child]) ++counted.nested;
  has_parent[child] = true;
}

void counting_graph::create_hyperedge(const std::vector<std::pair<any, std::string>>&) {
  ++counted.hyperedges;
}

void counting_graph::note(property_domain domain, const std::string& name, const std::string& type) {
  const auto at = static_cast<std::size_t>(domain);
  columns[at].note(counted.keys[at], name, type);
}

void counting_graph::column_list::note(std::vector<property_key>& keys, const std::string& name,
                                       const std::string& type) {
  // With columns a and b, the values a, b, a, b miss twice, then hit: adding b wraps the guess to
  // a.
  if (next_guess < keys.size() && keys[next_guess].name == name && keys[next_guess].type == type) {
    next_guess = next_guess + 1 == keys.size() ? 0 : next_guess + 1;
    return;
  }
  std::string entry;
  entry.reserve(name.size() + 1 + type.size());
  // The NUL keeps "ab" with "c" apart from "a" with "bc".
  entry.append(name).push_back('\0');
  entry.append(type);
  const auto [found, added] = known.emplace(std::move(entry), keys.size());
  if (added) keys.push_back({name, type});
  next_guess = found->second + 1 == keys.size() ? 0 : found->second + 1;
}

void counting_graph::column_list::clear() noexcept {
  next_guess = 0;
  known.clear();
}

void counting_graph::drop_all() {
  counted = graph_summary();
  // Indexes left in a list would refer to columns the fresh summary lacks.
  for (column_list& list : columns) list.clear();
  has_parent.clear();
}

}  // namespace vorlix::cli
