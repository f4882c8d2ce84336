// Reading GraphML into a caller's graph. The reader never builds a graph of its
// own: it drives the caller's mutate_graph, handing every property over as text
// with its declared name and type. Every error it can throw is declared here.
#ifndef VORLIX_GRAPH_GRAPHML_HPP
#define VORLIX_GRAPH_GRAPHML_HPP

#include <vorlix/config.hpp>
#include <vorlix/exception/any.hpp>
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>
#include <vorlix/property_tree/ptree.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace vorlix {

constexpr unsigned long all_graphs = static_cast<unsigned long>(-1);

enum graphml_extension : unsigned {
  read_nested_graphs = 1,
  read_hyperedges = 2,
  read_ports = 4,
  keep_data_whitespace = 8,  // data texts as the XML gives them (entities expanded)
  read_yed_graphics = 16     // yEd nodegraphics/edgegraphics data as label, x, y, fill... properties
};

class VORLIX_API mutate_graph {
public:
  virtual ~mutate_graph();
  virtual bool graph_is_directed() const = 0;
  virtual any create_vertex() = 0;
  virtual std::pair<any, bool> create_edge(any source, any target) = 0;
  virtual void assign_graph_property(const std::string& name, const std::string& value,
                                     const std::string& value_type) = 0;
  virtual void assign_vertex_property(const std::string& name, any vertex,
                                      const std::string& value, const std::string& value_type) = 0;
  virtual void assign_edge_property(const std::string& name, any edge, const std::string& value,
                                    const std::string& value_type) = 0;

  // Called for every vertex the reader creates, with the node's id.
  virtual any create_named_vertex(const std::string& /*node_id*/) { return create_vertex(); }

  // Structure beyond plain graphs, data texts kept as written (white space
  // neither trimmed nor collapsed) and yEd graphics read as properties (those
  // of a name the file declares for the domain excepted), only for the bits
  // returned here (0: exactly the plain reading).
  virtual unsigned graphml_extensions() const { return 0; }
  // read_nested_graphs: graphs inside node elements are listed after the
  // selected ones and read like them; every node element of such a graph gets
  // this call right after its vertex is registered, before its data.
  virtual void assign_vertex_parent(any /*vertex*/, any /*parent*/) {}
  // read_hyperedges: after all edges, per listed graph, each hyperedge with its
  // endpoints' vertices (registered like edge ends) and port texts, in order.
  virtual void create_hyperedge(const std::vector<std::pair<any, std::string>>& /*ends*/) {}
  // read_ports: for an edge with sourceport or targetport, after create_edge
  // (and assign_edge_id) and before the edge defaults; "" for an absent one.
  virtual void assign_edge_ports(any /*edge*/, const std::string& /*source_port*/,
                                 const std::string& /*target_port*/) {}
  // Called for every edge element that carries an id, right after create_edge.
  virtual void assign_edge_id(any /*edge*/, const std::string& /*edge_id*/) {}
};

// Reads one GraphML document. graph_index selects the top-level graph at that
// position, or every one with all_graphs.
VORLIX_API void read_graphml(std::istream& in, mutate_graph& graph, unsigned long graph_index);

}  // namespace vorlix

#endif
