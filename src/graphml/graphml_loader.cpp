// GraphML document → caller's graph. Every call into the caller happens in the
// order the document and the key ids (byte order) dictate; nothing is cached
// between reads, and what was built before an error stays built. The loader is
// written once over a document view; read_graphml uses the record view.
#include "graphml/graphml_loader.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "property_tree/detail/missing_node.hpp"
#include "property_tree/detail/read_tree.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

namespace vorlix {

// Turns the elements of a GraphML document into calls on a mutate_graph. A stream is parsed into a
// graphml_document, wrapped in a view, and walked by a view_loader; a property tree goes through
// the same loader with another view. Key records come first and must be finished before any data
// element is looked up, because the lookup list, the default lists and the selection flags are
// built from them. The vertex table then carries the state between passes: it maps node ids to the
// caller's handles, so edges, hyperedges and nested graphs find the vertices made earlier. Errors
// leave as exceptions that carry a location.
mutate_graph::~mutate_graph() = default;

void read_graphml(std::istream& in, mutate_graph& graph, unsigned long graph_index) {
  graphml_detail::graphml_loader(graph).run(in, graph_index);
}

}  // namespace vorlix

namespace vorlix::graphml_detail {

namespace {

// Stands in the throw locations raised below where __FILE__ might be expected; the line in them is
// still this source's own.
const char* const loader_file = "libs/graph/src/graphml";
// Texts directly inside these stay as written for keep_data_whitespace.
const char* const data_element = "data";

// The names the loader looks up, built once.
struct graphml_names {
  // Serves only the error thrown when the element is missing; the search itself compares child
  // names directly.
  property_tree::string_path graphml{"graphml", '/'};
  attribute_path id{"id"};
  attribute_path for_domain{"for"};
  attribute_path attr_name{"attr.name"};
  attribute_path attr_type{"attr.type"};
  attribute_path yfiles_type{"yfiles.type"};
  attribute_path key{"key"};
  attribute_path edgedefault{"edgedefault"};
  attribute_path source{"source"};
  attribute_path target{"target"};
  attribute_path directed{"directed"};
  attribute_path sourceport{"sourceport"};
  attribute_path targetport{"targetport"};
  attribute_path endpoint_node{"node"};
  attribute_path endpoint_port{"port"};
};

// The static is built on the first call, once even with several threads, and its reference stays
// good for the rest of the run.
const graphml_names& names() {
  static const graphml_names instance;
  return instance;
}

struct domain_name {
  std::string_view text;
  attribute_domain domain;
};
// The texts a key's for attribute may hold. They are compared exactly, so "Node" matches nothing
// and read_key throws.
constexpr domain_name domain_names[] = {
    {"graph", domain_graph},         {"node", domain_node}, {"edge", domain_edge},
    {"hyperedge", domain_hyperedge}, {"port", domain_port}, {"endpoint", domain_endpoint},
    {"all", domain_all},             {"graphml", domain_graphml}};

// Up to this many keys are looked up in a list rather than in the map.
constexpr std::size_t longest_key_list = 32;

// The elements the vertex and edge passes walk, for the building progress.
template <class View>
std::uint64_t child_count(const View& view, const std::vector<typename View::node>& graphs) {
  // Counts children of whatever name, since both passes step once per child. A graph with 3 nodes,
  // 2 edges and 1 data element gives 6, and load() sets the total to 12.
  std::uint64_t count = 0;
  for (const auto graph : graphs)
    for ([[maybe_unused]] const auto child : view.children(graph)) ++count;
  return count;
}

// The earliest child element named "graphml" of the document, as get_child
// finds it, with get_child's error when there is none.
template <class View>
typename View::node graphml_element(const View& view) {
  // Looks at direct children of the root only. Nothing is returned after the loop, so the helper
  // called there must throw.
  for (const auto child : view.children(view.root()))
    if (child.name == "graphml") return child.content;
  property_tree::detail::throw_no_such_node(names().graphml);
}

// The first graphml element and its first graph decide alone; later ones are not consulted. The
// result is empty when the element, the graph or the attribute is missing, and false for a text
// other than "directed", an empty one included.
template <class View>
std::optional<bool> first_graph_directed(const View& view) {
  for (const auto top : view.children(view.root())) {
    if (top.name != "graphml") continue;
    for (const auto child : view.children(top.content)) {
      if (child.name != "graph") continue;
      const std::optional<std::string_view> edgedefault = view.attribute(child.content, names().edgedefault);
      if (!edgedefault) return std::nullopt;
      return *edgedefault == "directed";
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// No selection accepts every name, while a selection holding an empty list accepts none. Names
// must match exactly.
bool is_selected(const property_selection& selection, std::string_view name) {
  return !selection || std::find(selection->begin(), selection->end(), name) != selection->end();
}

int graphml_xml_flags() noexcept {
  return property_tree::xml_parser::xml_skip_comments | property_tree::xml_parser::xml_collapse_whitespace;
}

graphml_document::graphml_document(std::istream& in, unsigned extensions, const std::string& file_name) {
  // A null name means that no element is exempt, so data texts then have their whitespace
  // collapsed like the others.
  xml.read(in, graphml_xml_flags(), file_name, (extensions & keep_data_whitespace) ? data_element : nullptr);
}

// Asks the builder at each load, so one document can serve builders with different extensions.
// Whitespace handling was settled at parsing and cannot change here.
void graphml_document::load(mutate_graph& builder, unsigned long graph_index) const {
  load(builder, graph_index, builder.graphml_extensions());
}

void graphml_document::load(mutate_graph& builder, unsigned long graph_index, unsigned extensions,
                            const property_selection& selection, mismatched_edge* mismatch) const {
  // View and loader are local to the call, so a repeated load starts with no keys and no vertices
  // of its own. The loader keeps a reference to selection, which has to live until load returns.
  record_view view(xml);
  view_loader<record_view> loader(builder, view, extensions, selection);
  // The callback works out line and column from the markup position, and runs only when a mismatch
  // has been met.
  if (mismatch != nullptr)
    loader.describe_mismatch_in(mismatch, [this](const char* markup, mismatched_edge& edge) {
      edge.line = xml.line_of(markup);
      edge.column = xml.column_of(markup);
    });
  loader.load(graph_index);
}

std::optional<bool> graphml_document::first_graph_directed() const {
  return graphml_detail::first_graph_directed(record_view(xml));
}

// Numbers the graphs as collect_graphs does: direct graph children of the first graphml element,
// from 0. For index 1 the first graph compares 1 with 0 and moves the counter to 1, then the
// second matches. An index past the last graph gives an empty string.
std::string graphml_document::graph_id(unsigned long graph_index) const {
  const record_view view(xml);
  for (const auto top : view.children(view.root())) {
    if (top.name != "graphml") continue;
    unsigned long counter = 0;
    for (const auto child : view.children(top.content)) {
      if (child.name != "graph") continue;
      if (graph_index == all_graphs || graph_index == counter++)
        return std::string(view.attribute(child.content, names().id).value_or(std::string_view()));
    }
    return {};
  }
  return {};
}

void graphml_loader::run(std::istream& in, unsigned long graph_index) {
  // Read once, so that parsing and loading work from the same bits.
  const unsigned extensions = graph_builder.graphml_extensions();
  graphml_document(in, extensions).load(graph_builder, graph_index, extensions);
}

void graphml_loader::load(const property_tree::tree_node& document, unsigned long graph_index) {
  tree_view view(document);
  // The defaulted selection is a temporary that the loader refers to. It lives until the end of
  // this statement, so building the loader and loading must stay in one expression.
  view_loader<tree_view>(graph_builder, view, graph_builder.graphml_extensions()).load(graph_index);
}

template <class View>
void view_loader<View>::load(unsigned long graph_index) {
  const node graphml = graphml_element(*view);
  read_keys(graphml);
  // Must precede collect_graphs, which already delivers the first graph's data and looks up keys
  // for it.
  finish_keys();

  std::vector<node> graphs;
  collect_graphs(graphml, graph_index, true, graphs);
  // The node element holding each listed graph, none for the selected ones.
  std::vector<node> holders(graphs.size(), node());
  // Appends to both lists in step, so that holders[i] still belongs to graphs[i] in the vertex
  // loop.
  if (extensions & read_nested_graphs) collect_nested_graphs(graphs, holders);
  if (building.wanted()) building.set_total(2 * child_count(*view, graphs));  // both passes
  for (std::size_t i = 0; i < graphs.size(); ++i) read_vertices(graphs[i], holders[i]);
  // Starts after the vertices of all listed graphs, so an edge may name a node declared later or
  // in another graph. An id that no listed graph declares gets its vertex when the edge is read.
  for (const node graph : graphs) read_edges(graph);
  building.finish();
  // A third walk, outside the progress total, which covers the vertex and edge passes.
  if (extensions & read_hyperedges) {
    for (const node graph : graphs) {
      for (const auto child : view->children(graph))
        if (child.name == "hyperedge") read_hyperedge(child.content);
    }
  }
}

// Meant to run once, after the last key: it appends to the lists, so a second run would deliver
// defaults twice, and a key read afterwards would be absent from the short list.
template <class View>
void view_loader<View>::finish_keys(bool assign_graph_defaults) {
  if (selection) {
    for (auto& entry : keys) entry.second.selected = is_selected(selection, entry.second.name);
    // The undeclared record has an empty name, so under a selection its data is delivered only if
    // the selection lists an empty name.
    undeclared.selected = is_selected(selection, undeclared.name);
  }
  // The bound has to match the one in key_of. With 32 keys the list is filled and searched; with
  // 33 it stays empty and the map is used. The listed ids are views of the map's own keys.
  if (keys.size() <= longest_key_list)
    for (const auto& [id, key] : keys) short_key_list.push_back({id, &key});
  if (extensions & read_yed_graphics) {
    // Each property has bit p in the two masks. A declared key of the same name takes the property
    // away for its domain: a selected property 2 with such a key for "node" leaves bit value 4 out
    // of node_graphics but sets it in edge_graphics.
    for (std::size_t p = 0; p < yed_property_count; ++p) {
      const std::string& name = yed_property_names[p].name;
      bool for_nodes = is_selected(selection, name);
      bool for_edges = for_nodes;
      for (const auto& entry : keys) {
        if (entry.second.name != name) continue;
        const attribute_domain domain = entry.second.domain;
        if (domain == domain_node || domain == domain_all) for_nodes = false;
        if (domain == domain_edge || domain == domain_all) for_edges = false;
      }
      if (for_nodes) node_graphics |= 1u << p;
      if (for_edges) edge_graphics |= 1u << p;
    }
  }

  // Defaults in key-id order, per domain, resolved once: map entries never move.
  for (const auto& entry : keys) {
    const key_record& key = entry.second;
    // An empty default element still counts, since the optional then holds an empty string, and
    // that is what gets assigned.
    if (!key.default_text || !key.selected) continue;
    // Defaults are handed out for graph, node and edge keys. For the other domains, domain_all
    // included, the text stays in the record unused.
    switch (key.domain) {
      case domain_graph:
        // Assigned at once, so the caller sees the default before any value from the first graph's
        // data elements.
        if (assign_graph_defaults) graph_builder.assign_graph_property(key.name, *key.default_text, key.type);
        break;
      case domain_node: node_defaults.push_back(&key); break;
      case domain_edge: edge_defaults.push_back(&key); break;
      default: break;
    }
  }
}

// Walks the growing list: each graph child of a listed graph's node joins it,
// followed by the graphs nested directly in that one, all held by that node.
template <class View>
void view_loader<View>::collect_nested_graphs(std::vector<node>& graphs, std::vector<node>& holders) {
  // Goes by index and rereads the size, because the body appends to the vector: graphs found
  // inside nodes are scanned in their turn, to whatever depth they nest.
  for (std::size_t i = 0; i < graphs.size(); ++i) {
    // A copy, since push_back below may move the vector's elements.
    const node graph = graphs[i];
    for (const auto vertex : view->children(graph)) {
      if (vertex.name != "node") continue;
      for (const auto nested : view->children(vertex.content)) {
        if (nested.name != "graph") continue;
        graphs.push_back(nested.content);
        // Passing false keeps the data elements of nested graphs from being assigned as graph
        // properties.
        collect_graphs(nested.content, all_graphs, false, graphs);
        // Gives the node to all entries just added. If the list had 2 graphs, and the node's graph
        // holds one more directly, the size goes to 4 and holders 2 and 3 both name this node.
        holders.resize(graphs.size(), vertex.content);
      }
    }
  }
}

template <class View>
void view_loader<View>::read_keys(node graphml) {
  for (const auto child : view->children(graphml))
    if (child.name == "key") read_key(child.content);
}

template <class View>
void view_loader<View>::read_key(node key) {
  const graphml_names& n = names();
  attribute_domain domain = domain_all;
  // A key without a for attribute applies to everything, as GraphML defines.
  if (const std::optional<std::string_view> text = view->attribute(key, n.for_domain)) {
    // An unknown text throws before the key gets a record.
    const domain_name* known = std::find_if(std::begin(domain_names), std::end(domain_names),
                                            [&](const domain_name& d) { return d.text == *text; });
    if (known == std::end(domain_names))
      throw_with_location(parse_error("Attribute for is not valid: " + std::string(*text)),
                          throw_location{loader_file, "run", __LINE__, 0});
    domain = known->domain;
  }
  // A key without an id is filed under the empty id. A repeated id reaches the same record again,
  // and its domain, name, type and graphics kind replace the earlier ones.
  key_record& record = keys[std::string(view->attribute(key, n.id).value_or(std::string_view()))];
  record.domain = domain;
  record.name = view->attribute(key, n.attr_name).value_or(std::string_view());
  record.type = view->attribute(key, n.attr_type).value_or(std::string_view());
  record.graphics = yed_graphics_kind_of(view->attribute(key, n.yfiles_type).value_or(std::string_view()));
  // The earliest default element; a later key of the same id keeps an
  // earlier default unless it has its own.
  for (const auto d : view->children(key)) {
    if (d.name != "default") continue;
    record.default_text = std::string(view->text(d.content));
    break;
  }
}

template <class View>
void view_loader<View>::collect_graphs(node element, unsigned long graph_index, bool first_graph,
                                       std::vector<node>& graphs) {
  // Counts the graph children of this element only. With all_graphs, a graph A holding A1,
  // followed by B, is listed as A, A1, B, because each match brings in its nested graphs before
  // the next sibling.
  unsigned long counter = 0;
  for (const auto child : view->children(element)) {
    if (child.name != "graph") continue;
    if (graph_index == all_graphs || graph_index == counter) {
      graphs.push_back(child.content);
      // Only the first graph matched delivers its data elements; the flag is cleared below.
      if (first_graph) {
        for (const auto data : view->children(child.content))
          if (data.name == "data") read_graph_data(data.content);
      }
      collect_graphs(child.content, all_graphs, false, graphs);
      first_graph = false;
      // An index beyond the last graph never gets here: the list stays empty and the load ends
      // without vertices or edges.
      if (graph_index != all_graphs) return;
    }
    ++counter;
  }
}

template <class View>
void view_loader<View>::read_graph_data(node data) {
  // The key attribute is demanded before the selection is looked at, so its absence throws even in
  // a selective read.
  const key_record& key = key_of(required(data, names().key));
  if (!key.selected) return;
  graph_builder.assign_graph_property(key.name, text_of(data), key.type);
}

template <class View>
void view_loader<View>::read_vertices(node graph, node holder) {
  for (const auto child : view->children(graph)) {
    // Steps for each child, not just nodes, to agree with child_count.
    building.step();
    if (child.name == "node") read_vertex(child.content, holder);
  }
}

// The holder, read before this graph in list order, has its vertex already.
template <class View>
void view_loader<View>::read_vertex(node element, node holder) {
  // Takes the hint and clears it, so it serves this element alone; left in place, it would pair
  // the next id with a foreign hash.
  const std::uint64_t* const hint = std::exchange(hash_hints, nullptr);
  // A node id met before yields its existing vertex, and this element's data is assigned to that
  // one. The reference points into the table and holds because nothing below registers another
  // vertex.
  const any& vertex = register_vertex(required(element, names().id), hint);
  if (holder != node())
    graph_builder.assign_vertex_parent(vertex, vertex_handle_of(required(holder, names().id)));
  for (const auto data : view->children(element)) {
    if (data.name != "data") continue;
    const key_record& key = key_of(required(data.content, names().key));
    // Tested before key.selected, because graphics data is filtered property by property through
    // the mask and not by the name of its key.
    if (deliver_graphics(key, data.content, node_graphics, [&](const std::string& name, const std::string& value,
                                                                const std::string& type) {
          graph_builder.assign_vertex_property(name, vertex, value, type);
        }))
      continue;
    if (!key.selected) continue;
    graph_builder.assign_vertex_property(key.name, vertex, text_of(data.content), key.type);
  }
}

template <class View>
void view_loader<View>::read_edges(node graph) {
  // Read before the loop, so a graph without edgedefault throws even if it has no edges.
  const bool by_default = directed_by_default(graph);
  for (const auto child : view->children(graph)) {
    building.step();
    if (child.name == "edge") read_edge(child.content, by_default);
  }
}

template <class View>
bool view_loader<View>::directed_by_default(node graph) const {
  // Any text other than "directed" counts as undirected.
  return required(graph, names().edgedefault) == "directed";
}

template <class View>
void view_loader<View>::read_edge(node edge, bool directed_by_default) {
  const std::uint64_t* const hints = std::exchange(hash_hints, nullptr);
  const graphml_names& n = names();
  const std::string_view source = required(edge, n.source);
  const std::string_view target = required(edge, n.target);
  const std::optional<std::string_view> directed_attribute = view->attribute(edge, n.directed);
  // An empty attribute counts as absent and takes the graph's default. Otherwise only "true" means
  // directed: "1" and "false" both give undirected, whatever the default says.
  const bool directed = !directed_attribute || directed_attribute->empty() ? directed_by_default
                                                                           : *directed_attribute == "true";
  // Checked before either end is registered, so a mismatched edge creates no vertices.
  if (graph_builder.graph_is_directed() != directed) {
    const throw_location where{loader_file, "run", __LINE__, 0};
    if (mismatch != nullptr) {
      // This edge is not counted yet, and the count runs on across graphs: a mismatch at the third
      // edge reports 2.
      mismatch->ordinal = edges_taken;
      mismatch->id = view->attribute(edge, n.id).value_or(std::string_view());
      mismatch->source = source;
      mismatch->target = target;
      mismatch->directed = directed;
      // Without a markup position the line and column are left as the caller set them.
      if (const char* markup = view->markup_of(edge)) place_of(markup, *mismatch);
    }
    // The error names the edge's kind, not the graph's: a directed edge offered to an undirected
    // graph raises directed_graph_error.
    if (directed) throw_with_location(directed_graph_error(), where);
    throw_with_location(undirected_graph_error(), where);
  }
  ++edges_taken;
  // Sets the member handle and assigns the edge's id, ports and defaults, so the edge's own data
  // values reach the caller after the defaults.
  handle_edge(source, target, edge, edge_handle, hints);
  for (const auto data : view->children(edge)) {
    if (data.name != "data") continue;
    const key_record& key = key_of(required(data.content, n.key));
    if (deliver_graphics(key, data.content, edge_graphics, [&](const std::string& name, const std::string& value,
                                                                const std::string& type) {
          graph_builder.assign_edge_property(name, edge_handle, value, type);
        }))
      continue;
    if (!key.selected) continue;
    graph_builder.assign_edge_property(key.name, edge_handle, text_of(data.content), key.type);
  }
}

template <class View>
void view_loader<View>::handle_edge(std::string_view source, std::string_view target, node edge,
                                    any& handle, const std::uint64_t* hints) {
  const graphml_names& n = names();
  // Without this room, registering the target could grow the table and leave source_vertex
  // dangling.
  vertices.make_room(2);  // both ends' handles stay where they are
  const any& source_vertex = register_vertex(source, hints);
  // The second hash belongs to the target. For a self-loop this call finds the vertex the line
  // above entered, and both references name the same handle.
  const any& target_vertex = register_vertex(target, hints ? hints + 1 : nullptr);
  std::pair<any, bool> created = graph_builder.create_edge(source_vertex, target_vertex);
  // A refusal by the caller ends the load; vertices made for the two ends remain.
  if (!created.second)
    throw_with_location(bad_parallel_edge(std::string(source), std::string(target)),
                        throw_location{loader_file, "handle_edge", __LINE__, 0});
  handle = std::move(created.first);
  // An id that is present but empty is still passed on; only a missing one skips the call.
  if (const std::optional<std::string_view> id = view->attribute(edge, n.id))
    graph_builder.assign_edge_id(handle, id_text.assign(*id));
  if (extensions & read_ports) {
    const std::optional<std::string_view> source_port = view->attribute(edge, n.sourceport);
    const std::optional<std::string_view> target_port = view->attribute(edge, n.targetport);
    // One port is enough for the call, with the missing one given as an empty string.
    if (source_port || target_port)
      graph_builder.assign_edge_ports(handle, std::string(source_port.value_or(std::string_view())),
                                      std::string(target_port.value_or(std::string_view())));
  }
  for (const key_record* d : edge_defaults)
    graph_builder.assign_edge_property(d->name, handle, *d->default_text, d->type);
}

// Every endpoint's node is created on the spot, like an edge's ends.
template <class View>
void view_loader<View>::read_hyperedge(node hyperedge) {
  std::vector<std::pair<any, std::string>> ends;
  for (const auto child : view->children(hyperedge)) {
    if (child.name != "endpoint") continue;
    const any& vertex = register_vertex(required(child.content, names().endpoint_node), nullptr);
    // The handle is copied at once, because registering the next endpoint may move the table's
    // entries.
    ends.emplace_back(vertex, std::string(view->attribute(child.content, names().endpoint_port)
                                              .value_or(std::string_view())));
  }
  // Called even when no endpoint was found, with an empty list.
  graph_builder.create_hyperedge(ends);
}

template <class View>
const any& view_loader<View>::register_vertex(std::string_view node_id, const std::uint64_t* hash) {
  // Comes before the lookup, since the place found is handed to insert and growth in between would
  // make it stale.
  vertices.make_room(1);
  const vertex_table::place where = hash ? vertices.find(node_id, *hash) : vertices.find(node_id);
  if (where.handle != nullptr) return *where.handle;
  // Entered only once the caller made the vertex: an exception leaves no entry.
  any& handle = vertices.insert(where, node_id, graph_builder.create_named_vertex(id_text.assign(node_id)));
  // Reached only for a new vertex, so defaults are assigned once per id and ahead of the node's
  // own data.
  for (const key_record* d : node_defaults) graph_builder.assign_vertex_property(d->name, handle, *d->default_text, d->type);
  return handle;
}

template <class View>
any view_loader<View>::vertex_handle_of(std::string_view node_id) {
  // Looks up without creating. Where asserts are disabled, an unknown id gives an empty handle.
  const vertex_table::place found = vertices.find(node_id);
  assert(found.handle != nullptr && "every vertex is registered before use");
  if (found.handle == nullptr) return any();
  return *found.handle;
}

template <class View>
const key_record& view_loader<View>::key_of(std::string_view key_id) const {
  if (keys.size() <= longest_key_list) {
    for (const listed_key& key : short_key_list)
      if (is_named(key.id.data(), key.id.size(), key_id)) return *key.record;
    // The list holds all keys when it is in use, so the map need not be asked as well.
    return undeclared;
  }
  // The map's std::less<> compares a string_view with its keys directly, so no string is built for
  // the lookup.
  const auto found = keys.find(key_id);
  return found == keys.end() ? undeclared : found->second;
}

// A required attribute's text, or the tree's error for its path.
template <class View>
std::string_view view_loader<View>::required(node element, const attribute_path& path) const {
  // An attribute with empty text is returned as it is; only an absent one throws.
  if (const std::optional<std::string_view> text = view->attribute(element, path)) return *text;
  property_tree::detail::throw_no_such_node(path.path);
}

template <class View>
const std::string& view_loader<View>::text_of(node element) {
  // Overwrites the one shared buffer, so a returned reference is good only until the next call.
  return value_text.assign(view->text(element));
}

template <class View>
template <class Assign>
bool view_loader<View>::deliver_graphics(const key_record& key, node data, yed_property_set wanted,
                                         const Assign& assign) {
  // False sends the data element on to the ordinary path, where its plain text is delivered;
  // without the extension that happens to graphics keys too.
  if (key.graphics == yed_graphics_kind::none || !(extensions & read_yed_graphics)) return false;
  read_yed_drawing(*view, data, graphics_values);
  // Keeps properties both drawn in the data and wanted for this domain: present bits 6 and wanted
  // bits 3 leave 2, so only property 1 is assigned.
  const yed_property_set delivered = graphics_values.present & wanted;
  for (std::size_t p = 0; p < yed_property_count; ++p)
    if (delivered & (1u << p))
      assign(yed_property_names[p].name, graphics_values.values[p], yed_property_names[p].type);
  // True even when nothing was assigned: the element is used up, and the caller must not deliver
  // its text as well.
  return true;
}

// The member bodies are visible only in this source, so a further view type needs its own line
// here to link.
template class view_loader<record_view>;
template class view_loader<tree_view>;

}  // namespace vorlix::graphml_detail
