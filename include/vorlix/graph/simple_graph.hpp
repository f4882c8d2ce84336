// A ready graph for callers who bring none: vertices and edges in vectors,
// properties as text under their names (with the GraphML declared type text),
// filled by either reader through adapters the graph owns. Indices are stable:
// vertices and edges are only ever appended, until clear().
#ifndef VORLIX_GRAPH_SIMPLE_GRAPH_HPP
#define VORLIX_GRAPH_SIMPLE_GRAPH_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace vorlix {

enum class property_domain { graph, vertex, edge };

// One property column of a domain: a name and its declared type text (empty
// when the format declares none). Two GraphML keys with the same name and
// type share a column; the same name with another type is a column of its own.
struct property_key {
  std::string name;
  std::string type;
};

struct property_value {
  std::uint32_t key;   // index into keys(domain)
  bool html = false;   // a DOT value written as an HTML string
  std::string value;
};

class VORLIX_API simple_graph {
public:
  struct vertex {
    std::string name;  // GraphML node id or DOT node name
    std::vector<property_value> properties;
  };
  struct edge {
    std::size_t source;
    std::size_t target;
    std::string id;  // GraphML edge id; empty when the document gives none
    std::vector<property_value> properties;
  };

  explicit simple_graph(bool directed, bool allow_parallel_edges = true);
  simple_graph(const simple_graph& other);
  simple_graph(simple_graph&& other) noexcept;
  simple_graph& operator=(const simple_graph& other);
  simple_graph& operator=(simple_graph&& other) noexcept;
  ~simple_graph();

  bool directed() const noexcept { return directed_; }
  bool allows_parallel_edges() const noexcept { return allow_parallel_edges_; }
  void set_directed(bool directed) noexcept { directed_ = directed; }
  // Drops every vertex, edge, property and column; directedness stays.
  void clear() noexcept;

  std::size_t vertex_count() const noexcept { return vertices_.size(); }
  std::size_t edge_count() const noexcept { return edges_.size(); }
  const std::vector<vertex>& vertices() const noexcept { return vertices_; }
  const std::vector<edge>& edges() const noexcept { return edges_; }
  const std::vector<property_value>& graph_properties() const noexcept { return graph_values_; }
  const std::vector<property_key>& keys(property_domain domain) const noexcept {
    return keys_[static_cast<int>(domain)];
  }
  const property_key& key_of(property_domain domain, const property_value& value) const {
    return keys(domain)[value.key];
  }

  // The value of the first property with this name, or null.
  const std::string* graph_property(const std::string& name) const;
  const std::string* vertex_property(std::size_t vertex_index, const std::string& name) const;
  const std::string* edge_property(std::size_t edge_index, const std::string& name) const;

  // Building by hand; the readers use the same operations.
  std::size_t add_vertex(const std::string& name);
  std::size_t add_edge(std::size_t source, std::size_t target);
  std::uint32_t key_index(property_domain domain, const std::string& name, const std::string& type);
  // Sets (or overwrites) the value of one column.
  void set_graph_property(const std::string& name, const std::string& value,
                          const std::string& type = std::string());
  void set_vertex_property(std::size_t vertex_index, const std::string& name,
                           const std::string& value, const std::string& type = std::string());
  void set_edge_property(std::size_t edge_index, const std::string& name, const std::string& value,
                         const std::string& type = std::string());
  void set_edge_id(std::size_t edge_index, const std::string& id) { edges_.at(edge_index).id = id; }

  // The reader interfaces, owned by the graph and valid while it lives.
  mutate_graph& graphml_builder();
  detail::graph::mutate_graph& graphviz_builder();

private:
  class graphml_adapter;
  class graphviz_adapter;
  friend class graphml_adapter;
  friend class graphviz_adapter;

  void set_value(std::vector<property_value>& values, property_domain domain, std::uint32_t key,
                 const std::string& value, bool html);

  bool directed_;
  bool allow_parallel_edges_;
  std::vector<vertex> vertices_;
  std::vector<edge> edges_;
  std::vector<property_value> graph_values_;
  std::vector<property_key> keys_[3];
  std::uint32_t key_hint_[3] = {0, 0, 0};  // where the next column lookup starts
  std::unique_ptr<graphml_adapter> graphml_adapter_;
  std::unique_ptr<graphviz_adapter> graphviz_adapter_;
};

// Read a whole document into the graph, taking its directedness from the
// document (the first graph element's edgedefault; the DOT header). When the
// reader still reports a mismatch, the graph is cleared and read once more with
// the other directedness; a document mixing both fails with that second error.
VORLIX_API void read_graphml(std::istream& in, simple_graph& graph,
                             unsigned long graph_index = all_graphs);
VORLIX_API void read_graphviz(const std::string& text, simple_graph& graph);

}  // namespace vorlix

#endif
