// JSON output, values as json_value.cpp gives them. A property whose name collides with a member of
// the layout ("id", and "parent" when the node has one; "source", "target", and
// "id" and "ports" when the edge has them) gets underscores in front until it
// is unique. Structure appears only where there is some: "parent" on nodes,
// "ports" on links ({"source": END, "target": END}, END being {"location":
// [parts], "angle": text}), and after the links "hyperedges" (each a list of
// {"node", "port"}) and "subgraphs" (each {"name", "graph": its attributes,
// "members": [{"node": NAME} or {"subgraph": NAME}] in delivered order}).
#include "writers/escaping.hpp"
#include "writers/member_names.hpp"

#include <vorlix/graph/write.hpp>

#include <set>

namespace vorlix {

using write_detail::json_string;
using write_detail::json_value;
using write_detail::unique_member;

namespace {

// Writes ", NAME: VALUE" for each property; members already written are taken.
void write_members(std::ostream& out, const property_list& properties,
                   std::set<std::string> taken, const char* separator) {
  for (const property_ref property : properties) {
    const std::string name = write_detail::unique_member_name(property.name(), taken);
    taken.insert(name);
    out << separator << json_string(name) << ": " << json_value(property.type(), property.value);
    separator = ", ";
  }
}

bool has_parallel_edges(const simple_graph& graph) {
  std::set<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    auto pair = std::make_pair(graph.edge_source(edge), graph.edge_target(edge));
    if (!graph.directed() && pair.second < pair.first) std::swap(pair.first, pair.second);
    if (!pairs.insert(pair).second) return true;
  }
  return false;
}

std::string json_port(const edge_port& port) {
  std::string text = "{\"location\": [";
  for (std::size_t part = 0; part < port.location_count; ++part)
    text += (part == 0 ? "" : ", ") + json_string(port.location[part]);
  return text + "], \"angle\": " + json_string(port.angle) + '}';
}

void write_hyperedges(std::ostream& out, const simple_graph& graph) {
  out << ",\n  \"hyperedges\": [";
  const char* separator = "\n    ";
  for (std::size_t index = 0; index < graph.hyperedge_count(); ++index) {
    out << separator << '[';
    for (std::size_t at = 0; at < graph.hyperedge_size(index); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(index, at);
      out << (at == 0 ? "" : ", ") << "{\"node\": " << json_string(graph.vertex_name(end.vertex))
          << ", \"port\": " << json_string(end.port) << '}';
    }
    out << ']';
    separator = ",\n    ";
  }
  out << "\n  ]";
}

void write_subgraphs(std::ostream& out, const simple_graph& graph) {
  out << ",\n  \"subgraphs\": [";
  const char* separator = "\n    ";
  for (std::size_t index = 0; index < graph.subgraph_count(); ++index) {
    out << separator << "{\"name\": " << json_string(graph.subgraph_name(index))
        << ", \"graph\": {";
    write_members(out, graph.subgraph_properties(index), {}, "");
    out << "}, \"members\": [";
    for (std::size_t at = 0; at < graph.subgraph_member_count(index); ++at) {
      const subgraph_member member = graph.subgraph_member_at(index, at);
      out << (at == 0 ? "" : ", ")
          << (member.is_subgraph ? "{\"subgraph\": " + json_string(graph.subgraph_name(member.index))
                                 : "{\"node\": " + json_string(graph.vertex_name(member.index)))
          << '}';
    }
    out << "]}";
    separator = ",\n    ";
  }
  out << "\n  ]";
}

}  // namespace

void write_json(std::ostream& out, const simple_graph& graph) {
  out << "{\n  \"directed\": " << (graph.directed() ? "true" : "false")
      << ",\n  \"multigraph\": " << (has_parallel_edges(graph) ? "true" : "false")
      << ",\n  \"graph\": {";
  write_members(out, graph.graph_properties(), {}, "");
  out << "},\n  \"nodes\": [";
  const char* separator = "\n    ";
  for (std::size_t index = 0; index < graph.vertex_count(); ++index) {
    out << separator << "{\"id\": " << json_string(graph.vertex_name(index));
    std::set<std::string> taken{"id"};
    if (const std::optional<std::size_t> parent = graph.vertex_parent(index)) {
      out << ", \"parent\": " << json_string(graph.vertex_name(*parent));
      taken.insert("parent");
    }
    write_members(out, graph.vertex_properties(index), taken, ", ");
    out << '}';
    separator = ",\n    ";
  }
  out << (graph.vertex_count() == 0 ? "]" : "\n  ]") << ",\n  \"links\": [";
  separator = "\n    ";
  for (std::size_t index = 0; index < graph.edge_count(); ++index) {
    out << separator << "{\"source\": " << json_string(graph.vertex_name(graph.edge_source(index)))
        << ", \"target\": " << json_string(graph.vertex_name(graph.edge_target(index)));
    std::set<std::string> taken{"source", "target"};
    if (!graph.edge_id(index).empty()) {
      out << ", \"id\": " << json_string(graph.edge_id(index));
      taken.insert("id");
    }
    if (graph.edge_has_ports(index)) {
      out << ", \"ports\": {\"source\": " << json_port(graph.edge_source_port(index))
          << ", \"target\": " << json_port(graph.edge_target_port(index)) << '}';
      taken.insert("ports");
    }
    write_members(out, graph.edge_properties(index), taken, ", ");
    out << '}';
    separator = ",\n    ";
  }
  out << (graph.edge_count() == 0 ? "]" : "\n  ]");
  if (graph.hyperedge_count() != 0) write_hyperedges(out, graph);
  if (graph.subgraph_count() != 0) write_subgraphs(out, graph);
  out << "\n}\n";
}

}  // namespace vorlix
