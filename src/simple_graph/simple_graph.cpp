// simple_graph's storage: vertices, edges and per-element property lists that
// refer to columns by index. A column lookup starts where the last one ended,
// since readers assign properties in the same column order element after element.
#include "simple_graph/adapters.hpp"

#include <stdexcept>
#include <utility>

namespace vorlix {

simple_graph::simple_graph(bool directed, bool allow_parallel_edges)
    : directed_(directed), allow_parallel_edges_(allow_parallel_edges) {}

// Copies and moves take the data only: adapters refer to their own graph and
// are made again on first use.
simple_graph::simple_graph(const simple_graph& other)
    : directed_(other.directed_),
      allow_parallel_edges_(other.allow_parallel_edges_),
      vertices_(other.vertices_),
      edges_(other.edges_),
      graph_values_(other.graph_values_),
      keys_{other.keys_[0], other.keys_[1], other.keys_[2]} {}

simple_graph::simple_graph(simple_graph&& other) noexcept
    : directed_(other.directed_),
      allow_parallel_edges_(other.allow_parallel_edges_),
      vertices_(std::move(other.vertices_)),
      edges_(std::move(other.edges_)),
      graph_values_(std::move(other.graph_values_)),
      keys_{std::move(other.keys_[0]), std::move(other.keys_[1]), std::move(other.keys_[2])} {
  other.clear();
}

simple_graph& simple_graph::operator=(const simple_graph& other) {
  if (this != &other) *this = simple_graph(other);
  return *this;
}

simple_graph& simple_graph::operator=(simple_graph&& other) noexcept {
  if (this == &other) return *this;
  clear();
  directed_ = other.directed_;
  allow_parallel_edges_ = other.allow_parallel_edges_;
  vertices_ = std::move(other.vertices_);
  edges_ = std::move(other.edges_);
  graph_values_ = std::move(other.graph_values_);
  for (int domain = 0; domain < 3; ++domain) keys_[domain] = std::move(other.keys_[domain]);
  other.clear();
  return *this;
}

simple_graph::~simple_graph() = default;

void simple_graph::clear() noexcept {
  vertices_.clear();
  edges_.clear();
  graph_values_.clear();
  for (int domain = 0; domain < 3; ++domain) {
    keys_[domain].clear();
    key_hint_[domain] = 0;
  }
  if (graphml_adapter_) graphml_adapter_->clear();
  if (graphviz_adapter_) graphviz_adapter_->clear();
}

namespace {
const std::string* find_value(const std::vector<property_value>& values,
                              const std::vector<property_key>& keys, const std::string& name) {
  for (const property_value& entry : values)
    if (keys[entry.key].name == name) return &entry.value;
  return nullptr;
}
}  // namespace

const std::string* simple_graph::graph_property(const std::string& name) const {
  return find_value(graph_values_, keys(property_domain::graph), name);
}

const std::string* simple_graph::vertex_property(std::size_t vertex_index,
                                                 const std::string& name) const {
  return find_value(vertices_.at(vertex_index).properties, keys(property_domain::vertex), name);
}

const std::string* simple_graph::edge_property(std::size_t edge_index,
                                               const std::string& name) const {
  return find_value(edges_.at(edge_index).properties, keys(property_domain::edge), name);
}

std::size_t simple_graph::add_vertex(const std::string& name) {
  vertices_.push_back(vertex{name, {}});
  return vertices_.size() - 1;
}

std::size_t simple_graph::add_edge(std::size_t source, std::size_t target) {
  if (source >= vertices_.size() || target >= vertices_.size())
    throw std::out_of_range("simple_graph::add_edge: no such vertex");
  edges_.push_back(edge{source, target, std::string(), {}});
  return edges_.size() - 1;
}

std::uint32_t simple_graph::key_index(property_domain domain, const std::string& name,
                                      const std::string& type) {
  const int slot = static_cast<int>(domain);
  std::vector<property_key>& columns = keys_[slot];
  const std::uint32_t count = static_cast<std::uint32_t>(columns.size());
  std::uint32_t at = key_hint_[slot] < count ? key_hint_[slot] : 0;
  for (std::uint32_t step = 0; step < count; ++step) {
    const property_key& column = columns[at];
    if (column.name == name && column.type == type) {
      key_hint_[slot] = at + 1;
      return at;
    }
    if (++at == count) at = 0;
  }
  columns.push_back(property_key{name, type});
  key_hint_[slot] = count + 1;
  return count;
}

void simple_graph::set_value(std::vector<property_value>& values, property_domain domain,
                             std::uint32_t key, const std::string& value, bool html) {
  for (property_value& entry : values) {
    if (entry.key == key) {
      entry.value = value;
      entry.html = html;
      return;
    }
  }
  // Most elements carry most columns: one allocation instead of a doubling series.
  if (values.empty()) values.reserve(keys(domain).size());
  values.push_back(property_value{key, html, value});
}

void simple_graph::set_graph_property(const std::string& name, const std::string& value,
                                      const std::string& type) {
  set_value(graph_values_, property_domain::graph, key_index(property_domain::graph, name, type),
            value, false);
}

void simple_graph::set_vertex_property(std::size_t vertex_index, const std::string& name,
                                       const std::string& value, const std::string& type) {
  std::vector<property_value>& values = vertices_.at(vertex_index).properties;
  set_value(values, property_domain::vertex, key_index(property_domain::vertex, name, type), value,
            false);
}

void simple_graph::set_edge_property(std::size_t edge_index, const std::string& name,
                                     const std::string& value, const std::string& type) {
  std::vector<property_value>& values = edges_.at(edge_index).properties;
  set_value(values, property_domain::edge, key_index(property_domain::edge, name, type), value,
            false);
}

mutate_graph& simple_graph::graphml_builder() {
  if (!graphml_adapter_) graphml_adapter_ = std::make_unique<graphml_adapter>(*this);
  return *graphml_adapter_;
}

detail::graph::mutate_graph& simple_graph::graphviz_builder() {
  if (!graphviz_adapter_) graphviz_adapter_ = std::make_unique<graphviz_adapter>(*this);
  return *graphviz_adapter_;
}

}  // namespace vorlix
