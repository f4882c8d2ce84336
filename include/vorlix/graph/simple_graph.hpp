// A ready graph for callers who bring none: vertices and edges in vectors,
// properties as text under their names (with the GraphML declared type text),
// filled by either reader through adapters the graph owns. All texts live in
// one pool and all property entries in one vector, so a graph of millions of
// elements is a handful of allocations. Indices are stable until clear().
#ifndef VORLIX_GRAPH_SIMPLE_GRAPH_HPP
#define VORLIX_GRAPH_SIMPLE_GRAPH_HPP

#include <vorlix/config.hpp>
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// One property of an element, as the graph hands it out. The views stay valid
// until the graph is next changed.
struct property_ref {
  std::uint32_t column;  // index into keys(domain)
  const property_key* key;
  std::string_view value;
  bool html;  // a DOT value written as an HTML string
  const std::string& name() const noexcept { return key->name; }
  const std::string& type() const noexcept { return key->type; }
};

class simple_graph;

namespace simple_graph_detail {

struct stored_value {
  std::uint64_t offset;  // into the text pool
  std::uint32_t size;
  std::uint32_t column : 31;
  std::uint32_t html : 1;
};

// Where an element's properties are: a run of stored values, in 8 bytes.
struct property_run {
  static constexpr std::uint64_t max_count = (std::uint64_t{1} << 24) - 1;
  std::uint64_t first : 40;
  std::uint64_t count : 24;
};

struct text_ref {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

struct vertex_record {
  text_ref name;
  property_run properties;
};

struct edge_record {
  std::size_t source;
  std::size_t target;
  text_ref id;
  property_run properties;
};

}  // namespace simple_graph_detail

// The properties of one element, in the order of their first assignment.
class VORLIX_API property_list {
public:
  class iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = property_ref;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = property_ref;

    property_ref operator*() const noexcept { return list->at_ref(at); }
    iterator& operator++() noexcept {
      ++at;
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator before = *this;
      ++at;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.at == b.at; }
    friend bool operator!=(const iterator& a, const iterator& b) noexcept { return a.at != b.at; }

  private:
    friend class property_list;
    iterator(const property_list* owner, const simple_graph_detail::stored_value* entry) noexcept
        : list(owner), at(entry) {}
    const property_list* list;
    const simple_graph_detail::stored_value* at;
  };

  iterator begin() const noexcept { return iterator(this, first); }
  iterator end() const noexcept { return iterator(this, last); }
  std::size_t size() const noexcept { return static_cast<std::size_t>(last - first); }
  bool empty() const noexcept { return first == last; }
  // The value of the first property with this name.
  std::optional<std::string_view> find(std::string_view name) const noexcept;

private:
  friend class simple_graph;
  property_list(const simple_graph& owner, property_domain domain,
                const simple_graph_detail::property_run& run) noexcept;
  property_ref at_ref(const simple_graph_detail::stored_value* at) const noexcept;
  const simple_graph* graph;
  const std::vector<property_key>* keys;
  const simple_graph_detail::stored_value* first;
  const simple_graph_detail::stored_value* last;
};

class VORLIX_API simple_graph {
public:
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
  // Room for this many more bytes of names and values without reallocation.
  void reserve_text(std::size_t bytes) { pool_.reserve(pool_.size() + bytes); }

  std::size_t vertex_count() const noexcept { return vertices_.size(); }
  std::size_t edge_count() const noexcept { return edges_.size(); }
  // The GraphML node id or DOT node name.
  std::string_view vertex_name(std::size_t vertex) const { return text(vertices_.at(vertex).name); }
  std::size_t edge_source(std::size_t edge) const { return edges_.at(edge).source; }
  std::size_t edge_target(std::size_t edge) const { return edges_.at(edge).target; }
  // The GraphML edge id; empty when the document gives none.
  std::string_view edge_id(std::size_t edge) const { return text(edges_.at(edge).id); }

  property_list graph_properties() const noexcept {
    return property_list(*this, property_domain::graph, graph_values_);
  }
  property_list vertex_properties(std::size_t vertex) const {
    return property_list(*this, property_domain::vertex, vertices_.at(vertex).properties);
  }
  property_list edge_properties(std::size_t edge) const {
    return property_list(*this, property_domain::edge, edges_.at(edge).properties);
  }
  const std::vector<property_key>& keys(property_domain domain) const noexcept {
    return keys_[static_cast<int>(domain)];
  }

  // Building by hand; the readers use the same operations.
  std::size_t add_vertex(std::string_view name);
  std::size_t add_edge(std::size_t source, std::size_t target);
  void set_edge_id(std::size_t edge, std::string_view id);
  std::uint32_t key_index(property_domain domain, std::string_view name, std::string_view type);
  // Sets (or overwrites) the value of one column of an element.
  void set_graph_property(std::string_view name, std::string_view value,
                          std::string_view type = {});
  void set_vertex_property(std::size_t vertex, std::string_view name, std::string_view value,
                           std::string_view type = {});
  void set_edge_property(std::size_t edge, std::string_view name, std::string_view value,
                         std::string_view type = {});

  // The reader interfaces, owned by the graph and valid while it lives.
  mutate_graph& graphml_builder();
  detail::graph::mutate_graph& graphviz_builder();

private:
  friend class property_list;
  class graphml_adapter;
  class graphviz_adapter;
  friend class graphml_adapter;
  friend class graphviz_adapter;
  using stored_value = simple_graph_detail::stored_value;
  using property_run = simple_graph_detail::property_run;
  using text_ref = simple_graph_detail::text_ref;

  std::string_view text(const text_ref& ref) const noexcept {
    return std::string_view(pool_.data() + ref.offset, ref.size);
  }
  text_ref store_text(std::string_view text);
  void set_value(property_run& run, std::uint32_t column, std::string_view value, bool html);

  bool directed_;
  bool allow_parallel_edges_;
  std::vector<simple_graph_detail::vertex_record> vertices_;
  std::vector<simple_graph_detail::edge_record> edges_;
  property_run graph_values_ = property_run();
  std::vector<stored_value> values_;  // the runs of every element, with gaps left by moves
  std::string pool_;                  // every name, id and value text
  std::vector<property_key> keys_[3];
  std::uint32_t key_hint_[3] = {0, 0, 0};  // where the next column lookup starts
  std::unique_ptr<graphml_adapter> graphml_adapter_;
  std::unique_ptr<graphviz_adapter> graphviz_adapter_;
};

inline property_list::property_list(const simple_graph& owner, property_domain domain,
                                    const simple_graph_detail::property_run& run) noexcept
    : graph(&owner),
      keys(&owner.keys(domain)),
      first(owner.values_.data() + run.first),
      last(owner.values_.data() + run.first + run.count) {}

inline property_ref property_list::at_ref(
    const simple_graph_detail::stored_value* at) const noexcept {
  return property_ref{at->column, &(*keys)[at->column],
                      std::string_view(graph->pool_.data() + at->offset, at->size),
                      at->html != 0};
}

// Read a whole document into the graph, taking its directedness from the
// document (the first graph element's edgedefault; the DOT header). When the
// reader still reports a mismatch, the graph is cleared and read once more with
// the other directedness; a document mixing both fails with that second error.
VORLIX_API void read_graphml(std::istream& in, simple_graph& graph,
                             unsigned long graph_index = all_graphs);
VORLIX_API void read_graphviz(const std::string& text, simple_graph& graph);

}  // namespace vorlix

#endif
