// GraphML document → caller's graph. Every call into the caller happens in the
// order the document and the key ids (byte order) dictate; nothing is cached
// between reads, and what was built before an error stays built.
#include "graphml/graphml_loader.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "property_tree/detail/read_tree.hpp"

#include <cassert>
#include <cstring>

namespace vorlix {

mutate_graph::~mutate_graph() = default;

void read_graphml(std::istream& in, mutate_graph& graph, unsigned long graph_index) {
  graphml_detail::graphml_loader(graph).run(in, graph_index);
}

}  // namespace vorlix

namespace vorlix::graphml_detail {

namespace {

using property_tree::string_path;
using property_tree::tree_node;

const char* const loader_file = "libs/graph/src/graphml";

// The paths the reader addresses, built once.
struct graphml_paths {
  string_path graphml{"graphml", '/'};
  string_path id{"<xmlattr>/id", '/'};
  string_path for_domain{"<xmlattr>/for", '/'};
  string_path attr_name{"<xmlattr>/attr.name", '/'};
  string_path attr_type{"<xmlattr>/attr.type", '/'};
  string_path default_value{"default", '/'};
  string_path key{"<xmlattr>/key", '/'};
  string_path edgedefault{"<xmlattr>/edgedefault", '/'};
  string_path source{"<xmlattr>/source", '/'};
  string_path target{"<xmlattr>/target", '/'};
  string_path directed{"<xmlattr>/directed", '/'};
  string_path sourceport{"<xmlattr>/sourceport", '/'};
  string_path targetport{"<xmlattr>/targetport", '/'};
  string_path endpoint_node{"<xmlattr>/node", '/'};
  string_path endpoint_port{"<xmlattr>/port", '/'};
};

const graphml_paths& paths() {
  static const graphml_paths instance;
  return instance;
}

// A required attribute's text (identity translation: the node's own text).
const std::string& required(const tree_node& element, const string_path& path) {
  return element.get_child(path).text();
}

// Whether an entry's key is `name`: the lengths first, then a compare of a
// length known at compile time, which the compiler expands in place.
template <std::size_t N>
bool named(const property_tree::child_entry& entry, const char (&name)[N]) {
  return entry.key.size() == N - 1 && std::memcmp(entry.key.data(), name, N - 1) == 0;
}

std::string optional(const tree_node& element, const string_path& path) {
  return element.get_at_or(path, "");
}

const std::map<std::string, attribute_domain>& domain_names() {
  static const std::map<std::string, attribute_domain> names{
      {"graph", domain_graph},         {"node", domain_node},         {"edge", domain_edge},
      {"hyperedge", domain_hyperedge}, {"port", domain_port},         {"endpoint", domain_endpoint},
      {"all", domain_all},             {"graphml", domain_graphml}};
  return names;
}

}  // namespace

void graphml_loader::run(std::istream& in, unsigned long graph_index) {
  extensions = graph_builder.graphml_extensions();
  tree_node document;
  property_tree::detail::read_xml_tree(
      in, document,
      property_tree::xml_parser::xml_skip_comments | property_tree::xml_parser::xml_collapse_whitespace,
      std::string(), (extensions & keep_data_whitespace) ? "data" : nullptr);
  load_document(document, graph_index);
}

void graphml_loader::load(const tree_node& document, unsigned long graph_index) {
  extensions = graph_builder.graphml_extensions();
  load_document(document, graph_index);
}

void graphml_loader::load_document(const tree_node& document, unsigned long graph_index) {
  const tree_node& graphml = document.get_child(paths().graphml);
  read_keys(graphml);

  // Defaults in key-id order, per domain, resolved once: map entries never move.
  for (const auto& [key_id, text] : key_default) {
    const default_value d{&key_name[key_id], &key_type[key_id], &text};
    switch (key_domain[key_id]) {
      case domain_graph: graph_builder.assign_graph_property(*d.name, *d.text, *d.type); break;
      case domain_node: node_defaults.push_back(d); break;
      case domain_edge: edge_defaults.push_back(d); break;
      default: break;
    }
  }

  std::vector<const tree_node*> graphs;
  collect_graphs(graphml, graph_index, true, graphs);
  // The node element holding each listed graph, null for the selected ones.
  std::vector<const tree_node*> holders(graphs.size(), nullptr);
  if (extensions & read_nested_graphs) collect_nested_graphs(graphs, holders);
  for (std::size_t i = 0; i < graphs.size(); ++i) read_vertices(*graphs[i], holders[i]);
  for (const tree_node* graph : graphs) read_edges(*graph);
  if (extensions & read_hyperedges) {
    for (const tree_node* graph : graphs) {
      for (const auto& child : *graph)
        if (named(child, "hyperedge")) read_hyperedge(child.subtree);
    }
  }
}

// Walks the growing list: each graph child of a listed graph's node joins it,
// followed by the graphs nested directly in that one, all held by that node.
void graphml_loader::collect_nested_graphs(std::vector<const tree_node*>& graphs,
                                           std::vector<const tree_node*>& holders) {
  for (std::size_t i = 0; i < graphs.size(); ++i) {
    const tree_node* graph = graphs[i];
    for (const auto& node : *graph) {
      if (!named(node, "node")) continue;
      for (const auto& nested : node.subtree) {
        if (!named(nested, "graph")) continue;
        graphs.push_back(&nested.subtree);
        collect_graphs(nested.subtree, all_graphs, false, graphs);
        holders.resize(graphs.size(), &node.subtree);
      }
    }
  }
}

void graphml_loader::read_keys(const tree_node& graphml) {
  for (const auto& child : graphml) {
    if (!named(child, "key")) continue;
    const tree_node& key = child.subtree;
    const std::string id = optional(key, paths().id);
    const std::string name = optional(key, paths().attr_name);
    const std::string type = optional(key, paths().attr_type);
    attribute_domain domain = domain_all;
    // A key without a for attribute applies to everything, as GraphML defines.
    if (const tree_node* for_attribute = key.try_get_child(paths().for_domain)) {
      const std::string& text = for_attribute->text();
      auto known = domain_names().find(text);
      if (known == domain_names().end())
        throw_with_location(parse_error("Attribute for is not valid: " + text),
                            throw_location{loader_file, "run", __LINE__, 0});
      domain = known->second;
    }
    key_domain[id] = domain;
    key_name[id] = name;
    key_type[id] = type;
    if (std::optional<std::string> text = key.try_get_at<std::string>(paths().default_value))
      key_default[id] = std::move(*text);
  }
}

void graphml_loader::collect_graphs(const tree_node& element, unsigned long graph_index,
                                    bool first_graph, std::vector<const tree_node*>& graphs) {
  // Scans start at the first entry of their key, which the tree's index finds
  // at once: a graph's thousands of nodes and edges usually come after its
  // data and never hold a graph at that level.
  static const std::string graph_key("graph");
  static const std::string data_key("data");
  unsigned long counter = 0;
  for (auto at = element.find_child(graph_key), stop = element.end(); at != stop; ++at) {
    const auto& child = *at;
    if (!named(child, "graph")) continue;
    if (graph_index == all_graphs || graph_index == counter) {
      graphs.push_back(&child.subtree);
      if (first_graph) {
        const tree_node& graph = child.subtree;
        for (auto data = graph.find_child(data_key), last = graph.end(); data != last; ++data) {
          if (!named(*data, "data")) continue;
          apply_graph_property(required(data->subtree, paths().key), data->subtree.text());
        }
      }
      collect_graphs(child.subtree, all_graphs, false, graphs);
      first_graph = false;
      if (graph_index != all_graphs) return;
    }
    ++counter;
  }
}

// The holder, read before this graph in list order, has its vertex already.
void graphml_loader::read_vertices(const tree_node& graph, const tree_node* holder) {
  // Room for every child being a node: the table never rehashes while filled.
  vertex_by_id.reserve(vertex_by_id.size() + graph.size());
  for (const auto& child : graph) {
    if (!named(child, "node")) continue;
    const std::string& node_id = required(child.subtree, paths().id);
    const any& vertex = register_vertex(node_id);
    if (holder != nullptr)
      graph_builder.assign_vertex_parent(vertex, vertex_handle_of(required(*holder, paths().id)));
    for (const auto& data : child.subtree) {
      if (!named(data, "data")) continue;
      apply_vertex_property(required(data.subtree, paths().key), vertex, data.subtree.text());
    }
  }
}

void graphml_loader::read_edges(const tree_node& graph) {
  const bool directed_by_default = required(graph, paths().edgedefault) == "directed";
  for (const auto& child : graph) {
    if (!named(child, "edge")) continue;
    const tree_node& edge = child.subtree;
    const std::string& source = required(edge, paths().source);
    const std::string& target = required(edge, paths().target);
    const tree_node* directed_attribute = edge.try_get_child(paths().directed);
    const bool directed = directed_attribute == nullptr || directed_attribute->text().empty()
                              ? directed_by_default
                              : directed_attribute->text() == "true";
    if (graph_builder.graph_is_directed() != directed) {
      const throw_location where{loader_file, "run", __LINE__, 0};
      if (directed) throw_with_location(directed_graph_error(), where);
      throw_with_location(undirected_graph_error(), where);
    }
    const std::size_t edge_index = edge_handles.size();
    handle_edge(source, target, edge);
    for (const auto& data : edge) {
      if (!named(data, "data")) continue;
      apply_edge_property(required(data.subtree, paths().key), edge_index, data.subtree.text());
    }
  }
}

void graphml_loader::handle_edge(const std::string& source, const std::string& target,
                                 const tree_node& edge) {
  const any& source_vertex = register_vertex(source);
  const any& target_vertex = register_vertex(target);
  std::pair<any, bool> created = graph_builder.create_edge(source_vertex, target_vertex);
  if (!created.second)
    throw_with_location(bad_parallel_edge(source, target),
                        throw_location{loader_file, "handle_edge", __LINE__, 0});
  edge_handles.push_back(std::move(created.first));
  if (const tree_node* id = edge.try_get_child(paths().id))
    graph_builder.assign_edge_id(edge_handles.back(), id->text());
  if (extensions & read_ports) {
    const tree_node* source_port = edge.try_get_child(paths().sourceport);
    const tree_node* target_port = edge.try_get_child(paths().targetport);
    if (source_port != nullptr || target_port != nullptr)
      graph_builder.assign_edge_ports(edge_handles.back(),
                                      source_port ? source_port->text() : std::string(),
                                      target_port ? target_port->text() : std::string());
  }
  for (const default_value& d : edge_defaults)
    graph_builder.assign_edge_property(*d.name, edge_handles.back(), *d.text, *d.type);
}

// Every endpoint's node is created on the spot, like an edge's ends.
void graphml_loader::read_hyperedge(const tree_node& hyperedge) {
  std::vector<std::pair<any, std::string>> ends;
  for (const auto& child : hyperedge) {
    if (!named(child, "endpoint")) continue;
    const any& vertex = register_vertex(required(child.subtree, paths().endpoint_node));
    ends.emplace_back(vertex, optional(child.subtree, paths().endpoint_port));
  }
  graph_builder.create_hyperedge(ends);
}

const any& graphml_loader::register_vertex(const std::string& node_id) {
  auto [position, inserted] = vertex_by_id.try_emplace(node_id);
  if (!inserted) return position->second;
  try {
    position->second = graph_builder.create_named_vertex(node_id);
  } catch (...) {
    vertex_by_id.erase(position);  // never leave an empty handle behind
    throw;
  }
  for (const default_value& d : node_defaults)
    graph_builder.assign_vertex_property(*d.name, position->second, *d.text, *d.type);
  return position->second;
}

any graphml_loader::vertex_handle_of(const std::string& node_id) {
  auto found = vertex_by_id.find(node_id);
  assert(found != vertex_by_id.end() && "every vertex is registered before use");
  if (found == vertex_by_id.end()) return any();
  return found->second;
}

void graphml_loader::apply_graph_property(const std::string& key_id, const std::string& value) {
  graph_builder.assign_graph_property(key_name[key_id], value, key_type[key_id]);
}

void graphml_loader::apply_vertex_property(const std::string& key_id, const any& vertex,
                                           const std::string& value) {
  graph_builder.assign_vertex_property(key_name[key_id], vertex, value, key_type[key_id]);
}

void graphml_loader::apply_edge_property(const std::string& key_id, std::size_t edge_index,
                                         const std::string& value) {
  graph_builder.assign_edge_property(key_name[key_id], edge_handles[edge_index], value,
                                     key_type[key_id]);
}

}  // namespace vorlix::graphml_detail
