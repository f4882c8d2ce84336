// The DOT and JSON texts follow write_graphviz and write_json element by
// element: a GraphML value is a quoted DOT string, a port one location part,
// and DOT output has no edge ids, hyperedges or subgraphs here.
#include "streamed_conversion.hpp"

#include "writers/escaping.hpp"

#include <algorithm>

namespace vorlix::cli {

using write_detail::dot_quoted;
using write_detail::dot_token;
using write_detail::json_string;
using write_detail::json_value;
using write_detail::unique_member;

// The search is linear and covers only the first used entries, since the slots behind them may
// still hold an earlier element's values. A match must agree in name and type, so weight as int
// and weight as string stay two entries.
void streamed_conversion::property_set::set(const std::string& name, const std::string& type,
                                            const std::string& value) {
  for (std::size_t at = 0; at < used; ++at)
    if (entries[at].name == name && entries[at].type == type) {
      entries[at].value = value;
      return;
    }
  // Grows only when every slot is taken; otherwise a slot left by clear() is overwritten, and its
  // strings can reuse their storage from one element to the next.
  if (used == entries.size()) entries.emplace_back();
  property& entry = entries[used++];
  entry.name = name;
  entry.type = type;
  entry.value = value;
}

streamed_conversion::streamed_conversion(output_format format, unsigned data_extensions)
    : driven_graph(data_extensions), format(format) {}

// The counters restart together with the spools, because index 0 is what makes end_vertex and
// end_edge leave out the leading comma. The pending element's properties stay as they are, since
// the create methods clear them.
void streamed_conversion::drop_all() {
  names.clear();
  name_end.clear();
  graph_properties.clear();
  vertex = none;
  edge = none;
  edges = 0;
  hyperedges = 0;
  parents.clear();
  ends.clear();
  vertex_lines.clear();
  edge_lines.clear();
  hyperedge_lines.clear();
}

// Names have no separators, so a name begins where the one before it ends: "a" and "bcd" give
// names "abcd" and name_end 1, 4, and index 1 reads three characters from offset 1. The view
// points into names and must not be kept past the next create_named_vertex, which may move the
// text.
std::string_view streamed_conversion::name_of(std::size_t at) const {
  const std::uint64_t begin = at == 0 ? 0 : name_end[at - 1];
  return std::string_view(names).substr(begin, name_end[at] - begin);
}

// Only the vertex still open can take values; an earlier one has its line in the spool already.
// With none open, the handle of a created vertex is refused too.
void streamed_conversion::check_pending_vertex(const any& handle) const {
  if (vertex_of(handle) != vertex) throw not_streamable();
}

void streamed_conversion::check_pending_edge(const any& handle) const {
  if (any_cast<std::size_t>(&handle) == nullptr || *any_cast<std::size_t>(&handle) != edge)
    throw not_streamable();
}

// Closes the vertex before it but leaves an open edge open, so that edge can still take values
// after a vertex is created among the edges.
any streamed_conversion::create_named_vertex(const std::string& node_id) {
  end_vertex();
  names.append(node_id);
  name_end.push_back(names.size());
  vertex = name_end.size() - 1;
  vertex_parent = none;
  vertex_properties.clear();
  return vertex_handle(vertex);
}

// Open elements are written first, since the edge fields below are about to be reused. From here
// on a value for the last vertex throws not_streamable.
std::pair<any, bool> streamed_conversion::create_edge(any source, any target) {
  end_vertex();
  end_edge();
  edge = edges++;
  edge_source = vertex_of(source);
  edge_target = vertex_of(target);
  edge_id.clear();
  edge_has_ports = false;
  edge_properties.clear();
  // The two indices share one 64-bit number, source in the upper half, so equal ends become equal
  // numbers. In an undirected graph the smaller index goes first: edges 5 to 2 and 2 to 5 both
  // become 2 << 32 | 5.
  if (format == output_format::json) {
    std::uint64_t from = edge_source;
    std::uint64_t to = edge_target;
    if (!graph_is_directed() && to < from) std::swap(from, to);
    ends.push_back(from << 32 | to);
  }
  return {any(edge), true};
}

void streamed_conversion::assign_graph_property(const std::string& name, const std::string& value,
                                                const std::string& value_type) {
  graph_properties.set(name, value_type, value);
}

void streamed_conversion::assign_vertex_property(const std::string& name, any handle,
                                                 const std::string& value,
                                                 const std::string& value_type) {
  check_pending_vertex(handle);
  vertex_properties.set(name, value_type, value);
}

void streamed_conversion::assign_edge_property(const std::string& name, any handle,
                                               const std::string& value,
                                               const std::string& value_type) {
  check_pending_edge(handle);
  edge_properties.set(name, value_type, value);
}

void streamed_conversion::assign_edge_id(any handle, const std::string& id) {
  check_pending_edge(handle);
  edge_id = id;
}

// Two empty ends are no ports, as simple_graph keeps them.
void streamed_conversion::assign_edge_ports(any handle, const std::string& source,
                                            const std::string& target) {
  check_pending_edge(handle);
  source_port = source;
  target_port = target;
  edge_has_ports = !source.empty() || !target.empty();
}

// Keeps only the parent's index, whose name end_vertex looks up, so the parent must have been
// created by then. A second call for the same child replaces the first.
void streamed_conversion::assign_vertex_parent(any child, any parent) {
  // DOT nests subgraphs only so deep: the writer checks that on the whole graph.
  if (format == output_format::dot) throw not_streamable();
  check_pending_vertex(child);
  vertex_parent = vertex_of(parent);
}

std::string streamed_conversion::dot_attributes(const property_set& properties) const {
  std::string text;
  if (properties.used == 0) return text;
  text += " [";
  for (std::size_t at = 0; at < properties.used; ++at) {
    if (at != 0) text += ", ";
    text += dot_token(properties.entries[at].name);
    text += '=';
    text += dot_quoted(properties.entries[at].value);
  }
  return text + ']';
}

// taken is a copy that grows with each member, so a property is kept apart from the fixed members
// the caller wrote and from earlier properties. Two can share a name here, as property_set keeps
// one per type. The separator passed in goes before the first member only: "" opens an object, ",
// " continues one.
std::string streamed_conversion::json_members(const property_set& properties,
                                              std::set<std::string> taken,
                                              const char* separator) const {
  std::string text;
  for (std::size_t at = 0; at < properties.used; ++at) {
    const property& entry = properties.entries[at];
    const std::string name = unique_member(entry.name, taken);
    taken.insert(name);
    text += separator;
    text += json_string(name);
    text += ": ";
    text += json_value(entry.type, entry.value);
    separator = ", ";
  }
  return text;
}

void streamed_conversion::end_vertex() {
  if (vertex == none) return;
  if (vertex_parent != none) parents.emplace_back(vertex, vertex_parent);
  line.clear();
  if (format == output_format::dot) {
    line += "  ";
    line += dot_token(name_of(vertex));
    line += dot_attributes(vertex_properties);
    line += ";\n";
  } else {
    // The comma goes in front because it is not yet known whether another vertex follows. Vertices
    // end in index order, so index 0 is the first line of the spool.
    line += vertex == 0 ? "\n    " : ",\n    ";
    line += "{\"id\": ";
    line += json_string(name_of(vertex));
    std::set<std::string> taken{"id"};
    if (vertex_parent != none) {
      line += ", \"parent\": ";
      line += json_string(name_of(vertex_parent));
      taken.insert("parent");
    }
    line += json_members(vertex_properties, std::move(taken), ", ");
    line += '}';
  }
  vertex_lines.write(line);
  vertex = none;
}

namespace {
// An empty port becomes an empty location list, not a list holding an empty string, so both ends
// have the same shape when just one has a port.
std::string json_port(std::string_view name) {
  return "{\"location\": [" + (name.empty() ? std::string() : json_string(name)) + "], \"angle\": \"\"}";
}
}  // namespace

void streamed_conversion::end_edge() {
  if (edge == none) return;
  line.clear();
  if (format == output_format::dot) {
    const auto end_token = [&](std::size_t end, const std::string& port) {
      line += dot_token(name_of(end));
      // One end may have a port and the other none: with an empty source port and the target port
      // p, only the target gets the colon part.
      if (edge_has_ports && !port.empty()) {
        line += ':';
        line += dot_token(port);
      }
    };
    line += "  ";
    end_token(edge_source, source_port);
    line += graph_is_directed() ? " -> " : " -- ";
    end_token(edge_target, target_port);
    line += dot_attributes(edge_properties);
    line += ";\n";
  } else {
    line += edge == 0 ? "\n    " : ",\n    ";
    line += "{\"source\": ";
    line += json_string(name_of(edge_source));
    line += ", \"target\": ";
    line += json_string(name_of(edge_target));
    std::set<std::string> taken{"source", "target"};
    // id and ports are reserved only when they are written, so on an edge without an id that name
    // is still free for a property.
    if (!edge_id.empty()) {
      line += ", \"id\": ";
      line += json_string(edge_id);
      taken.insert("id");
    }
    if (edge_has_ports) {
      line += ", \"ports\": {\"source\": " + json_port(source_port) + ", \"target\": " +
              json_port(target_port) + '}';
      taken.insert("ports");
    }
    line += json_members(edge_properties, std::move(taken), ", ");
    line += '}';
  }
  edge_lines.write(line);
  edge = none;
}

// end_vertex and end_edge build their text in the same line buffer, so they run before it is
// assigned. DOT stops after them and leaves hyperedges at 0.
void streamed_conversion::create_hyperedge(const std::vector<std::pair<any, std::string>>& members) {
  end_vertex();
  end_edge();
  if (format != output_format::json) return;
  line.assign(hyperedges++ == 0 ? "\n    [" : ",\n    [");
  for (std::size_t at = 0; at < members.size(); ++at) {
    line += at == 0 ? "{\"node\": " : ", {\"node\": ";
    line += json_string(name_of(vertex_of(members[at].first)));
    line += ", \"port\": ";
    line += json_string(members[at].second);
    line += '}';
  }
  line += ']';
  hyperedge_lines.write(line);
}

// Sorting puts equal pairs side by side, so comparing neighbours is enough. It loses the edge
// order, which nothing else reads from ends.
bool streamed_conversion::has_repeated_ends() {
  std::sort(ends.begin(), ends.end());
  return std::adjacent_find(ends.begin(), ends.end()) != ends.end();
}

// Each vertex with children becomes a cluster of them, nested as the groups
// are; groups without a parent first, those only in cycles after.
void streamed_conversion::write_groups(std::ostream& out) {
  std::vector<std::pair<std::size_t, std::size_t>> by_parent;
  by_parent.reserve(parents.size());
  for (const auto& [child, parent] : parents) by_parent.emplace_back(parent, child);
  std::sort(by_parent.begin(), by_parent.end());
  const auto children = [&](std::size_t group) {
    return std::equal_range(by_parent.begin(), by_parent.end(), std::make_pair(group, std::size_t{0}),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  const auto has_parent = [&](std::size_t at) {
    return std::binary_search(parents.begin(), parents.end(), std::make_pair(at, std::size_t{0}),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  std::vector<std::size_t> groups;
  for (const auto& entry : by_parent)
    if (groups.empty() || groups.back() != entry.first) groups.push_back(entry.first);
  std::vector<bool> written(groups.size(), false);
  const auto group_at = [&](std::size_t group) {
    return static_cast<std::size_t>(std::lower_bound(groups.begin(), groups.end(), group) - groups.begin());
  };
  const auto write_group = [&](std::size_t group, int depth, const auto& self) -> void {
    written[group_at(group)] = true;
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    out << indent << "subgraph " << dot_token("cluster_" + std::string(name_of(group))) << " {\n";
    const auto [first, last] = children(group);
    for (auto at = first; at != last; ++at) {
      const std::size_t child = at->second;
      out << indent << "  " << dot_token(name_of(child)) << ";\n";
      const auto [inner, inner_end] = children(child);
      if (inner != inner_end && !written[group_at(child)]) self(child, depth + 1, self);
    }
    out << indent << "}\n";
  };
  for (int pass = 0; pass < 2; ++pass)
    for (const std::size_t group : groups)
      if (!written[group_at(group)] && (pass == 1 || !has_parent(group))) write_group(group, 1, write_group);
}

void streamed_conversion::finish(std::ostream& out) {
  // The last vertex and the last edge may have no successor that closed them, so their lines reach
  // the spools here, before the copies below.
  end_vertex();
  end_edge();
  if (format == output_format::dot) {
    out << (graph_is_directed() ? "digraph " : "graph ");
    if (!graph_name.empty()) out << dot_token(graph_name) << ' ';
    out << "{\n";
    if (graph_properties.used != 0) out << "  graph" << dot_attributes(graph_properties) << ";\n";
    vertex_lines.copy_to(out);
    edge_lines.copy_to(out);
    if (!parents.empty()) write_groups(out);
    out << "}\n";
    return;
  }
  out << "{\n  \"directed\": " << (graph_is_directed() ? "true" : "false")
      << ",\n  \"multigraph\": " << (has_repeated_ends() ? "true" : "false") << ",\n  \"graph\": {"
      << json_members(graph_properties, {}, "") << "},\n  \"nodes\": [";
  vertex_lines.copy_to(out);
  // Each spooled entry begins with its own line break, so the closing bracket gets one only when
  // there was an entry; without vertices the text is "nodes": [].
  out << (name_end.empty() ? "]" : "\n  ]") << ",\n  \"links\": [";
  edge_lines.copy_to(out);
  out << (edges == 0 ? "]" : "\n  ]");
  if (hyperedges != 0) {
    out << ",\n  \"hyperedges\": [";
    hyperedge_lines.copy_to(out);
    out << "\n  ]";
  }
  out << "\n}\n";
}

}  // namespace vorlix::cli
