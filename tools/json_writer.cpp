// JSON output. A value whose declared GraphML type is numeric and whose text is
// a JSON number is written as a number, a boolean "true"/"false" as a boolean;
// everything else is a string. A property whose name collides with a member of
// the layout ("id", and "parent" when the node has one; "source", "target", and
// "id" and "ports" when the edge has them) gets underscores in front until it
// is unique. Structure appears only where there is some: "parent" on nodes,
// "ports" on links ({"source": END, "target": END}, END being {"location":
// [parts], "angle": text}), and after the links "hyperedges" (each a list of
// {"node", "port"}) and "subgraphs" (each {"name", "graph": its attributes,
// "members": [{"node": NAME} or {"subgraph": NAME}] in delivered order}).
#include "json_writer.hpp"

#include <set>

namespace vorlix::cli {

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  // char may be signed, and a negative value would fail the range tests below, hence the cast.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t code = 0;
  // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only codes past
  // 0x10FFFF. An ASCII byte also ends in the return of 0, so callers must deal with bytes below
  // 0x80 first.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1Fu; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0Fu; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07u; }
  else return 0;
  // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
  // is rejected without reading past it.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82 and then 0x20AC.
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  // Two-byte overlongs are already excluded by the lead. E0 80 80 decodes to 0 and is refused
  // here; ED A0 80 decodes to 0xD800, a surrogate, and is refused below.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

void append_unicode_escape(std::string& out, unsigned value) {
  static const char digits[] = "0123456789abcdef";
  out += "\\u00";
  out += digits[(value >> 4) & 0xF];
  out += digits[value & 0xF];
}

// Follows the JSON grammar, which is narrower than what number parsers usually take: "-0.5e3"
// passes, while "+1", ".5", "1." and "NaN" do not.
bool is_json_number(std::string_view text) {
  std::size_t at = 0;
  const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  if (at < text.size() && text[at] == '-') ++at;
  if (!digit(at)) return false;
  // A leading zero must stand alone: for "007" the scan stops after the first digit, and the final
  // length check fails.
  if (text[at] == '0') ++at;
  else while (digit(at)) ++at;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digit(at)) return false;
    while (digit(at)) ++at;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digit(at)) return false;
    while (digit(at)) ++at;
  }
  return at == text.size();
}

// A number is copied as text and never converted, so "0.10" keeps its digits and long integers
// lose no precision. A double holding "INF" is not a JSON number and falls through to a string.
std::string json_value(const property_ref& property) {
  const std::string& type = property.type();
  const std::string_view value = property.value;
  if ((type == "int" || type == "long" || type == "float" || type == "double") &&
      is_json_number(value))
    return std::string(value);
  if (type == "boolean" && (value == "true" || value == "false")) return std::string(value);
  return json_string(value);
}

std::string unique_member(std::string name, const std::set<std::string>& taken) {
  while (taken.count(name) != 0) name.insert(name.begin(), '_');
  // With "id" and "_id" both taken, "id" becomes "__id".
  return name;
}

// Writes ", NAME: VALUE" for each property; members already written are taken.
void write_members(std::ostream& out, const element_order& order,
                   const property_list& properties, std::set<std::string> taken,
                   const char* separator) {
  // taken is a copy, so names added here don't reach the caller. Each written name joins it, which
  // also keeps the properties apart from each other: on a node, "id" becomes "_id", and a later
  // property really called "_id" becomes "__id".
  for (const property_ref& property : ordered_properties(order, properties)) {
    const std::string name = unique_member(property.name(), taken);
    taken.insert(name);
    out << separator << json_string(name) << ": " << json_value(property);
    separator = ", ";
  }
}

// Looks for two edges with the same ends and stops at the first repeat. Two self-loops on one
// vertex count as well.
bool has_parallel_edges(const simple_graph& graph) {
  std::set<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    auto pair = std::make_pair(graph.edge_source(edge), graph.edge_target(edge));
    // Without direction, 3 to 1 and 1 to 3 are the same pair, so the smaller index goes first; in
    // a directed graph they stay distinct.
    if (!graph.directed() && pair.second < pair.first) std::swap(pair.first, pair.second);
    if (!pairs.insert(pair).second) return true;
  }
  return false;
}

// location_count says how many entries of location are in use; with none the list is []. The angle
// is written as a string even when it looks like a number.
std::string json_port(const edge_port& port) {
  std::string text = "{\"location\": [";
  for (std::size_t part = 0; part < port.location_count; ++part)
    text += (part == 0 ? "" : ", ") + json_string(port.location[part]);
  return text + "], \"angle\": " + json_string(port.angle) + '}';
}

// Expects at least one hyperedge, which write_json checks before calling. The leading comma
// follows the "links" list.
void write_hyperedges(std::ostream& out, const simple_graph& graph, const element_order& order) {
  out << ",\n  \"hyperedges\": [";
  const char* separator = "\n    ";
  for (const std::size_t index : order.hyperedges) {
    out << separator << '[';
    for (std::size_t at = 0; at < graph.hyperedge_size(index); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(index, at);
      out << (at == 0 ? "" : ", ") << "{\"node\": " << json_string(graph.vertex_name(end.vertex))
          << ", \"port\": " << json_string(end.port) << '}';
    }
    out << ']';
    separator = ",\n    ";
  }
  out << "\n  ]";
}

// Like write_hyperedges, called only for a non-empty list. A nested subgraph is given by name
// alone, so there is no recursion.
void write_subgraphs(std::ostream& out, const simple_graph& graph, const element_order& order) {
  out << ",\n  \"subgraphs\": [";
  const char* separator = "\n    ";
  for (const std::size_t index : order.subgraphs) {
    out << separator << "{\"name\": " << json_string(graph.subgraph_name(index))
        << ", \"graph\": {";
    // The attributes sit in an object of their own, so no names are taken at the start and the
    // first needs no separator.
    write_members(out, order, graph.subgraph_properties(index), {}, "");
    out << "}, \"members\": [";
    for (std::size_t at = 0; at < graph.subgraph_member_count(index); ++at) {
      // index refers to the subgraphs or to the vertices depending on is_subgraph, so the flag
      // must be tested before a name is looked up.
      const subgraph_member member = graph.subgraph_member_at(index, at);
      out << (at == 0 ? "" : ", ")
          << (member.is_subgraph ? "{\"subgraph\": " + json_string(graph.subgraph_name(member.index))
                                 : "{\"node\": " + json_string(graph.vertex_name(member.index)))
          << '}';
    }
    out << "]}";
    separator = ",\n    ";
  }
  out << "\n  ]";
}

}  // namespace

// The loop header doesn't advance at; each path through the body must do so, by one byte or by a
// whole sequence.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      const std::size_t length = utf8_length(text, at);
      if (length == 0) {
        append_unicode_escape(out, byte);
        ++at;
      } else {
        out.append(text, at, length);
        at += length;
      }
      continue;
    }
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (byte < 0x20) append_unicode_escape(out, byte);
        else out += static_cast<char>(byte);
    }
    ++at;
  }
  return out + '"';
}

// order decides which elements appear and in what sequence, while graph supplies their contents.
void write_json(std::ostream& out, const simple_graph& graph, const element_order& order) {
  out << "{\n  \"directed\": " << (graph.directed() ? "true" : "false")
      << ",\n  \"multigraph\": " << (has_parallel_edges(graph) ? "true" : "false")
      << ",\n  \"graph\": {";
  write_members(out, order, graph.graph_properties(), {}, "");
  out << "},\n  \"nodes\": [";
  const char* separator = "\n    ";
  for (const std::size_t index : order.vertices) {
    out << separator << "{\"id\": " << json_string(graph.vertex_name(index));
    // taken has to match the members actually written. "parent" is added only when the node has
    // one, so on other nodes a property of that name keeps it.
    std::set<std::string> taken{"id"};
    if (const std::optional<std::size_t> parent = graph.vertex_parent(index)) {
      out << ", \"parent\": " << json_string(graph.vertex_name(*parent));
      taken.insert("parent");
    }
    write_members(out, order, graph.vertex_properties(index), taken, ", ");
    out << '}';
    separator = ",\n    ";
  }
  // An empty list closes on the same line as []; otherwise the bracket goes on a line of its own.
  out << (order.vertices.empty() ? "]" : "\n  ]") << ",\n  \"links\": [";
  separator = "\n    ";
  for (const std::size_t index : order.edges) {
    out << separator << "{\"source\": " << json_string(graph.vertex_name(graph.edge_source(index)))
        << ", \"target\": " << json_string(graph.vertex_name(graph.edge_target(index)));
    std::set<std::string> taken{"source", "target"};
    // An empty id counts as no id: the member is left out and the name stays free for a property.
    if (!graph.edge_id(index).empty()) {
      out << ", \"id\": " << json_string(graph.edge_id(index));
      taken.insert("id");
    }
    if (graph.edge_has_ports(index)) {
      out << ", \"ports\": {\"source\": " << json_port(graph.edge_source_port(index))
          << ", \"target\": " << json_port(graph.edge_target_port(index)) << '}';
      taken.insert("ports");
    }
    write_members(out, order, graph.edge_properties(index), taken, ", ");
    out << '}';
    separator = ",\n    ";
  }
  out << (order.edges.empty() ? "]" : "\n  ]");
  // These test the lists in order, the same ones the two functions walk, so neither is called with
  // nothing to write.
  if (!order.hyperedges.empty()) write_hyperedges(out, graph, order);
  if (!order.subgraphs.empty()) write_subgraphs(out, graph, order);
  out << "\n}\n";
}

}  // namespace vorlix::cli
