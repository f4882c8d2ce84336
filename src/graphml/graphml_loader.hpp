// The GraphML loader: walks a parsed GraphML document through a document view
// and drives the caller's mutate_graph. Keys are read first, then graph
// defaults, graph selection, every vertex, and only then every edge (and, when
// asked for, every hyperedge after those). read_graphml loads the parsed
// records directly; a property tree can be loaded the same way.
#ifndef VORLIX_SRC_GRAPHML_GRAPHML_LOADER_HPP
#define VORLIX_SRC_GRAPHML_GRAPHML_LOADER_HPP

#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/ptree.hpp>

#include "graphml/document_views.hpp"
#include "progress/read_progress.hpp"
#include "graphml/vertex_table.hpp"
#include "graphml/yed_graphics.hpp"
#include "property_tree/detail/xml_document.hpp"

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

// What a key element declares. Data naming an undeclared key is delivered
// with an empty name and type.
struct key_record {
  attribute_domain domain = domain_all;
  std::string name;
  std::string type;
  std::optional<std::string> default_text;
  // What yfiles.type says the data holds; read as such for read_yed_graphics.
  yed_graphics_kind graphics = yed_graphics_kind::none;
  // Whether a selective read delivers this key's values (and its default).
  bool selected = true;
};

// The attr.name values a selective read delivers; none: every property.
using property_selection = std::optional<std::vector<std::string>>;

// Whether a key of this attr.name is delivered under the selection.
bool is_selected(const property_selection& selection, std::string_view name);

// The xml_parser flags GraphML is read with.
int graphml_xml_flags() noexcept;

// The edge element at which a load stopped on a directedness mismatch: where
// it starts (0 when unknown), its attributes, and its own directedness.
struct mismatched_edge {
  std::uint64_t ordinal = 0;  // the edge elements the load took before it
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string id;
  std::string source;
  std::string target;
  bool directed = false;
};

// A GraphML document read and parsed but not loaded; it can be loaded more
// than once (a caller retrying with the other directedness does).
class graphml_document {
public:
  // Reads as read_graphml does for a caller asking for `extensions` (only
  // keep_data_whitespace matters here); XML errors name file_name (empty:
  // "<unspecified file>").
  graphml_document(std::istream& in, unsigned extensions, const std::string& file_name = {});
  // Loads with the extensions `builder` asks for, or with those given; on a
  // directedness mismatch, the edge is described in *mismatch when given.
  void load(mutate_graph& builder, unsigned long graph_index) const;
  void load(mutate_graph& builder, unsigned long graph_index, unsigned extensions,
            const property_selection& selection = std::nullopt,
            mismatched_edge* mismatch = nullptr) const;
  // Whether the first graph element of the graphml element says
  // edgedefault="directed"; nothing when there is no such attribute.
  std::optional<bool> first_graph_directed() const;
  // The id of the graph element graph_index selects (the first one for
  // all_graphs); empty when it has none.
  std::string graph_id(unsigned long graph_index) const;

private:
  property_tree::detail::xml_document xml;
};

class graphml_loader {
public:
  explicit graphml_loader(mutate_graph& builder) : graph_builder(builder) {}

  // Reads the stream as XML, then loads the parsed records.
  void run(std::istream& in, unsigned long graph_index);
  // Loads a document already in tree form (the root holding "graphml"), read
  // as run() reads it (for keep_data_whitespace: data texts verbatim).
  void load(const property_tree::tree_node& document, unsigned long graph_index);

private:
  mutate_graph& graph_builder;
};

// The loader over one view: View is record_view or tree_view. load() walks a
// whole document; the element steps below it serve a reader that meets the
// document's elements one stretch at a time (each in a view of its own, bound
// with use()), in the order load() would.
template <class View>
class view_loader {
public:
  using node = typename View::node;

  view_loader(mutate_graph& builder, View& view, unsigned extensions,
              const property_selection& selection = std::nullopt)
      : graph_builder(builder), view(&view), extensions(extensions), selection(selection) {}
  void load(unsigned long graph_index);
  // Where a directedness mismatch is described before it is thrown; the
  // line and column come from `place`, which turns a markup position into them.
  using place_function = std::function<void(const char* markup, mismatched_edge& edge)>;
  void describe_mismatch_in(mismatched_edge* edge, place_function place) {
    mismatch = edge;
    place_of = std::move(place);
  }

  void use(View& other) noexcept { view = &other; }
  // The views used will not outlive the loader's vertex table: ids are copied.
  void copy_vertex_ids() noexcept { vertices.copy_ids(); }
  // Room for this many vertices before the table grows.
  void expect_vertices(std::size_t count) { vertices.make_room(count); }
  // The keyed hashes of the ids the next read_vertex or read_edge registers
  // (a node's id; an edge's source, then its target), computed ahead by the
  // thread that parsed the element; null: hashed when registered.
  void hint_hashes(const std::uint64_t* hashes) noexcept { hash_hints = hashes; }
  void prefetch_vertex(std::uint64_t hash) const noexcept { vertices.prefetch(hash); }
  // Vertices first met in edges get no default properties (a read of some
  // edges only, whose vertices are not delivered).
  void drop_vertex_defaults() noexcept { node_defaults.clear(); }
  // A key element of the graphml element, in document order; then, once all
  // are read, finish_keys() applies the selection and assigns graph defaults.
  void read_key(node key);
  void finish_keys(bool assign_graph_defaults = true);
  // A data element of the first graph read, assigned as a graph property.
  void read_graph_data(node data);
  // A node element of a listed graph; holder: the node element holding that
  // graph (read_nested_graphs), or none.
  void read_vertex(node vertex, node holder);
  // Whether the graph element's edges are directed unless they say otherwise.
  bool directed_by_default(node graph) const;
  void read_edge(node edge, bool directed_by_default);
  void read_hyperedge(node hyperedge);
  // The building progress over `elements` children of the listed graphs.
  void start_building(std::uint64_t elements) {
    if (building.wanted()) building.set_total(2 * elements);  // both passes
  }
  void step_building() { building.step(); }
  void finish_building() { building.finish(); }

private:
  void read_keys(node graphml);
  void collect_graphs(node element, unsigned long graph_index, bool first_graph, std::vector<node>& graphs);
  void collect_nested_graphs(std::vector<node>& graphs, std::vector<node>& holders);
  void read_vertices(node graph, node holder);
  void read_edges(node graph);
  void handle_edge(std::string_view source, std::string_view target, node edge, any& handle,
                   const std::uint64_t* hints);
  const any& register_vertex(std::string_view node_id, const std::uint64_t* hash);
  any vertex_handle_of(std::string_view node_id);
  const key_record& key_of(std::string_view key_id) const;
  std::string_view required(node element, const attribute_path& path) const;
  const std::string& text_of(node element);
  // For read_yed_graphics and a graphics key: delivers the `wanted` properties
  // of the data element through assign(name, value, type), and says so.
  template <class Assign>
  bool deliver_graphics(const key_record& key, node data, yed_property_set wanted, const Assign& assign);

  mutate_graph& graph_builder;
  View* view;
  const unsigned extensions;  // graphml_extension bits the caller asked for
  const property_selection& selection;
  // What data naming an undeclared key is delivered as: an empty name and type.
  key_record undeclared;
  std::map<std::string, key_record, std::less<>> keys;
  // The same keys in a list scanned by data lookups while it is short, which
  // beats the map's string compares for the few keys documents declare.
  struct listed_key {
    std::string_view id;
    const key_record* record;
  };
  std::vector<listed_key> short_key_list;
  vertex_table vertices;
  // The node and edge defaults in key-id order, pointing into `keys`.
  std::vector<const key_record*> node_defaults;
  std::vector<const key_record*> edge_defaults;
  // Texts handed to the caller, reused so that a call costs no allocation.
  std::string value_text;
  // The yEd properties delivered per domain: none the file declares itself.
  yed_property_set node_graphics = 0;
  yed_property_set edge_graphics = 0;
  yed_graphics graphics_values;
  std::string id_text;
  any edge_handle;
  const std::uint64_t* hash_hints = nullptr;
  progress_detail::phase_progress building{graph_read_phase::building,
                                             progress_detail::records_per_report};
  mismatched_edge* mismatch = nullptr;
  place_function place_of;
  std::uint64_t edges_taken = 0;
};

}  // namespace vorlix::graphml_detail

#endif
