// Node and edge tables as RFC 4180 CSV: a header row, then one record per
// element, fields separated by commas and records ended by CRLF. A field is
// quoted when it holds a comma, a quote (doubled inside), CR or LF, or is an
// empty text; a missing value is an empty field without quotes, as database
// loaders (PostgreSQL's COPY ... CSV among them) tell NULL from ''. Header
// names that repeat, are empty, or are the tables' own columns ("id";
// "source", "target" and "id" for edges) get underscores in front. Values of typed
// columns are written as the GEXF writer writes them (trimmed, true/false);
// a value not of its column's type is written as it is: CSV has no types.
#include "writers/member_names.hpp"
#include "writers/streaming_writer.hpp"

#include <vorlix/graph/write.hpp>

#include <set>

namespace vorlix {

using write_detail::typed_outcome;

namespace {

constexpr const char* record_end = "\r\n";

bool needs_quotes(std::string_view field) {
  if (field.empty()) return true;
  for (const char c : field)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

void write_field(std::ostream& out, std::string_view field) {
  if (!needs_quotes(field)) {
    out << field;
    return;
  }
  out << '"';
  std::size_t from = 0;
  for (std::size_t quote = field.find('"'); quote != std::string_view::npos;
       quote = field.find('"', quote + 1)) {
    out << field.substr(from, quote + 1 - from) << '"';
    from = quote + 1;
  }
  out << field.substr(from) << '"';
}

void write_header(std::ostream& out, std::vector<std::string> members,
                  const std::vector<declared_property>& columns) {
  std::set<std::string> taken(members.begin(), members.end());
  taken.insert("");  // a column needs a name: "_"
  for (const declared_property& column : columns) {
    members.push_back(write_detail::unique_member_name(column.name, taken));
    taken.insert(members.back());
  }
  for (std::size_t at = 0; at < members.size(); ++at) {
    if (at != 0) out << ',';
    write_field(out, members[at]);
  }
  out << record_end;
}

}  // namespace

csv_stream_writer::csv_stream_writer(std::ostream& nodes, std::ostream& edges, bool directed,
                                     const std::vector<declared_property>& properties, bool edge_ids)
    : streaming_writer(directed, properties), nodes_out(nodes), edges_out(edges), edge_ids(edge_ids) {
  write_header(nodes_out, {"id"}, node_columns());
  std::vector<std::string> edge_members{"source", "target"};
  if (edge_ids) edge_members.push_back("id");
  write_header(edges_out, edge_members, edge_columns());
}

csv_stream_writer::~csv_stream_writer() = default;

void csv_stream_writer::write_values(std::ostream& out, const element& item, bool is_node) {
  const std::size_t count = is_node ? node_columns().size() : edge_columns().size();
  for (std::size_t column = 0; column < count; ++column) {
    out << ',';
    if (!item.present[column]) continue;
    const typed_outcome outcome = write_detail::typed_text(
        is_node ? node_class(column) : edge_class(column), item.values[column], text);
    if (outcome == typed_outcome::written) write_field(out, text);
    else if (outcome == typed_outcome::refused) write_field(out, item.values[column]);
  }
  out << record_end;
}

void csv_stream_writer::write_node(const element& node) {
  write_field(nodes_out, node.id);
  write_values(nodes_out, node, true);
}

void csv_stream_writer::write_edge(const element& edge) {
  write_field(edges_out, edge.source);
  edges_out << ',';
  write_field(edges_out, edge.target);
  if (edge_ids) {
    edges_out << ',';
    if (!edge.id.empty()) write_field(edges_out, edge.id);
  }
  write_values(edges_out, edge, false);
}

void csv_stream_writer::write_end() {
  nodes_out.flush();
  edges_out.flush();
}

void write_csv(std::ostream& nodes, std::ostream& edges, const simple_graph& graph) {
  bool edge_ids = false;
  for (std::size_t edge = 0; edge < graph.edge_count() && !edge_ids; ++edge)
    edge_ids = !graph.edge_id(edge).empty();
  csv_stream_writer writer(nodes, edges, graph.directed(), write_detail::declared_properties(graph),
                           edge_ids);
  write_detail::stream_graph(graph, writer);
}

}  // namespace vorlix
