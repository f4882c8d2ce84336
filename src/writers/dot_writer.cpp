// DOT output, names and values in the forms of dot_token.cpp. Structure:
// node statements, then edge statements with their ports, then one subgraph
// block per subgraph (nested where it is a member, written once; named again
// elsewhere as "subgraph NAME {}"), then one "cluster_PARENT" block per vertex that
// holds a nested GraphML graph, with its children as members.
#include "writers/escaping.hpp"

#include <vorlix/graph/write.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vorlix {

using write_detail::dot_quoted;
using write_detail::dot_token;

namespace {

// The DOT reader's limit on nested subgraph bodies.
constexpr std::size_t deepest_subgraph_nesting = 255;

// Quoted values stay quoted, HTML strings stay HTML, bare ones are bare where
// the reader takes them so.
std::string value_token(const property_ref& property) {
  const std::string_view value = property.value;
  switch (property.kind) {
    case value_kind::html:
      if (value.size() >= 2 && value.front() == '<' && value.back() == '>') return std::string(value);
      break;
    case value_kind::bare: return dot_token(value);
    case value_kind::quoted: break;
  }
  return dot_quoted(value);
}

void write_attributes(std::ostream& out, const property_list& properties) {
  out << " [";
  const char* separator = "";
  for (const property_ref property : properties) {
    out << separator << dot_token(property.name()) << '=' << value_token(property);
    separator = ", ";
  }
  out << ']';
}

std::string end_token(const simple_graph& graph, std::size_t vertex, const edge_port& port) {
  std::string text = dot_token(graph.vertex_name(vertex));
  for (std::size_t part = 0; part < port.location_count; ++part)
    text += ':' + dot_token(port.location[part]);
  if (!port.angle.empty()) text += '@' + dot_token(port.angle);
  return text;
}

class subgraph_writer {
public:
  subgraph_writer(std::ostream& out, const simple_graph& graph) : out(out), graph(graph) {}

  void write_all() {
    // Subgraphs no other subgraph names first; those only in cycles after.
    std::vector<bool> named_inside(graph.subgraph_count(), false);
    for (std::size_t subgraph = 0; subgraph < graph.subgraph_count(); ++subgraph)
      for (std::size_t at = 0; at < graph.subgraph_member_count(subgraph); ++at) {
        const subgraph_member member = graph.subgraph_member_at(subgraph, at);
        if (member.is_subgraph && member.index != subgraph) named_inside[member.index] = true;
      }
    written.assign(graph.subgraph_count(), false);
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t subgraph = 0; subgraph < graph.subgraph_count(); ++subgraph)
        if (!written[subgraph] && (pass == 1 || !named_inside[subgraph])) write_block(subgraph, 1);
  }

private:
  void indent(int depth) {
    for (int level = 0; level < depth; ++level) out << "  ";
  }

  void write_block(std::size_t subgraph, int depth) {
    written[subgraph] = true;
    indent(depth);
    out << "subgraph " << dot_token(graph.subgraph_name(subgraph)) << " {\n";
    const property_list properties = graph.subgraph_properties(subgraph);
    if (!properties.empty()) {
      indent(depth + 1);
      out << "graph";
      write_attributes(out, properties);
      out << ";\n";
    }
    for (std::size_t at = 0; at < graph.subgraph_member_count(subgraph); ++at) {
      const subgraph_member member = graph.subgraph_member_at(subgraph, at);
      if (member.is_subgraph && !written[member.index]) {
        write_block(member.index, depth + 1);
        continue;
      }
      indent(depth + 1);
      // An empty body names a subgraph again; graphviz refuses one without a body.
      if (member.is_subgraph) out << "subgraph " << dot_token(graph.subgraph_name(member.index)) << " {}";
      else out << dot_token(graph.vertex_name(member.index));
      out << ";\n";
    }
    indent(depth);
    out << "}\n";
  }

  std::ostream& out;
  const simple_graph& graph;
  std::vector<bool> written;
};

// GraphML groups: each vertex with children becomes a cluster holding them,
// nested as the groups are; a cycle of parents is cut where the walk meets it.
void write_groups(std::ostream& out, const simple_graph& graph) {
  std::vector<std::vector<std::size_t>> children(graph.vertex_count());
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
    if (const std::optional<std::size_t> parent = graph.vertex_parent(vertex))
      children[*parent].push_back(vertex);
  std::vector<bool> written(graph.vertex_count(), false);
  const auto write_group = [&](std::size_t group, int depth, const auto& self) -> void {
    written[group] = true;
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    out << indent << "subgraph " << dot_token("cluster_" + std::string(graph.vertex_name(group)))
        << " {\n";
    for (const std::size_t child : children[group]) {
      out << indent << "  " << dot_token(graph.vertex_name(child)) << ";\n";
      if (!children[child].empty() && !written[child]) self(child, depth + 1, self);
    }
    out << indent << "}\n";
  };
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
      if (!children[vertex].empty() && !written[vertex] &&
          (pass == 1 || !graph.vertex_parent(vertex)))
        write_group(vertex, 1, write_group);
}

// How deep the clusters of write_groups nest: the longest chain of vertices
// that hold children, each a child of the next, a cycle counted once round.
// Walked without recursion, so that deep nesting costs no call depth.
std::size_t group_depth(const simple_graph& graph) {
  const std::size_t count = graph.vertex_count();
  std::vector<bool> holds(count, false);
  for (std::size_t vertex = 0; vertex < count; ++vertex)
    if (const std::optional<std::size_t> parent = graph.vertex_parent(vertex)) holds[*parent] = true;
  constexpr std::size_t unknown = 0;
  std::vector<std::size_t> depth(count, unknown);  // of the chain from a group up to the top
  std::vector<std::size_t> chain;
  std::size_t deepest = 0;
  for (std::size_t start = 0; start < count; ++start) {
    if (!holds[start] || depth[start] != unknown) continue;
    // Up the parents to a known depth, the top, or a vertex already on this chain.
    std::size_t at = start;
    std::size_t above = 0;
    chain.clear();
    for (;;) {
      chain.push_back(at);
      depth[at] = static_cast<std::size_t>(-1);  // on the chain
      const std::optional<std::size_t> parent = graph.vertex_parent(at);
      if (!parent) break;
      if (depth[*parent] == static_cast<std::size_t>(-1)) break;  // a cycle: cut here
      if (depth[*parent] != unknown) {
        above = depth[*parent];
        break;
      }
      at = *parent;
    }
    for (std::size_t i = chain.size(); i-- > 0;) depth[chain[i]] = ++above;
    deepest = std::max(deepest, above);
  }
  return deepest;
}

void check_nesting(const simple_graph& graph) {
  if (!graph.has_vertex_parents()) return;
  const std::size_t depth = group_depth(graph);
  if (depth > deepest_subgraph_nesting)
    throw std::invalid_argument("cannot write DOT: the nested graphs are " + std::to_string(depth) +
                                " levels deep, and a DOT reader takes at most " +
                                std::to_string(deepest_subgraph_nesting) + " nested subgraphs");
}

}  // namespace

std::string graph_name_token(const simple_graph& graph) {
  const std::string_view name = graph.graph_name();
  if (graph.graph_name_kind() == value_kind::html && name.size() >= 2 && name.front() == '<' &&
      name.back() == '>')
    return std::string(name);
  return dot_token(name);
}

void write_graphviz(std::ostream& out, const simple_graph& graph) {
  check_nesting(graph);
  if (graph.is_strict()) out << "strict ";
  out << (graph.directed() ? "digraph " : "graph ");
  if (!graph.graph_name().empty()) out << graph_name_token(graph) << ' ';
  out << "{\n";
  if (!graph.graph_properties().empty()) {
    out << "  graph";
    write_attributes(out, graph.graph_properties());
    out << ";\n";
  }
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    out << "  " << dot_token(graph.vertex_name(vertex));
    const property_list properties = graph.vertex_properties(vertex);
    if (!properties.empty()) write_attributes(out, properties);
    out << ";\n";
  }
  const char* operation = graph.directed() ? " -> " : " -- ";
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    out << "  " << end_token(graph, graph.edge_source(edge), graph.edge_source_port(edge))
        << operation << end_token(graph, graph.edge_target(edge), graph.edge_target_port(edge));
    const property_list properties = graph.edge_properties(edge);
    if (!properties.empty()) write_attributes(out, properties);
    out << ";\n";
  }
  subgraph_writer(out, graph).write_all();
  if (graph.has_vertex_parents()) write_groups(out, graph);
  out << "}\n";
}

}  // namespace vorlix
