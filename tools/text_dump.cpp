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
                      const std::vector<property_value>& values,
                      const std::vector<property_key>& keys, const dump_options& options) {
  for (const property_value* value : ordered_properties(order, values, keys)) {
    const property_key& key = keys[value->key];
    out << indent << json_string(key.name);
    if (options.types && !key.type.empty()) out << " (" << key.type << ')';
    out << " = " << json_string(value->value) << '\n';
  }
}
}  // namespace

void write_text_dump(std::ostream& out, const simple_graph& graph, const dump_options& options) {
  const element_order order = canonical_order(graph);
  out << (graph.directed() ? "directed\n" : "undirected\n");
  write_properties(out, "graph ", order, graph.graph_properties(),
                   graph.keys(property_domain::graph), options);
  const auto& vertices = graph.vertices();
  for (const std::size_t index : order.vertices) {
    out << "vertex " << json_string(vertices[index].name) << '\n';
    write_properties(out, "  ", order, vertices[index].properties,
                     graph.keys(property_domain::vertex), options);
  }
  const char* operation = graph.directed() ? " -> " : " -- ";
  for (const std::size_t index : order.edges) {
    const simple_graph::edge& edge = graph.edges()[index];
    out << "edge " << json_string(vertices[edge.source].name) << operation
        << json_string(vertices[edge.target].name);
    if (options.edge_ids && !edge.id.empty()) out << " id " << json_string(edge.id);
    out << '\n';
    write_properties(out, "  ", order, edge.properties, graph.keys(property_domain::edge),
                     options);
  }
}

}  // namespace vorlix::cli
