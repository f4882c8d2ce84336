// Lines: "directed" or "undirected"; "graph" properties; each "vertex NAME"
// with its properties indented below; each "edge SOURCE -> TARGET" (or "--")
// with its id and properties. A property line is NAME, (TYPE) when there is
// one, "=" and the value.
#include "text_dump.hpp"

#include "element_order.hpp"
#include "json_writer.hpp"

namespace vorlix::cli {

namespace {
void write_properties(std::ostream& out, const char* indent, const element_order& order,
                      const property_list& properties, const dump_options& options) {
  for (const property_ref& property : ordered_properties(order, properties)) {
    out << indent << json_string(property.name());
    if (options.types && !property.type().empty()) out << " (" << property.type() << ')';
    out << " = " << json_string(property.value) << '\n';
  }
}
}  // namespace

void write_text_dump(std::ostream& out, const simple_graph& graph, const dump_options& options) {
  const element_order order = canonical_order(graph);
  out << (graph.directed() ? "directed\n" : "undirected\n");
  write_properties(out, "graph ", order, graph.graph_properties(), options);
  for (const std::size_t index : order.vertices) {
    out << "vertex " << json_string(graph.vertex_name(index)) << '\n';
    write_properties(out, "  ", order, graph.vertex_properties(index), options);
  }
  const char* operation = graph.directed() ? " -> " : " -- ";
  for (const std::size_t index : order.edges) {
    out << "edge " << json_string(graph.vertex_name(graph.edge_source(index))) << operation
        << json_string(graph.vertex_name(graph.edge_target(index)));
    if (options.edge_ids && !graph.edge_id(index).empty())
      out << " id " << json_string(graph.edge_id(index));
    out << '\n';
    write_properties(out, "  ", order, graph.edge_properties(index), options);
  }
}

}  // namespace vorlix::cli
