// A ready graph for callers who bring none: vertices and edges in vectors,
// properties as text under their names (with the GraphML declared type text
// and the DOT value kind), and the structure both formats add: edge ports, DOT
// subgraphs, GraphML nested graphs (vertex parents) and hyperedges; filled by
// either reader through adapters the graph owns. All texts live in one pool and
// all property and member entries in a few vectors, so a graph of millions of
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

// How a DOT value was written; GraphML values and values set by hand are quoted.
using detail::graph::value_kind;

// subgraph: the graph attributes of DOT subgraphs.
enum class property_domain { graph, vertex, edge, subgraph };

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
  value_kind kind;
  const std::string& name() const noexcept { return key->name; }
  const std::string& type() const noexcept { return key->type; }
};

class simple_graph;

namespace simple_graph_detail {

struct stored_value {
  std::uint64_t offset;  // into the text pool
  std::uint32_t size;
  std::uint32_t column : 30;
  std::uint32_t kind : 2;  // a value_kind
};

// Where an element's properties (or a subgraph's members) are: a run of
// entries in one vector, in 8 bytes.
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

struct port_record {
  text_ref location[2];
  text_ref angle;
  std::uint32_t location_count = 0;
};

// Only edges that have a port at either end have one, in edge order.
struct edge_ports_record {
  std::size_t edge;
  port_record source;
  port_record target;
};

struct subgraph_record {
  text_ref name;
  property_run properties;
  property_run members;
};

struct member_record {
  std::uint64_t index : 63;  // a vertex or a subgraph
  std::uint64_t is_subgraph : 1;
};

struct hyperedge_record {
  std::uint64_t first;  // into the end vector
  std::uint64_t count;
};

struct hyperedge_end_record {
  std::size_t vertex;
  text_ref port;
};

}  // namespace simple_graph_detail

// One end of an edge as written: a DOT port (up to two location parts after
// ':' and an angle after '@') or a GraphML port name (one location part). The
// views stay valid until the graph is next changed.
struct edge_port {
  std::string_view location[2];
  std::size_t location_count = 0;
  std::string_view angle;
  bool empty() const noexcept { return location_count == 0 && angle.empty(); }
};

// A member of a DOT subgraph: a vertex index, or a subgraph index.
struct subgraph_member {
  std::size_t index;
  bool is_subgraph;
};

// One end of a GraphML hyperedge: a vertex and its port name (empty when none).
struct hyperedge_end {
  std::size_t vertex;
  std::string_view port;
};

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

  // Edge ports; an end without a port is empty.
  bool edge_has_ports(std::size_t edge) const noexcept { return find_ports(edge) != nullptr; }
  edge_port edge_source_port(std::size_t edge) const;
  edge_port edge_target_port(std::size_t edge) const;

  // The vertex whose GraphML node element holds the graph this vertex was read
  // in; none for a vertex of a top-level graph.
  std::optional<std::size_t> vertex_parent(std::size_t vertex) const;
  bool has_vertex_parents() const noexcept { return !parents_.empty(); }

  // DOT subgraphs (every scope but the root, anonymous ones under the reader's
  // generated names), in the order the reader first named them; each with its
  // graph attributes and its members in delivered order.
  std::size_t subgraph_count() const noexcept { return subgraphs_.size(); }
  std::string_view subgraph_name(std::size_t subgraph) const {
    return text(subgraphs_.at(subgraph).name);
  }
  property_list subgraph_properties(std::size_t subgraph) const {
    return property_list(*this, property_domain::subgraph, subgraphs_.at(subgraph).properties);
  }
  std::size_t subgraph_member_count(std::size_t subgraph) const {
    return subgraphs_.at(subgraph).members.count;
  }
  subgraph_member subgraph_member_at(std::size_t subgraph, std::size_t position) const;

  // GraphML hyperedges, in document order, each with its ends in endpoint order.
  std::size_t hyperedge_count() const noexcept { return hyperedges_.size(); }
  std::size_t hyperedge_size(std::size_t hyperedge) const {
    return static_cast<std::size_t>(hyperedges_.at(hyperedge).count);
  }
  hyperedge_end hyperedge_end_at(std::size_t hyperedge, std::size_t position) const;

  // Building by hand; the readers use the same operations.
  std::size_t add_vertex(std::string_view name);
  std::size_t add_edge(std::size_t source, std::size_t target);
  void set_edge_id(std::size_t edge, std::string_view id);
  std::uint32_t key_index(property_domain domain, std::string_view name, std::string_view type);
  // Sets (or overwrites) the value of one column of an element.
  void set_graph_property(std::string_view name, std::string_view value,
                          std::string_view type = {}, value_kind kind = value_kind::quoted);
  void set_vertex_property(std::size_t vertex, std::string_view name, std::string_view value,
                           std::string_view type = {}, value_kind kind = value_kind::quoted);
  void set_edge_property(std::size_t edge, std::string_view name, std::string_view value,
                         std::string_view type = {}, value_kind kind = value_kind::quoted);
  // Replaces both ends' ports; two empty ends remove them.
  void set_edge_ports(std::size_t edge, const edge_port& source, const edge_port& target);
  void set_vertex_parent(std::size_t vertex, std::size_t parent);
  // Subgraph names are not checked for uniqueness here; the DOT adapter keeps them unique.
  std::size_t add_subgraph(std::string_view name);
  void set_subgraph_property(std::size_t subgraph, std::string_view name, std::string_view value,
                             value_kind kind = value_kind::quoted);
  void add_subgraph_member(std::size_t subgraph, subgraph_member member);
  std::size_t add_hyperedge(const std::vector<hyperedge_end>& ends);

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
  static constexpr std::uint32_t max_columns = (1u << 30) - 1;

  std::string_view text(const text_ref& ref) const noexcept {
    return std::string_view(pool_.data() + ref.offset, ref.size);
  }
  struct lookup_tables;  // columns by name, and the values of elements with many
  lookup_tables& lookups();
  text_ref store_text(std::string_view text);
  std::uint32_t value_position(property_domain domain, std::size_t element, const property_run& run,
                               std::uint32_t column);
  void set_value(property_domain domain, std::size_t element, property_run& run,
                 std::uint32_t column, std::string_view value, value_kind kind);
  const simple_graph_detail::edge_ports_record* find_ports(std::size_t edge) const noexcept;
  edge_port port_of(const simple_graph_detail::port_record& record) const;
  simple_graph_detail::port_record store_port(const edge_port& port);

  bool directed_;
  bool allow_parallel_edges_;
  std::vector<simple_graph_detail::vertex_record> vertices_;
  std::vector<simple_graph_detail::edge_record> edges_;
  property_run graph_values_ = property_run();
  std::vector<stored_value> values_;  // the runs of every element, with gaps left by moves
  std::string pool_;                  // every name, id and value text
  std::vector<property_key> keys_[4];
  std::uint32_t key_hint_[4] = {0, 0, 0, 0};  // where the next column lookup starts
  std::vector<simple_graph_detail::edge_ports_record> edge_ports_;  // by edge
  std::vector<std::size_t> parents_;  // empty, or one per vertex up to the last with a parent
  std::vector<simple_graph_detail::subgraph_record> subgraphs_;
  std::vector<simple_graph_detail::member_record> members_;  // runs, as values_
  std::vector<simple_graph_detail::hyperedge_record> hyperedges_;
  std::vector<simple_graph_detail::hyperedge_end_record> hyperedge_ends_;
  std::unique_ptr<lookup_tables> lookups_;  // made on first use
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
                      static_cast<value_kind>(at->kind)};
}

// Read a whole document into the graph, taking its directedness from the
// document (the first graph element's edgedefault; the DOT header). When the
// reader still reports a mismatch, the graph is cleared and read once more with
// the other directedness; a document mixing both fails with that second error.
// A DOT stream is read whole, then parsed.
VORLIX_API void read_graphml(std::istream& in, simple_graph& graph,
                             unsigned long graph_index = all_graphs);
VORLIX_API void read_graphviz(const std::string& text, simple_graph& graph);
VORLIX_API void read_graphviz(std::istream& in, simple_graph& graph);

}  // namespace vorlix

#endif
