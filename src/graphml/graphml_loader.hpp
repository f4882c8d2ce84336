// The GraphML loader: walks a property tree shaped like a parsed GraphML
// document and drives the caller's mutate_graph. Keys are read first, then
// graph defaults, graph selection, every vertex, and only then every edge
// (and, when asked for, every hyperedge after those).
#ifndef VORLIX_SRC_GRAPHML_GRAPHML_LOADER_HPP
#define VORLIX_SRC_GRAPHML_GRAPHML_LOADER_HPP

#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/ptree.hpp>

#include "hash/keyed_hash.hpp"

#include <istream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorlix::graphml_detail {

enum attribute_domain {
  domain_graph,
  domain_node,
  domain_edge,
  domain_hyperedge,
  domain_port,
  domain_endpoint,
  domain_all,
  domain_graphml
};

class graphml_loader {
public:
  explicit graphml_loader(mutate_graph& builder) : graph_builder(builder) {}

  // Reads the stream as XML, then loads the document.
  void run(std::istream& in, unsigned long graph_index);
  // Loads a document already in tree form (the root holding "graphml"), read
  // as run() reads it (for keep_data_whitespace: data texts verbatim).
  void load(const property_tree::tree_node& document, unsigned long graph_index);

private:
  using tree_node = property_tree::tree_node;

  void load_document(const tree_node& document, unsigned long graph_index);
  void read_keys(const tree_node& graphml);
  void collect_graphs(const tree_node& element, unsigned long graph_index, bool first_graph,
                      std::vector<const tree_node*>& graphs);
  void collect_nested_graphs(std::vector<const tree_node*>& graphs,
                             std::vector<const tree_node*>& holders);
  void read_vertices(const tree_node& graph, const tree_node* holder);
  void read_hyperedge(const tree_node& hyperedge);
  void read_edges(const tree_node& graph);
  void handle_edge(const std::string& source, const std::string& target, const tree_node& edge);
  const any& register_vertex(const std::string& node_id);
  any vertex_handle_of(const std::string& node_id);
  void apply_graph_property(const std::string& key_id, const std::string& value);
  void apply_vertex_property(const std::string& key_id, const any& vertex,
                             const std::string& value);
  void apply_edge_property(const std::string& key_id, std::size_t edge_index,
                           const std::string& value);

  mutate_graph& graph_builder;
  unsigned extensions = 0;  // graphml_extension bits the caller asked for
  std::map<std::string, attribute_domain> key_domain;
  std::map<std::string, std::string> key_name;
  std::map<std::string, std::string> key_type;
  std::map<std::string, std::string> key_default;
  // Keyed, so that node ids cannot be chosen to collide.
  struct id_hash {
    std::size_t operator()(const std::string& id) const noexcept {
      return static_cast<std::size_t>(hashing::keyed_hash(id));
    }
  };
  std::unordered_map<std::string, any, id_hash> vertex_by_id;
  std::vector<any> edge_handles;

  // The node and edge defaults in key-id order, pointing into the maps above.
  struct default_value {
    const std::string* name;
    const std::string* type;
    const std::string* text;
  };
  std::vector<default_value> node_defaults;
  std::vector<default_value> edge_defaults;
};

}  // namespace vorlix::graphml_detail

#endif
