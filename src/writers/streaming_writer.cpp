// The element buffer behind the streaming writers: the pending vertex or edge
// collects its values by column and is handed to the format when the next
// element (or finish) comes. Reused between elements, so a stream of elements
// of bounded size allocates nothing once its buffers have grown.
#include "writers/streaming_writer.hpp"

#include <stdexcept>

namespace vorlix {

namespace {

// What create_named_vertex hands out: edges name their ends by the id.
struct streamed_vertex {
  // Counts from 0 in creation order; check_pending compares it with current.number to tell whether
  // the handle still means the buffered element.
  std::uint64_t number;
  std::string id;
};

struct streamed_edge {
  std::uint64_t number;
};

// The zero byte keeps name and type apart, so "ab" with "c" and "a" with "bc" give different keys.
// The result is the caller's own buffer, overwritten by the next call with it.
const std::string& lookup_key_of(std::string& key, std::string_view name, std::string_view type) {
  key.assign(name);
  key += '\0';
  key += type;
  return key;
}

// A repeated declaration keeps its own column number, but a lookup by name and type reaches the
// first one only.
void fill_lookup(const std::vector<declared_property>& columns,
                 std::unordered_map<std::string, std::size_t>& lookup) {
  std::string key;
  // The first of two equal declarations wins, as GraphML keys sharing a column.
  for (std::size_t column = 0; column < columns.size(); ++column)
    lookup.emplace(lookup_key_of(key, columns[column].name, columns[column].type), column);
}

[[noreturn]] void misuse(const std::string& what) {
  throw std::logic_error("streaming writer: " + what);
}

}  // namespace

// A column number is the position among the declarations of one domain, in the order given: vertex
// a, edge w, vertex b makes a and b node columns 0 and 1, and w edge column 0. Declarations for
// other domains are passed over.
streaming_writer::streaming_writer(bool directed, const std::vector<declared_property>& properties)
    : is_directed(directed) {
  for (const declared_property& property : properties) {
    if (property.domain == property_domain::vertex) nodes.push_back(property);
    if (property.domain == property_domain::edge) edges.push_back(property);
  }
  for (const declared_property& column : nodes) node_classes.push_back(write_detail::class_of_type(column.type));
  for (const declared_property& column : edges) edge_classes.push_back(write_detail::class_of_type(column.type));
  fill_lookup(nodes, node_lookup);
  fill_lookup(edges, edge_lookup);
}

streaming_writer::~streaming_writer() = default;

bool streaming_writer::graph_is_directed() const { return is_directed; }

// Named vertices count too: after a single create_named_vertex call, the vertex made here is
// called "1".
any streaming_writer::create_vertex() { return create_named_vertex(std::to_string(vertices_created)); }

any streaming_writer::create_named_vertex(const std::string& node_id) {
  begin_node(node_id);
  return any(streamed_vertex{current.number, node_id});
}

// The ends are taken from the handles by id, so they may be vertices written long ago. The flag
// returned is true for parallel edges as well, since nothing here compares edges.
std::pair<any, bool> streaming_writer::create_edge(any source, any target) {
  const streamed_vertex* from = any_cast<streamed_vertex>(&source);
  const streamed_vertex* to = any_cast<streamed_vertex>(&target);
  if (from == nullptr || to == nullptr) misuse("an edge end is not a vertex of this writer");
  begin_edge(from->id, to->id);
  return {any(streamed_edge{current.number}), true};
}

// Values for the graph itself are accepted and dropped; no element buffer exists for them.
void streaming_writer::assign_graph_property(const std::string&, const std::string&,
                                             const std::string&) {}

void streaming_writer::assign_vertex_property(const std::string& name, any vertex,
                                              const std::string& value,
                                              const std::string& value_type) {
  // Checked before the column is looked up, so a late property is reported as late even when it
  // was also never declared.
  check_pending(pending_kind::node, vertex);
  set_node_value(column_of(property_domain::vertex, name, value_type), value);
}

void streaming_writer::assign_edge_property(const std::string& name, any edge,
                                            const std::string& value,
                                            const std::string& value_type) {
  check_pending(pending_kind::edge, edge);
  set_edge_value(column_of(property_domain::edge, name, value_type), value);
}

void streaming_writer::assign_edge_id(any edge, const std::string& edge_id) {
  check_pending(pending_kind::edge, edge);
  set_edge_id(edge_id);
}

void streaming_writer::begin_node(std::string_view id) {
  // Has to come before current is touched: it writes out the previous element, which still lives
  // in the same buffer.
  start(pending_kind::node, nodes.size());
  current.id.assign(id);
  current.number = vertices_created++;
}

void streaming_writer::set_node_value(std::size_t column, std::string_view value) {
  if (pending != pending_kind::node || column >= nodes.size()) misuse("no node column " + std::to_string(column));
  // A second value for the same column replaces the first.
  current.values[column].assign(value);
  current.present[column] = true;
}

void streaming_writer::begin_edge(std::string_view source, std::string_view target) {
  start(pending_kind::edge, edges.size());
  // Nodes and edges share current, so without this an edge given no id would carry the id of the
  // element before it.
  current.id.clear();
  current.source.assign(source);
  current.target.assign(target);
  current.number = edges_created++;
}

void streaming_writer::set_edge_id(std::string_view id) {
  if (pending != pending_kind::edge) misuse("an edge id without an edge");
  current.id.assign(id);
}

void streaming_writer::set_edge_value(std::size_t column, std::string_view value) {
  if (pending != pending_kind::edge || column >= edges.size()) misuse("no edge column " + std::to_string(column));
  current.values[column].assign(value);
  current.present[column] = true;
}

// Writes the last pending element, then the format's ending. The flag is set before write_end, so
// even if that throws, a second finish is refused.
void streaming_writer::finish() {
  if (finished) misuse("finished twice");
  flush();
  finished = true;
  write_end();
}

void streaming_writer::flush() {
  if (pending == pending_kind::node) write_node(current);
  if (pending == pending_kind::edge) write_edge(current);
  pending = pending_kind::none;
}

void streaming_writer::start(pending_kind kind, std::size_t columns) {
  if (finished) misuse("an element after finish()");
  flush();
  pending = kind;
  // Text from earlier elements may remain in values; the cleared present flags mark it as unset,
  // so a format must test present before it reads a value.
  current.values.resize(columns);
  current.present.assign(columns, false);
}

// The type is part of the match: a name declared with one type is not found under another.
std::size_t streaming_writer::column_of(property_domain domain, const std::string& name,
                                        const std::string& type) {
  const auto& lookup = domain == property_domain::vertex ? node_lookup : edge_lookup;
  const auto found = lookup.find(lookup_key_of(lookup_key, name, type));
  if (found == lookup.end())
    misuse(std::string(domain == property_domain::vertex ? "node" : "edge") + " property '" + name +
           "' of type '" + type + "' was not declared");
  return found->second;
}

// A property for an element already written (a node element repeated later in
// the document, say) cannot be added: the writer does not go back.
void streaming_writer::check_pending(pending_kind kind, const any& handle) const {
  if (kind == pending_kind::node) {
    const streamed_vertex* vertex = any_cast<streamed_vertex>(&handle);
    if (vertex == nullptr) misuse("not a node of this writer");
    // The kind is compared as well because nodes and edges are numbered separately: node 0 and
    // edge 0 both exist.
    if (pending != kind || current.number != vertex->number)
      misuse("a property of node '" + vertex->id + "' after the next element began");
    return;
  }
  const streamed_edge* edge = any_cast<streamed_edge>(&handle);
  if (edge == nullptr) misuse("not an edge of this writer");
  if (pending != kind || current.number != edge->number)
    misuse("a property of edge " + std::to_string(edge->number) + " (from 0) after the next element began");
}

namespace write_detail {

// Lists all vertex keys, then all edge keys, each in key order, so the constructor gives every
// column the index it has in the graph. One refused value turns its whole column into "string",
// even if all others convert; a column without values keeps its type.
std::vector<declared_property> declared_properties(const simple_graph& graph) {
  std::vector<declared_property> declared;
  std::string scratch;
  for (const property_domain domain : {property_domain::vertex, property_domain::edge}) {
    const std::vector<property_key>& keys = graph.keys(domain);
    std::vector<bool> converts(keys.size(), true);
    // Once a column has failed, its remaining values are not converted again.
    const auto check = [&](const property_list& properties) {
      for (const property_ref property : properties)
        if (converts[property.column] &&
            typed_text(class_of_type(property.type()), property.value, scratch) == typed_outcome::refused)
          converts[property.column] = false;
    };
    if (domain == property_domain::vertex)
      for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) check(graph.vertex_properties(vertex));
    else
      for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) check(graph.edge_properties(edge));
    for (std::size_t column = 0; column < keys.size(); ++column)
      declared.push_back({domain, keys[column].name, converts[column] ? keys[column].type : "string"});
  }
  return declared;
}

// Passes graph column numbers straight through, so the writer must have been built from
// declared_properties of the same graph. It also finishes the writer, so the caller must not.
void stream_graph(const simple_graph& graph, streaming_writer& writer) {
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    writer.begin_node(graph.vertex_name(vertex));
    for (const property_ref property : graph.vertex_properties(vertex))
      writer.set_node_value(property.column, property.value);
  }
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    writer.begin_edge(graph.vertex_name(graph.edge_source(edge)),
                      graph.vertex_name(graph.edge_target(edge)));
    // Called for edges without an id too; an empty one leaves the id as begin_edge cleared it.
    writer.set_edge_id(graph.edge_id(edge));
    for (const property_ref property : graph.edge_properties(edge))
      writer.set_edge_value(property.column, property.value);
  }
  writer.finish();
}

}  // namespace write_detail

}  // namespace vorlix
