// Writers for a simple_graph: GraphML, DOT, node-link JSON, GEXF and CSV
// tables. Reading what write_graphml or write_graphviz wrote back gives the
// same graph (values byte for byte, white space and backslashes included); the
// others are for other tools and are not read back.
#ifndef VORLIX_GRAPH_WRITE_HPP
#define VORLIX_GRAPH_WRITE_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <ostream>

namespace vorlix {

struct graphml_write_options {
  // XML 1.0 cannot hold C0 controls other than tab, line feed and carriage
  // return (not even as references), U+FFFE, U+FFFF, nor bytes that are not
  // UTF-8: a name or value holding one makes write_graphml throw
  // std::invalid_argument naming the element and property, before a byte is
  // written. True writes U+FFFD in place of each such character (one per byte
  // that is not UTF-8) instead.
  bool replace_invalid_characters = false;
  // Writes the vertex properties label, x, y, width, height, fill, shape,
  // line_color and line_width, and the edge properties label, line_color and
  // line_width, as yEd's drawing of the element (what read_yed_graphics reads
  // back) instead of keys of their own.
  bool yed_graphics = false;
};

// One key per property column, every value written explicitly; the graph's
// name as the graph element's id.
VORLIX_API void write_graphml(std::ostream& out, const simple_graph& graph);
VORLIX_API void write_graphml(std::ostream& out, const simple_graph& graph,
                              const graphml_write_options& options);
// Every attribute explicit; values that were HTML strings stay HTML strings;
// "strict" and the graph's name in the header. GraphML nested graphs become
// clusters: nested deeper than the DOT reader's 255 subgraph levels, they make
// it throw std::invalid_argument before a byte is written.
VORLIX_API void write_graphviz(std::ostream& out, const simple_graph& graph);
// "directed", "multigraph", "graph", "nodes" (each with "id") and "links"
// (each with "source" and "target"), the properties beside those members.
VORLIX_API void write_json(std::ostream& out, const simple_graph& graph);
// GEXF 1.3 (Gephi's format): node and edge attributes typed from the GraphML
// attr.type (string where there is none), parallel edges with their ids. A
// typed column holding a value not of its type is written as string; graph
// properties, ports, nested graphs and hyperedges have no GEXF form.
VORLIX_API void write_gexf(std::ostream& out, const simple_graph& graph);
// Two CSV tables (RFC 4180, a header row): nodes (id, then one column per
// vertex property) and edges (source, target, id when any edge has one, then
// one column per edge property). A missing value is an empty field, an empty
// text a quoted one ("").
VORLIX_API void write_csv(std::ostream& nodes, std::ostream& edges, const simple_graph& graph);

}  // namespace vorlix

#endif
