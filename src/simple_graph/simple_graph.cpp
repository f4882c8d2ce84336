// simple_graph's storage. Texts are appended to one pool and property entries
// to one vector; an element's entries form a run, which moves to the end of the
// vector when it must grow and is not last. A column lookup starts where the
// last one ended, since readers assign columns in the same order element after
// element.
#include "simple_graph/adapters.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vorlix {

std::optional<std::string_view> property_list::find(std::string_view name) const noexcept {
  for (const simple_graph_detail::stored_value* at = first; at != last; ++at)
    if ((*keys)[at->column].name == name) return at_ref(at).value;
  return std::nullopt;
}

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
      values_(other.values_),
      pool_(other.pool_),
      keys_{other.keys_[0], other.keys_[1], other.keys_[2]} {}

simple_graph::simple_graph(simple_graph&& other) noexcept
    : directed_(other.directed_),
      allow_parallel_edges_(other.allow_parallel_edges_),
      vertices_(std::move(other.vertices_)),
      edges_(std::move(other.edges_)),
      graph_values_(other.graph_values_),
      values_(std::move(other.values_)),
      pool_(std::move(other.pool_)),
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
  graph_values_ = other.graph_values_;
  values_ = std::move(other.values_);
  pool_ = std::move(other.pool_);
  for (int domain = 0; domain < 3; ++domain) keys_[domain] = std::move(other.keys_[domain]);
  other.clear();
  return *this;
}

simple_graph::~simple_graph() = default;

void simple_graph::clear() noexcept {
  vertices_.clear();
  edges_.clear();
  graph_values_ = property_run();
  values_.clear();
  pool_.clear();
  for (int domain = 0; domain < 3; ++domain) {
    keys_[domain].clear();
    key_hint_[domain] = 0;
  }
  if (graphml_adapter_) graphml_adapter_->clear();
  if (graphviz_adapter_) graphviz_adapter_->clear();
}

simple_graph::text_ref simple_graph::store_text(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("simple_graph: a text longer than 4 GiB");
  const text_ref ref{pool_.size(), static_cast<std::uint32_t>(text.size())};
  pool_.append(text.data(), text.size());
  return ref;
}

std::size_t simple_graph::add_vertex(std::string_view name) {
  const text_ref stored = store_text(name);
  vertices_.push_back(simple_graph_detail::vertex_record{stored, {}});
  return vertices_.size() - 1;
}

std::size_t simple_graph::add_edge(std::size_t source, std::size_t target) {
  if (source >= vertices_.size() || target >= vertices_.size())
    throw std::out_of_range("simple_graph::add_edge: no such vertex");
  edges_.push_back(simple_graph_detail::edge_record{source, target, {}, {}});
  return edges_.size() - 1;
}

void simple_graph::set_edge_id(std::size_t edge, std::string_view id) {
  edges_.at(edge).id = store_text(id);
}

std::uint32_t simple_graph::key_index(property_domain domain, std::string_view name,
                                      std::string_view type) {
  const int slot = static_cast<int>(domain);
  std::vector<property_key>& columns = keys_[slot];
  const auto count = static_cast<std::uint32_t>(columns.size());
  std::uint32_t at = key_hint_[slot] < count ? key_hint_[slot] : 0;
  for (std::uint32_t step = 0; step < count; ++step) {
    const property_key& column = columns[at];
    if (column.name == name && column.type == type) {
      key_hint_[slot] = at + 1;
      return at;
    }
    if (++at == count) at = 0;
  }
  if (count == (1u << 31) - 1) throw std::length_error("simple_graph: too many columns");
  columns.push_back(property_key{std::string(name), std::string(type)});
  key_hint_[slot] = count + 1;
  return count;
}

void simple_graph::set_value(property_run& run, std::uint32_t column, std::string_view value,
                             bool html) {
  const std::uint64_t first = run.first;
  const std::uint64_t count = run.count;
  for (std::uint64_t at = first; at < first + count; ++at) {
    stored_value& entry = values_[at];
    if (entry.column != column) continue;
    if (value.size() <= entry.size) {
      // An overwrite that fits takes the old text's place in the pool.
      std::char_traits<char>::move(pool_.data() + entry.offset, value.data(), value.size());
      entry.size = static_cast<std::uint32_t>(value.size());
    } else {
      const text_ref stored = store_text(value);
      entry.offset = stored.offset;
      entry.size = stored.size;
    }
    entry.html = html ? 1 : 0;
    return;
  }
  if (count == property_run::max_count)
    throw std::length_error("simple_graph: too many properties on one element");
  const std::uint64_t needed = values_.size() + count + 1;
  if (needed >= (std::uint64_t{1} << 40)) throw std::length_error("simple_graph: too many properties");
  // Room first (doubling, so that moves stay amortised), then nothing below throws.
  if (needed > values_.capacity()) values_.reserve(std::max<std::size_t>(needed, 2 * values_.capacity()));
  const text_ref stored = store_text(value);
  if (count != 0 && first + count != values_.size()) {
    // Not the last run: move it to the end, where it can grow.
    run.first = values_.size();
    for (std::uint64_t index = 0; index < count; ++index) values_.push_back(values_[first + index]);
  }
  if (count == 0) run.first = values_.size();
  stored_value entry;
  entry.offset = stored.offset;
  entry.size = stored.size;
  entry.column = column;
  entry.html = html ? 1 : 0;
  values_.push_back(entry);
  run.count = count + 1;
}

void simple_graph::set_graph_property(std::string_view name, std::string_view value,
                                      std::string_view type) {
  set_value(graph_values_, key_index(property_domain::graph, name, type), value, false);
}

void simple_graph::set_vertex_property(std::size_t vertex, std::string_view name,
                                       std::string_view value, std::string_view type) {
  property_run& run = vertices_.at(vertex).properties;
  set_value(run, key_index(property_domain::vertex, name, type), value, false);
}

void simple_graph::set_edge_property(std::size_t edge, std::string_view name,
                                     std::string_view value, std::string_view type) {
  property_run& run = edges_.at(edge).properties;
  set_value(run, key_index(property_domain::edge, name, type), value, false);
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
