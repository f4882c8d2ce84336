// Lines, in this order: "directed" or "undirected"; "graph" properties; each
// "vertex NAME" with, indented below, its "parent NAME" and its properties;
// each "edge SOURCE -> TARGET" (or "--") with its id, then indented its
// "port source ..." / "port target ..." and its properties; each "hyperedge"
// with its "end NAME" lines (with "port NAME" when there is one); each
// "subgraph NAME" with its properties and its "member vertex NAME" / "member
// subgraph NAME" lines in delivered order. A property line is NAME, (TYPE)
// when there is one, "=", the kind when it is not quoted ("bare", "html"), and
// the value. Graphs without structure print no structure lines.
#include "text_dump.hpp"

#include "element_order.hpp"
#include "writers/escaping.hpp"

namespace vorlix::cli {

using write_detail::json_string;

namespace {
// Each location part as a JSON string after ':', the angle after '@'.
std::string port_text(const edge_port& port) {
  std::string text;
  for (std::size_t part = 0; part < port.location_count; ++part)
    text += ':' + json_string(port.location[part]);
  if (!port.angle.empty()) text += '@' + json_string(port.angle);
  return text;
}

void write_properties(std::ostream& out, const char* indent, const element_order& order,
                      const property_list& properties, const dump_options& options) {
  for (const property_ref& property : ordered_properties(order, properties)) {
    out << indent << json_string(property.name());
    if (options.types && !property.type().empty()) out << " (" << property.type() << ')';
    out << " = ";
    if (options.kinds && property.kind == value_kind::bare) out << "bare ";
    if (options.kinds && property.kind == value_kind::html) out << "html ";
    out << json_string(property.value) << '\n';
  }
}

void write_structure(std::ostream& out, const simple_graph& graph, const element_order& order,
                     const dump_options& options) {
  for (const std::size_t index : order.hyperedges) {
    out << "hyperedge\n";
    for (std::size_t at = 0; at < graph.hyperedge_size(index); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(index, at);
      out << "  end " << json_string(graph.vertex_name(end.vertex));
      if (!end.port.empty()) out << " port " << json_string(end.port);
      out << '\n';
    }
  }
  for (const std::size_t index : order.subgraphs) {
    out << "subgraph " << json_string(graph.subgraph_name(index)) << '\n';
    write_properties(out, "  ", order, graph.subgraph_properties(index), options);
    for (std::size_t at = 0; at < graph.subgraph_member_count(index); ++at) {
      const subgraph_member member = graph.subgraph_member_at(index, at);
      out << "  member "
          << (member.is_subgraph ? "subgraph " + json_string(graph.subgraph_name(member.index))
                                 : "vertex " + json_string(graph.vertex_name(member.index)))
          << '\n';
    }
  }
}
}  // namespace

void write_text_dump(std::ostream& out, const simple_graph& graph, const dump_options& options) {
  const element_order order = canonical_order(graph);
  out << (graph.directed() ? "directed\n" : "undirected\n");
  write_properties(out, "graph ", order, graph.graph_properties(), options);
  for (const std::size_t index : order.vertices) {
    out << "vertex " << json_string(graph.vertex_name(index)) << '\n';
    if (options.structure)
      if (const std::optional<std::size_t> parent = graph.vertex_parent(index))
        out << "  parent " << json_string(graph.vertex_name(*parent)) << '\n';
    write_properties(out, "  ", order, graph.vertex_properties(index), options);
  }
  const char* operation = graph.directed() ? " -> " : " -- ";
  for (const std::size_t index : order.edges) {
    out << "edge " << json_string(graph.vertex_name(graph.edge_source(index))) << operation
        << json_string(graph.vertex_name(graph.edge_target(index)));
    if (options.edge_ids && !graph.edge_id(index).empty())
      out << " id " << json_string(graph.edge_id(index));
    out << '\n';
    if (options.structure && graph.edge_has_ports(index)) {
      const edge_port source = graph.edge_source_port(index);
      const edge_port target = graph.edge_target_port(index);
      if (!source.empty()) out << "  port source " << port_text(source) << '\n';
      if (!target.empty()) out << "  port target " << port_text(target) << '\n';
    }
    write_properties(out, "  ", order, graph.edge_properties(index), options);
  }
  if (options.structure) write_structure(out, graph, order, options);
}

}  // namespace vorlix::cli
