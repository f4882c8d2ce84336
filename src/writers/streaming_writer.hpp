// Writers that produce their output while a reader delivers the graph, holding
// one element at a time: they implement the GraphML mutate_graph, so
// read_graphml_file can drive them over a file of any size. The columns are
// declared up front (GEXF and CSV name them before the first element); a node
// is written when the next vertex or the first edge arrives, an edge when the
// next element does, the last one by finish(). The simple_graph writers
// (write_gexf, write_csv) drive the same classes element by element.
//
// A vertex handle holds the node's id (edges name their ends by it), so the
// writer itself keeps no table of vertices.
#ifndef VORLIX_SRC_WRITERS_STREAMING_WRITER_HPP
#define VORLIX_SRC_WRITERS_STREAMING_WRITER_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include "writers/typed_text.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlix {

// One declared property column: its domain (graph properties are not
// written), the GraphML attr.name and attr.type ("" when untyped).
struct declared_property {
  property_domain domain;
  std::string name;
  std::string type;
};

class VORLIX_API streaming_writer : public mutate_graph {
public:
  ~streaming_writer() override;
  streaming_writer(const streaming_writer&) = delete;
  streaming_writer& operator=(const streaming_writer&) = delete;

  // The GraphML interface. A property must name a declared (name, type) and
  // belong to the element last created; std::logic_error otherwise.
  bool graph_is_directed() const override;
  any create_vertex() override;
  any create_named_vertex(const std::string& node_id) override;
  std::pair<any, bool> create_edge(any source, any target) override;
  void assign_graph_property(const std::string& name, const std::string& value,
                             const std::string& value_type) override;
  void assign_vertex_property(const std::string& name, any vertex, const std::string& value,
                              const std::string& value_type) override;
  void assign_edge_property(const std::string& name, any edge, const std::string& value,
                            const std::string& value_type) override;
  void assign_edge_id(any edge, const std::string& edge_id) override;

  // The same by column: a position among the declared properties of the domain.
  void begin_node(std::string_view id);
  void set_node_value(std::size_t column, std::string_view value);
  void begin_edge(std::string_view source, std::string_view target);
  void set_edge_id(std::string_view id);
  void set_edge_value(std::size_t column, std::string_view value);

  // Writes the pending element and closes the output; call it once, last.
  void finish();

protected:
  // One vertex or edge as delivered: values by column, present or not.
  struct element {
    std::string id;  // node id, or edge id ("" when none)
    std::string source;
    std::string target;
    std::uint64_t number = 0;  // vertices and edges counted apart, from 0
    std::vector<std::string> values;
    std::vector<bool> present;
  };

  streaming_writer(bool directed, const std::vector<declared_property>& properties);

  const std::vector<declared_property>& node_columns() const noexcept { return nodes; }
  const std::vector<declared_property>& edge_columns() const noexcept { return edges; }
  bool directed() const noexcept { return is_directed; }
  // The class of each column's declared type.
  write_detail::value_class node_class(std::size_t column) const { return node_classes[column]; }
  write_detail::value_class edge_class(std::size_t column) const { return edge_classes[column]; }

  virtual void write_node(const element& node) = 0;
  virtual void write_edge(const element& edge) = 0;
  virtual void write_end() = 0;

private:
  enum class pending_kind { none, node, edge };
  void flush();
  void start(pending_kind kind, std::size_t columns);
  std::size_t column_of(property_domain domain, const std::string& name, const std::string& type);
  void check_pending(pending_kind kind, const any& handle) const;

  bool is_directed;
  bool finished = false;
  std::vector<declared_property> nodes;
  std::vector<declared_property> edges;
  std::vector<write_detail::value_class> node_classes;
  std::vector<write_detail::value_class> edge_classes;
  std::unordered_map<std::string, std::size_t> node_lookup;  // name '\0' type -> column
  std::unordered_map<std::string, std::size_t> edge_lookup;
  std::string lookup_key;
  pending_kind pending = pending_kind::none;
  element current;
  std::uint64_t vertices_created = 0;
  std::uint64_t edges_created = 0;
};

// GEXF 1.3: node attributes, edge attributes, then nodes, then edges. A vertex
// created after the first edge (an edge end without a node element) is not
// written as a node: GEXF readers create it from the edge.
// 1.2draft differs only in the root element (namespace, schema, version): for
// readers that know no 1.3, such as NetworkX before 3.0.
enum class gexf_version { v1_3, v1_2draft };

class VORLIX_API gexf_stream_writer final : public streaming_writer {
public:
  gexf_stream_writer(std::ostream& out, bool directed,
                     const std::vector<declared_property>& properties,
                     gexf_version version = gexf_version::v1_3);
  ~gexf_stream_writer() override;

private:
  struct attribute {
    std::size_t column;
    std::string title;
    const char* type;
  };
  void write_node(const element& node) override;
  void write_edge(const element& edge) override;
  void write_end() override;
  // The element's attvalues and its closing; refuses a value not of its type.
  void write_attvalues(const element& item, bool is_node);

  std::ostream& out;
  std::vector<attribute> node_attributes;
  std::vector<attribute> edge_attributes;
  std::ptrdiff_t label_column = -1;
  std::ptrdiff_t weight_column = -1;
  // The value as an attribute value, in a buffer reused until the next call.
  const std::string& escaped(std::string_view value);

  bool edges_open = false;
  std::string text;  // reused for each value
  std::string escape_buffer;
};

// Two RFC 4180 tables: nodes (id, then one column per vertex property) and
// edges (source, target, id when edge_ids, then one column per edge
// property). A missing value is an empty field, an empty text "".
class VORLIX_API csv_stream_writer final : public streaming_writer {
public:
  csv_stream_writer(std::ostream& nodes, std::ostream& edges, bool directed,
                    const std::vector<declared_property>& properties, bool edge_ids = true);
  ~csv_stream_writer() override;

private:
  void write_node(const element& node) override;
  void write_edge(const element& edge) override;
  void write_end() override;
  void write_values(std::ostream& out, const element& item, bool is_node);

  std::ostream& nodes_out;
  std::ostream& edges_out;
  bool edge_ids;
  std::string text;
};

}  // namespace vorlix

namespace vorlix::write_detail {

// The graph's vertex and edge columns, in keys() order, each typed by its
// declared type when every value of the column converts, else as string: the
// simple_graph writers never refuse a value.
std::vector<declared_property> declared_properties(const simple_graph& graph);

// Every vertex, then every edge, then finish().
void stream_graph(const simple_graph& graph, streaming_writer& writer);

}  // namespace vorlix::write_detail

#endif
