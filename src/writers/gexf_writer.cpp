// GEXF 1.3 output, following the published schema (http://gexf.net/1.3): a
// static graph with its default edge type, one attribute per property column
// and class (node, edge) typed from the GraphML attr.type, then the nodes and
// the edges, each value an attvalue. A vertex property "label" is the node's
// label (the node id where it has none), as Gephi shows it; a float or double
// edge property "weight" is the edge's weight. Attribute titles a GEXF reader
// would overwrite with those members or take for itself ("label" on nodes;
// "id", "key", and "weight" when it is the weight, on edges), that repeat or
// that are empty get underscores in front.
// Everything is an attribute value: markup is escaped, tab, LF and CR become
// references, other control bytes (which XML 1.0 cannot hold) U+FFFD, and
// bytes that are not UTF-8 the character of the same number, as the JSON
// writer does.
#include "writers/escaping.hpp"
#include "writers/member_names.hpp"
#include "writers/streaming_writer.hpp"

#include <vorlix/graph/write.hpp>

#include <set>
#include <stdexcept>

namespace vorlix {

using write_detail::typed_outcome;
using write_detail::value_class;

namespace {

const char* const replacement_character = "\xEF\xBF\xBD";

void append_gexf_attribute_text(std::string& out, std::string_view value) {
  for (std::size_t at = 0; at < value.size();) {
    const auto byte = static_cast<unsigned char>(value[at]);
    if (byte >= 0x80) {
      const std::size_t length = write_detail::utf8_sequence_length(value, at);
      if (length == 0) {
        // The byte as the character of its number: two bytes of UTF-8.
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
        ++at;
        continue;
      }
      // U+FFFE and U+FFFF are not XML characters.
      const bool noncharacter = length == 3 && byte == 0xEF &&
                                static_cast<unsigned char>(value[at + 1]) == 0xBF &&
                                static_cast<unsigned char>(value[at + 2]) >= 0xBE;
      if (noncharacter) out += replacement_character;
      else out.append(value, at, length);
      at += length;
      continue;
    }
    switch (byte) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (byte < 0x20) out += replacement_character;
        else out += static_cast<char>(byte);
    }
    ++at;
  }
}

std::string gexf_attribute_text(std::string_view value) {
  std::string out;
  append_gexf_attribute_text(out, value);
  return out;
}

const char* gexf_type(value_class kind) {
  switch (kind) {
    case value_class::integer: return "integer";
    case value_class::long_integer: return "long";
    case value_class::real: return "float";
    case value_class::double_real: return "double";
    case value_class::boolean: return "boolean";
    case value_class::text: break;
  }
  return "string";
}

bool is_real(value_class kind) { return kind == value_class::real || kind == value_class::double_real; }

// The first column of this name (of a real type, when reals_only), or -1.
std::ptrdiff_t first_column_named(const std::vector<declared_property>& columns, const char* name,
                                  bool reals_only) {
  for (std::size_t column = 0; column < columns.size(); ++column)
    if (columns[column].name == name &&
        (!reals_only || is_real(write_detail::class_of_type(columns[column].type))))
      return static_cast<std::ptrdiff_t>(column);
  return -1;
}

[[noreturn]] void refuse(const char* what, const declared_property& declared, const std::string& value) {
  throw std::invalid_argument("GEXF: the " + std::string(what) + " property '" + declared.name +
                              "' is declared " + declared.type + ", but \"" + value + "\" is not one");
}

}  // namespace

gexf_stream_writer::gexf_stream_writer(std::ostream& out, bool directed,
                                       const std::vector<declared_property>& properties,
                                       gexf_version version)
    : streaming_writer(directed, properties), out(out) {
  label_column = first_column_named(node_columns(), "label", false);
  weight_column = first_column_named(edge_columns(), "weight", true);
  const auto list = [](const std::vector<declared_property>& columns, std::ptrdiff_t member,
                       std::set<std::string> taken, std::vector<attribute>& attributes) {
    for (std::size_t column = 0; column < columns.size(); ++column) {
      if (static_cast<std::ptrdiff_t>(column) == member) continue;
      std::string title = write_detail::unique_member_name(columns[column].name, taken);
      taken.insert(title);
      attributes.push_back({column, std::move(title), gexf_type(write_detail::class_of_type(columns[column].type))});
    }
  };
  // An empty title becomes "_", as a column needs a name.
  list(node_columns(), label_column, {"label", ""}, node_attributes);
  // NetworkX's reader passes the edge's data beside its own "key" argument.
  std::set<std::string> edge_members{"id", "key", ""};
  if (weight_column >= 0) edge_members.insert("weight");
  list(edge_columns(), weight_column, edge_members, edge_attributes);

  const bool draft = version == gexf_version::v1_2draft;
  const char* const name_space = draft ? "http://www.gexf.net/1.2draft" : "http://gexf.net/1.3";
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gexf xmlns=\"" << name_space << "\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"" << name_space << ' ' << name_space << "/gexf.xsd\" "
         "version=\"" << (draft ? "1.2" : "1.3") << "\">\n"
         "  <meta>\n    <creator>vorlix-graph</creator>\n  </meta>\n"
         "  <graph defaultedgetype=\""
      << (directed ? "directed" : "undirected") << "\" mode=\"static\">\n";
  const auto declare = [&](const char* attribute_class, const std::vector<attribute>& attributes) {
    if (attributes.empty()) return;
    out << "    <attributes class=\"" << attribute_class << "\" mode=\"static\">\n";
    for (std::size_t at = 0; at < attributes.size(); ++at)
      out << "      <attribute id=\"" << at << "\" title=\"" << gexf_attribute_text(attributes[at].title)
          << "\" type=\"" << attributes[at].type << "\"/>\n";
    out << "    </attributes>\n";
  };
  declare("node", node_attributes);
  declare("edge", edge_attributes);
  out << "    <nodes>\n";
}

gexf_stream_writer::~gexf_stream_writer() = default;

void gexf_stream_writer::write_attvalues(const element& item, bool is_node) {
  const std::vector<attribute>& attributes = is_node ? node_attributes : edge_attributes;
  const char* what = is_node ? "node" : "edge";
  bool open = false;
  for (std::size_t at = 0; at < attributes.size(); ++at) {
    const std::size_t column = attributes[at].column;
    if (!item.present[column]) continue;
    const value_class kind = is_node ? node_class(column) : edge_class(column);
    const typed_outcome outcome = write_detail::typed_text(kind, item.values[column], text);
    if (outcome == typed_outcome::missing) continue;
    if (outcome == typed_outcome::refused)
      refuse(what, is_node ? node_columns()[column] : edge_columns()[column], item.values[column]);
    if (!open) out << ">\n        <attvalues>\n";
    open = true;
    out << "          <attvalue for=\"" << at << "\" value=\"" << escaped(text) << "\"/>\n";
  }
  if (open) out << "        </attvalues>\n      </" << what << ">\n";
  else out << "/>\n";
}

const std::string& gexf_stream_writer::escaped(std::string_view value) {
  escape_buffer.clear();
  append_gexf_attribute_text(escape_buffer, value);
  return escape_buffer;
}

void gexf_stream_writer::write_node(const element& node) {
  if (edges_open) return;  // an edge end without a node element: the edge makes it
  const bool labelled = label_column >= 0 && node.present[static_cast<std::size_t>(label_column)];
  // One escaped text at a time: the buffer is reused.
  out << "      <node id=\"" << escaped(node.id);
  out << "\" label=\"" << escaped(labelled ? node.values[static_cast<std::size_t>(label_column)] : node.id)
      << '"';
  write_attvalues(node, true);
}

void gexf_stream_writer::write_edge(const element& edge) {
  if (!edges_open) out << "    </nodes>\n    <edges>\n";
  edges_open = true;
  out << "      <edge id=\"";
  if (edge.id.empty()) out << edge.number;
  else out << escaped(edge.id);
  out << "\" source=\"" << escaped(edge.source);
  out << "\" target=\"" << escaped(edge.target) << '"';
  if (weight_column >= 0) {
    const auto column = static_cast<std::size_t>(weight_column);
    if (edge.present[column]) {
      const typed_outcome outcome = write_detail::typed_text(edge_class(column), edge.values[column], text);
      if (outcome == typed_outcome::refused) refuse("edge", edge_columns()[column], edge.values[column]);
      if (outcome == typed_outcome::written) out << " weight=\"" << text << '"';
    }
  }
  write_attvalues(edge, false);
}

void gexf_stream_writer::write_end() {
  if (!edges_open) out << "    </nodes>\n    <edges>\n";
  edges_open = true;
  out << "    </edges>\n  </graph>\n</gexf>\n";
}

void write_gexf(std::ostream& out, const simple_graph& graph) {
  gexf_stream_writer writer(out, graph.directed(), write_detail::declared_properties(graph));
  write_detail::stream_graph(graph, writer);
}

}  // namespace vorlix
