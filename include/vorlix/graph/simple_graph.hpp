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
#include <type_traits>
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
// until the graph is next changed. The typed readings parse the text as the
// GraphML types write it, blanks around it allowed: as_int a decimal integer
// (int, long), as_double a decimal or exponent number, INF or NaN in any case
// (float, double), as_bool true or false in any case, or 1 or 0 (boolean). A
// text that is not one throws std::invalid_argument naming the property and
// the text.
struct VORLIX_API property_ref {
  std::uint32_t column;  // index into keys(domain)
  const property_key* key;
  std::string_view value;
  value_kind kind;
  const std::string& name() const noexcept { return key->name; }
  const std::string& type() const noexcept { return key->type; }
  long long as_int() const;
  double as_double() const;
  bool as_bool() const;
  // A list's members read as above, separated by commas (blanks around each
  // allowed, brackets around them all too; an empty text: no member), as
  // graph-tool's vector_* types and the T[] types write them; as_double and
  // as_double_list also read C's hexadecimal form with its binary exponent
  // (0x1.8p+0). Texts: a member
  // in double quotes may hold commas, with \" and \\ escapes.
  std::vector<long long> as_int_list() const;
  std::vector<double> as_double_list() const;
  std::vector<bool> as_bool_list() const;
  std::vector<std::string> as_string_list() const;
  // as_list<long long>(), <double>, <bool> or <std::string>.
  template <class T>
  std::vector<T> as_list() const {
    static_assert(std::is_same_v<T, long long> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string>,
                  "as_list reads long long, double, bool or std::string members");
    if constexpr (std::is_same_v<T, bool>) return as_bool_list();
    else if constexpr (std::is_same_v<T, double>) return as_double_list();
    else if constexpr (std::is_same_v<T, long long>) return as_int_list();
    else return as_string_list();
  }
};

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

class simple_graph;

// The properties of one element, in the order of their first assignment.
class VORLIX_API property_list {
public:
  class VORLIX_API iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = property_ref;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = property_ref;

    property_ref operator*() const;
    iterator& operator++() noexcept {
      ++position;
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator before = *this;
      ++position;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept {
      return a.position == b.position;
    }
    friend bool operator!=(const iterator& a, const iterator& b) noexcept {
      return a.position != b.position;
    }

  private:
    friend class property_list;
    iterator(const property_list* owner, std::size_t at) noexcept : list(owner), position(at) {}
    const property_list* list;
    std::size_t position;
  };

  iterator begin() const noexcept { return iterator(this, 0); }
  iterator end() const noexcept { return iterator(this, count); }
  std::size_t size() const noexcept { return count; }
  bool empty() const noexcept { return count == 0; }
  // The property at this position, 0 <= position < size().
  property_ref at(std::size_t position) const;
  // The value of the first property with this name.
  std::optional<std::string_view> find(std::string_view name) const noexcept;
  // The first property with this name, with its column, type and kind.
  std::optional<property_ref> find_property(std::string_view name) const noexcept;
  // Writes all size() properties, in order, to out[0 .. size()): the same
  // property_refs the iterator gives, in one call into the library instead of
  // one per property, for walks over many elements.
  void copy_to(property_ref* out) const noexcept;

private:
  friend class simple_graph;
  property_list(const simple_graph& owner, property_domain domain, std::uint64_t first,
                std::size_t count) noexcept
      : graph(&owner), domain(domain), first(first), count(count) {}
  const simple_graph* graph;
  property_domain domain;
  std::uint64_t first;  // where the element's entries start in the graph's storage
  std::size_t count;
};

// The edges at one vertex (edge indices), in the order they were added. Valid
// until the graph is next changed.
class VORLIX_API edge_list {
public:
  using iterator = const std::size_t*;
  iterator begin() const noexcept { return first; }
  iterator end() const noexcept { return last; }
  std::size_t size() const noexcept { return static_cast<std::size_t>(last - first); }
  bool empty() const noexcept { return first == last; }
  std::size_t operator[](std::size_t position) const noexcept { return first[position]; }

private:
  friend class simple_graph;
  edge_list(const std::size_t* begin, const std::size_t* end) noexcept : first(begin), last(end) {}
  const std::size_t* first;
  const std::size_t* last;
};

// Nothing of the graph's storage is part of its interface. Indices are stable
// until clear(). A graph may be read from several threads at once while
// nobody changes it: the lookups build their indexes once, under a lock.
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
  // GraphML reads into this graph ask for keep_data_whitespace: data texts as
  // the XML gives them instead of trimmed and collapsed. Off by default.
  void set_keep_data_whitespace(bool keep) noexcept { keep_data_whitespace_ = keep; }
  bool keeps_data_whitespace() const noexcept { return keep_data_whitespace_; }
  // GraphML reads into this graph ask for read_yed_graphics: yEd's drawing of
  // nodes and edges as label, x, y, width, height, fill, shape, line_color and
  // line_width properties. Off by default.
  void set_read_graphics(bool read) noexcept { read_graphics_ = read; }
  bool reads_graphics() const noexcept { return read_graphics_; }
  // Drops every vertex, edge, property and column, the graph's name and
  // strictness; directedness and the options stay.
  void clear() noexcept;
  // Room for this many more bytes of names and values without reallocation.
  void reserve_text(std::size_t bytes);

  std::size_t vertex_count() const noexcept;
  std::size_t edge_count() const noexcept;
  // The GraphML node id or DOT node name.
  std::string_view vertex_name(std::size_t vertex) const;
  std::size_t edge_source(std::size_t edge) const;
  std::size_t edge_target(std::size_t edge) const;
  // The GraphML edge id; empty when the document gives none.
  std::string_view edge_id(std::size_t edge) const;

  // The vertex with this name (the first one, when names repeat).
  std::optional<std::size_t> find_vertex(std::string_view name) const;
  // Directed: the edges leaving (out) or entering (in) the vertex. Undirected:
  // both are the edges with the vertex at either end, a self-loop once.
  edge_list out_edges(std::size_t vertex) const;
  edge_list in_edges(std::size_t vertex) const;
  // The end of the edge that is not this vertex (the vertex, for a self-loop).
  std::size_t opposite(std::size_t edge, std::size_t vertex) const;
  // Directed: out and in edges, the degree their sum. Undirected: all three
  // are the edge ends at the vertex. A self-loop counts twice in the degree.
  std::size_t out_degree(std::size_t vertex) const;
  std::size_t in_degree(std::size_t vertex) const;
  std::size_t degree(std::size_t vertex) const;

  property_list graph_properties() const noexcept;
  property_list vertex_properties(std::size_t vertex) const;
  property_list edge_properties(std::size_t edge) const;
  const std::vector<property_key>& keys(property_domain domain) const noexcept;

  // Edge ports; an end without a port is empty.
  bool edge_has_ports(std::size_t edge) const noexcept;
  edge_port edge_source_port(std::size_t edge) const;
  edge_port edge_target_port(std::size_t edge) const;

  // The vertex whose GraphML node element holds the graph this vertex was read
  // in; none for a vertex of a top-level graph.
  std::optional<std::size_t> vertex_parent(std::size_t vertex) const;
  bool has_vertex_parents() const noexcept;

  // The graph's own name: the DOT graph's ID (how it was written in
  // graph_name_kind) or the GraphML graph element's id (of the graph read, the
  // first one when all are); empty when it has none. The writers write it.
  std::string_view graph_name() const noexcept;
  value_kind graph_name_kind() const noexcept;
  void set_graph_name(std::string_view name, value_kind kind = value_kind::quoted);
  // A DOT graph written "strict" (the reader has merged its repeated edges);
  // the DOT writer writes it so.
  bool is_strict() const noexcept;
  void set_strict(bool strict);

  // DOT subgraphs (every scope but the root, anonymous ones under the reader's
  // generated names), in the order the reader first named them; each with its
  // graph attributes and its members in delivered order.
  std::size_t subgraph_count() const noexcept;
  std::string_view subgraph_name(std::size_t subgraph) const;
  property_list subgraph_properties(std::size_t subgraph) const;
  std::size_t subgraph_member_count(std::size_t subgraph) const;
  subgraph_member subgraph_member_at(std::size_t subgraph, std::size_t position) const;

  // GraphML hyperedges, in document order, each with its ends in endpoint order.
  std::size_t hyperedge_count() const noexcept;
  std::size_t hyperedge_size(std::size_t hyperedge) const;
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

  // The reader interfaces, owned by the graph and valid while it lives (a
  // copy or a moved-to graph makes its own).
  mutate_graph& graphml_builder();
  detail::graph::mutate_graph& graphviz_builder();

  // Defined inside the library only.
  struct storage;
  // The library's own readers beyond the two friends below reach the storage
  // through this.
  struct reader_access;

private:
  friend class property_list;
  friend class property_list::iterator;
  friend VORLIX_API void read_graphml(std::istream&, simple_graph&, unsigned long);
  friend VORLIX_API void read_graphviz(const std::string&, simple_graph&);
  class graphml_adapter;
  class graphviz_adapter;
  friend class graphml_adapter;
  friend class graphviz_adapter;
  friend struct reader_access;

  storage& data();              // made on first change
  const storage& data() const;  // an empty one until then
  property_ref property_at(property_domain domain, std::uint64_t entry) const;
  void set_value(property_domain domain, std::size_t element, std::uint32_t column,
                 std::string_view value, value_kind kind);

  bool directed_;
  bool allow_parallel_edges_;
  bool keep_data_whitespace_ = false;
  bool read_graphics_ = false;
  std::unique_ptr<storage> storage_;
};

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
