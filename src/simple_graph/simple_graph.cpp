// simple_graph's storage. Texts are appended to one pool and property entries
// to one vector (subgraph members to another); an element's entries form a run,
// which moves to the end of its vector when it must grow and is not last. A
// column lookup first tries the column after the last one found, since readers
// assign columns in the same order element after element, then a hash index;
// a value is found by a scan of a short run or through the value index, so
// building is linear in what is delivered. Ports, parents and hyperedges take
// no room in graphs that have none.
#include "simple_graph/adapters.hpp"
#include "simple_graph/column_index.hpp"
#include "simple_graph/value_index.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vorlix {

struct simple_graph::lookup_tables {
  simple_graph_detail::column_index columns[4];
  simple_graph_detail::value_index values;
};

namespace {

using simple_graph_detail::owner_key;
using simple_graph_detail::property_run;
using simple_graph_detail::value_index;

constexpr int domain_count = 4;
constexpr int owner_domain_shift = 62;

owner_key owner_of(property_domain domain, std::size_t element) noexcept {
  return (static_cast<owner_key>(domain) << owner_domain_shift) | static_cast<owner_key>(element);
}

// Makes room for one more entry of a run (doubling, so that moves stay
// amortised), so that append_to_run cannot throw.
template <class Entry>
void reserve_for_run(std::vector<Entry>& entries, const property_run& run) {
  if (run.count == property_run::max_count)
    throw std::length_error("simple_graph: too many entries on one element");
  const std::uint64_t needed = entries.size() + run.count + 1;
  if (needed >= (std::uint64_t{1} << 40)) throw std::length_error("simple_graph: too many entries");
  if (needed > entries.capacity())
    entries.reserve(std::max<std::size_t>(needed, 2 * entries.capacity()));
}

template <class Entry>
void append_to_run(std::vector<Entry>& entries, property_run& run, const Entry& entry) noexcept {
  const std::uint64_t first = run.first;
  const std::uint64_t count = run.count;
  if (count != 0 && first + count != entries.size()) {
    // Not the last run: move it to the end, where it can grow.
    run.first = entries.size();
    for (std::uint64_t index = 0; index < count; ++index) entries.push_back(entries[first + index]);
  }
  if (count == 0) run.first = entries.size();
  entries.push_back(entry);
  run.count = count + 1;
}

}  // namespace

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
      keys_{other.keys_[0], other.keys_[1], other.keys_[2], other.keys_[3]},
      edge_ports_(other.edge_ports_),
      parents_(other.parents_),
      subgraphs_(other.subgraphs_),
      members_(other.members_),
      hyperedges_(other.hyperedges_),
      hyperedge_ends_(other.hyperedge_ends_),
      lookups_(other.lookups_ ? std::make_unique<lookup_tables>(*other.lookups_) : nullptr) {}

simple_graph::simple_graph(simple_graph&& other) noexcept
    : directed_(other.directed_),
      allow_parallel_edges_(other.allow_parallel_edges_),
      vertices_(std::move(other.vertices_)),
      edges_(std::move(other.edges_)),
      graph_values_(other.graph_values_),
      values_(std::move(other.values_)),
      pool_(std::move(other.pool_)),
      keys_{std::move(other.keys_[0]), std::move(other.keys_[1]), std::move(other.keys_[2]),
            std::move(other.keys_[3])},
      edge_ports_(std::move(other.edge_ports_)),
      parents_(std::move(other.parents_)),
      subgraphs_(std::move(other.subgraphs_)),
      members_(std::move(other.members_)),
      hyperedges_(std::move(other.hyperedges_)),
      hyperedge_ends_(std::move(other.hyperedge_ends_)),
      lookups_(std::move(other.lookups_)) {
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
  for (int domain = 0; domain < 4; ++domain) keys_[domain] = std::move(other.keys_[domain]);
  edge_ports_ = std::move(other.edge_ports_);
  parents_ = std::move(other.parents_);
  subgraphs_ = std::move(other.subgraphs_);
  members_ = std::move(other.members_);
  hyperedges_ = std::move(other.hyperedges_);
  hyperedge_ends_ = std::move(other.hyperedge_ends_);
  lookups_ = std::move(other.lookups_);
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
  for (int domain = 0; domain < domain_count; ++domain) {
    keys_[domain].clear();
    key_hint_[domain] = 0;
  }
  lookups_.reset();
  edge_ports_.clear();
  parents_.clear();
  subgraphs_.clear();
  members_.clear();
  hyperedges_.clear();
  hyperedge_ends_.clear();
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

simple_graph::lookup_tables& simple_graph::lookups() {
  if (!lookups_) lookups_ = std::make_unique<lookup_tables>();
  return *lookups_;
}

std::uint32_t simple_graph::key_index(property_domain domain, std::string_view name,
                                      std::string_view type) {
  const int slot = static_cast<int>(domain);
  std::vector<property_key>& columns = keys_[slot];
  const auto count = static_cast<std::uint32_t>(columns.size());
  const std::uint32_t hint = key_hint_[slot];
  if (hint < count && columns[hint].name == name && columns[hint].type == type) {
    key_hint_[slot] = hint + 1;
    return hint;
  }
  simple_graph_detail::column_index& index = lookups().columns[slot];
  const simple_graph_detail::column_index::probe known = index.find(columns, name, type);
  if (known.column != simple_graph_detail::column_index::npos) {
    key_hint_[slot] = known.column + 1;
    return known.column;
  }
  if (count == max_columns) throw std::length_error("simple_graph: too many columns");
  columns.push_back(property_key{std::string(name), std::string(type)});
  try {
    index.insert(columns, known.hash, count);
  } catch (...) {
    columns.pop_back();
    throw;
  }
  key_hint_[slot] = count + 1;
  return count;
}

// The position of a column's value in an element's run, or npos.
std::uint32_t simple_graph::value_position(property_domain domain, std::size_t element,
                                           const property_run& run, std::uint32_t column) {
  const stored_value* entries = values_.data() + run.first;
  const auto count = static_cast<std::uint32_t>(run.count);
  const std::uint32_t position =
      lookups().values.find(owner_of(domain, element), entries, count, column);
  if (position == value_index::npos || (position < count && entries[position].column == column))
    return position;
  // Recorded before an append that failed: the run itself decides.
  for (std::uint32_t at = 0; at < count; ++at)
    if (entries[at].column == column) return at;
  return value_index::npos;
}

void simple_graph::set_value(property_domain domain, std::size_t element, property_run& run,
                             std::uint32_t column, std::string_view value, value_kind kind) {
  const std::uint32_t position = value_position(domain, element, run, column);
  if (position != value_index::npos) {
    stored_value& entry = values_[run.first + position];
    if (value.size() <= entry.size) {
      // An overwrite that fits takes the old text's place in the pool.
      std::char_traits<char>::move(pool_.data() + entry.offset, value.data(), value.size());
      entry.size = static_cast<std::uint32_t>(value.size());
    } else {
      const text_ref stored = store_text(value);
      entry.offset = stored.offset;
      entry.size = stored.size;
    }
    entry.kind = static_cast<std::uint32_t>(kind);
    return;
  }
  reserve_for_run(values_, run);
  const text_ref stored = store_text(value);
  // Recorded first: the append below cannot fail.
  lookups().values.record(owner_of(domain, element), column, static_cast<std::uint32_t>(run.count));
  stored_value entry;
  entry.offset = stored.offset;
  entry.size = stored.size;
  entry.column = column;
  entry.kind = static_cast<std::uint32_t>(kind);
  append_to_run(values_, run, entry);
}

void simple_graph::set_graph_property(std::string_view name, std::string_view value,
                                      std::string_view type, value_kind kind) {
  set_value(property_domain::graph, 0, graph_values_, key_index(property_domain::graph, name, type),
            value, kind);
}

void simple_graph::set_vertex_property(std::size_t vertex, std::string_view name,
                                       std::string_view value, std::string_view type,
                                       value_kind kind) {
  property_run& run = vertices_.at(vertex).properties;
  set_value(property_domain::vertex, vertex, run, key_index(property_domain::vertex, name, type), value,
            kind);
}

void simple_graph::set_edge_property(std::size_t edge, std::string_view name,
                                     std::string_view value, std::string_view type,
                                     value_kind kind) {
  property_run& run = edges_.at(edge).properties;
  set_value(property_domain::edge, edge, run, key_index(property_domain::edge, name, type), value, kind);
}

const simple_graph_detail::edge_ports_record* simple_graph::find_ports(
    std::size_t edge) const noexcept {
  const auto at = std::lower_bound(
      edge_ports_.begin(), edge_ports_.end(), edge,
      [](const simple_graph_detail::edge_ports_record& entry, std::size_t wanted) {
        return entry.edge < wanted;
      });
  return at != edge_ports_.end() && at->edge == edge ? &*at : nullptr;
}

edge_port simple_graph::port_of(const simple_graph_detail::port_record& record) const {
  edge_port port;
  port.location_count = record.location_count;
  for (std::uint32_t part = 0; part < record.location_count; ++part)
    port.location[part] = text(record.location[part]);
  port.angle = text(record.angle);
  return port;
}

edge_port simple_graph::edge_source_port(std::size_t edge) const {
  if (edge >= edges_.size()) throw std::out_of_range("simple_graph: no such edge");
  const auto* record = find_ports(edge);
  return record != nullptr ? port_of(record->source) : edge_port();
}

edge_port simple_graph::edge_target_port(std::size_t edge) const {
  if (edge >= edges_.size()) throw std::out_of_range("simple_graph: no such edge");
  const auto* record = find_ports(edge);
  return record != nullptr ? port_of(record->target) : edge_port();
}

simple_graph_detail::port_record simple_graph::store_port(const edge_port& port) {
  if (port.location_count > 2) throw std::invalid_argument("simple_graph: a port has at most two parts");
  simple_graph_detail::port_record record;
  record.location_count = static_cast<std::uint32_t>(port.location_count);
  for (std::size_t part = 0; part < port.location_count; ++part)
    record.location[part] = store_text(port.location[part]);
  record.angle = store_text(port.angle);
  return record;
}

void simple_graph::set_edge_ports(std::size_t edge, const edge_port& source,
                                  const edge_port& target) {
  if (edge >= edges_.size()) throw std::out_of_range("simple_graph: no such edge");
  const auto at = std::lower_bound(
      edge_ports_.begin(), edge_ports_.end(), edge,
      [](const simple_graph_detail::edge_ports_record& entry, std::size_t wanted) {
        return entry.edge < wanted;
      });
  const bool known = at != edge_ports_.end() && at->edge == edge;
  if (source.empty() && target.empty()) {
    if (known) edge_ports_.erase(at);
    return;
  }
  // Readers set ports right after creating the edge: mostly an append.
  const simple_graph_detail::edge_ports_record record{edge, store_port(source), store_port(target)};
  if (known) *at = record;
  else edge_ports_.insert(at, record);
}

std::optional<std::size_t> simple_graph::vertex_parent(std::size_t vertex) const {
  if (vertex >= vertices_.size()) throw std::out_of_range("simple_graph: no such vertex");
  if (vertex >= parents_.size() || parents_[vertex] == static_cast<std::size_t>(-1))
    return std::nullopt;
  return parents_[vertex];
}

void simple_graph::set_vertex_parent(std::size_t vertex, std::size_t parent) {
  if (vertex >= vertices_.size() || parent >= vertices_.size())
    throw std::out_of_range("simple_graph::set_vertex_parent: no such vertex");
  if (parents_.size() <= vertex) parents_.resize(vertex + 1, static_cast<std::size_t>(-1));
  parents_[vertex] = parent;
}

std::size_t simple_graph::add_subgraph(std::string_view name) {
  const text_ref stored = store_text(name);
  subgraphs_.push_back(simple_graph_detail::subgraph_record{stored, {}, {}});
  return subgraphs_.size() - 1;
}

void simple_graph::set_subgraph_property(std::size_t subgraph, std::string_view name,
                                         std::string_view value, value_kind kind) {
  property_run& run = subgraphs_.at(subgraph).properties;
  set_value(property_domain::subgraph, subgraph, run, key_index(property_domain::subgraph, name, {}),
            value, kind);
}

void simple_graph::add_subgraph_member(std::size_t subgraph, subgraph_member member) {
  if (member.index >= (member.is_subgraph ? subgraphs_.size() : vertices_.size()))
    throw std::out_of_range("simple_graph::add_subgraph_member: no such member");
  property_run& run = subgraphs_.at(subgraph).members;
  reserve_for_run(members_, run);
  simple_graph_detail::member_record entry;
  entry.index = member.index;
  entry.is_subgraph = member.is_subgraph ? 1 : 0;
  append_to_run(members_, run, entry);
}

subgraph_member simple_graph::subgraph_member_at(std::size_t subgraph,
                                                 std::size_t position) const {
  const property_run& run = subgraphs_.at(subgraph).members;
  if (position >= run.count) throw std::out_of_range("simple_graph: no such subgraph member");
  const simple_graph_detail::member_record& entry = members_[run.first + position];
  return subgraph_member{static_cast<std::size_t>(entry.index), entry.is_subgraph != 0};
}

std::size_t simple_graph::add_hyperedge(const std::vector<hyperedge_end>& ends) {
  for (const hyperedge_end& end : ends)
    if (end.vertex >= vertices_.size())
      throw std::out_of_range("simple_graph::add_hyperedge: no such vertex");
  // Ends left by a failure below are unused gaps.
  const simple_graph_detail::hyperedge_record record{hyperedge_ends_.size(), ends.size()};
  for (const hyperedge_end& end : ends)
    hyperedge_ends_.push_back(simple_graph_detail::hyperedge_end_record{end.vertex, store_text(end.port)});
  hyperedges_.push_back(record);
  return hyperedges_.size() - 1;
}

hyperedge_end simple_graph::hyperedge_end_at(std::size_t hyperedge, std::size_t position) const {
  const simple_graph_detail::hyperedge_record& record = hyperedges_.at(hyperedge);
  if (position >= record.count) throw std::out_of_range("simple_graph: no such hyperedge end");
  const auto& end = hyperedge_ends_[record.first + position];
  return hyperedge_end{end.vertex, text(end.port)};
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
