// GraphML output. The reader collapses white space in element text, so a value
// whose white space would change is written in CDATA sections; bytes that no
// CDATA section should hold (NUL, CR, other C0 controls) go between sections as
// character references, and "]]>" is split across two sections. A vertex with
// children holds them in a graph inside its node element, as nested GraphML
// graphs do; a cycle of parents is cut where the walk meets it. Edges and
// hyperedges are written in the top graph, ports as sourceport/targetport and
// declared in their node's element. Characters XML 1.0 cannot hold even as
// references are looked for in every text before anything is written, or
// replaced as each text is written when the caller asks for that.
#include "writers/escaping.hpp"
#include "writers/yed_drawing.hpp"

#include <vorlix/graph/write.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vorlix {

using write_detail::graphml_attribute_text;
using write_detail::graphml_element_text;
using write_detail::utf8_sequence_length;

namespace {

constexpr const char* untyped_key_type = "string";
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD

// A character XML 1.0 cannot hold: where it starts and how many bytes it has
// (1 for a byte that is not UTF-8).
struct unwritable {
  std::size_t at;
  std::size_t length;
};

std::optional<unwritable> first_unwritable(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return unwritable{at, 1};
      ++at;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) return unwritable{at, 1};
    // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
    if (length == 3 && byte == 0xEF && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
        static_cast<unsigned char>(text[at + 2]) >= 0xBE)
      return unwritable{at, 3};
    at += length;
  }
  return std::nullopt;
}

// "U+0001, which XML 1.0 cannot hold" or "the byte 0xFF, which is not UTF-8".
std::string describe_unwritable(std::string_view text, const unwritable& found) {
  char shown[64];
  const auto byte = static_cast<unsigned char>(text[found.at]);
  if (found.length == 1 && byte >= 0x80) {
    std::snprintf(shown, sizeof shown, "the byte 0x%02X, which is not UTF-8", static_cast<unsigned>(byte));
    return shown;
  }
  const unsigned code = found.length == 3 ? 0xFFF0u | ((static_cast<unsigned char>(text[found.at + 2]) & 0x3Fu) - 0x30u)
                                          : static_cast<unsigned>(byte);
  std::snprintf(shown, sizeof shown, "U+%04X, which XML 1.0 cannot hold", code);
  return shown;
}

std::string with_replacements(std::string_view text) {
  std::string out;
  while (const std::optional<unwritable> found = first_unwritable(text)) {
    out.append(text.substr(0, found->at));
    out.append(replacement_character);
    text.remove_prefix(found->at + found->length);
  }
  out.append(text);
  return out;
}

// The texts of one write as GraphML takes them.
class text_form {
public:
  explicit text_form(bool replace) : replace(replace) {}
  std::string attribute(std::string_view value) const {
    return graphml_attribute_text(replace ? std::string_view(fixed(value)) : value);
  }
  std::string element(std::string_view value) const {
    return graphml_element_text(replace ? std::string_view(fixed(value)) : value);
  }

private:
  const std::string& fixed(std::string_view value) const { return scratch = with_replacements(value); }
  bool replace;
  mutable std::string scratch;
};

bool is_blank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

void append_reference(std::string& out, unsigned char byte) {
  out += "&#";
  out += std::to_string(static_cast<unsigned>(byte));
  out += ';';
}

// Escapes markup and control bytes; quote is escaped only in attributes.
void append_escaped(std::string& out, std::string_view value, bool in_attribute) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (in_attribute) out += "&quot;"; else out += c;
        break;
      default:
        // Attribute values keep tab, LF and CR only as references; in text the
        // caller has already ruled out every blank but single spaces.
        if (byte < 0x20 || byte == 0x7F) append_reference(out, byte);
        else out += c;
    }
  }
}

// True when the reader's collapsing leaves the text as it is: no blank other
// than single spaces between other bytes.
bool survives_collapsing(std::string_view value) {
  if (value.empty()) return true;
  if (is_blank(static_cast<unsigned char>(value.front())) ||
      is_blank(static_cast<unsigned char>(value.back())))
    return false;
  for (std::size_t at = 0; at < value.size(); ++at) {
    const auto byte = static_cast<unsigned char>(value[at]);
    if (byte == '\t' || byte == '\n' || byte == '\r') return false;
    if (byte == ' ' && at + 1 < value.size() && value[at + 1] == ' ') return false;
  }
  return true;
}

bool outside_cdata(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
}

void append_in_cdata(std::string& out, std::string_view value) {
  bool open = false;
  for (std::size_t at = 0; at < value.size(); ++at) {
    const auto byte = static_cast<unsigned char>(value[at]);
    if (outside_cdata(byte)) {
      if (open) out += "]]>";
      open = false;
      append_reference(out, byte);
      continue;
    }
    if (!open) out += "<![CDATA[";
    open = true;
    // "]]>" would end the section: close it between "]]" and ">".
    if (byte == '>' && out.size() >= 2 && out[out.size() - 1] == ']' &&
        out[out.size() - 2] == ']')
      out += "]]><![CDATA[";
    out += value[at];
  }
  if (open) out += "]]>";
}

const char* domain_name(property_domain domain) {
  switch (domain) {
    case property_domain::graph: return "graph";
    case property_domain::vertex: return "node";
    case property_domain::edge: return "edge";
    case property_domain::subgraph: break;
  }
  return "all";
}

std::string key_id(property_domain domain, std::uint32_t index) {
  const char prefix = domain == property_domain::graph ? 'g'
                      : domain == property_domain::vertex ? 'n' : 'e';
  return prefix + std::to_string(index);
}

// drawing: with the yed_graphics option, the columns it writes are left to it.
void write_data(std::ostream& out, const text_form& form, const std::string& indent,
                property_domain domain, const property_list& properties,
                const write_detail::yed_drawing* drawing = nullptr) {
  for (const property_ref property : properties)
    if (drawing == nullptr || !drawing->draws(domain, property.column))
      out << indent << "<data key=\"" << key_id(domain, property.column) << "\">"
        << form.element(property.value) << "</data>\n";
}

// A DOT port with two parts or an angle becomes one name, as GraphML has.
std::string port_name(const edge_port& port) {
  std::string name;
  for (std::size_t part = 0; part < port.location_count; ++part) {
    if (part != 0) name += ':';
    name += port.location[part];
  }
  if (!port.angle.empty()) name += '@' + std::string(port.angle);
  return name;
}

// The port names edges and hyperedges use at each vertex, each once, in order
// of first use: GraphML declares a node's ports in its element.
std::vector<std::vector<std::string>> used_ports(const simple_graph& graph) {
  std::vector<std::vector<std::string>> ports;
  const auto use = [&](std::size_t vertex, std::string name) {
    if (name.empty()) return;
    if (ports.empty()) ports.resize(graph.vertex_count());
    std::vector<std::string>& names = ports[vertex];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  };
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    if (!graph.edge_has_ports(edge)) continue;
    use(graph.edge_source(edge), port_name(graph.edge_source_port(edge)));
    use(graph.edge_target(edge), port_name(graph.edge_target_port(edge)));
  }
  for (std::size_t hyperedge = 0; hyperedge < graph.hyperedge_count(); ++hyperedge)
    for (std::size_t at = 0; at < graph.hyperedge_size(hyperedge); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(hyperedge, at);
      use(end.vertex, std::string(end.port));
    }
  return ports;
}

// Every vertex once, each child inside its parent's node element. The walk
// keeps its own stack, so deep nesting costs no call depth.
void write_vertices(std::ostream& out, const text_form& form, const simple_graph& graph,
                    const write_detail::yed_drawing* drawing) {
  std::vector<std::vector<std::size_t>> children(graph.vertex_count());
  if (graph.has_vertex_parents())
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
      if (const std::optional<std::size_t> parent = graph.vertex_parent(vertex))
        children[*parent].push_back(vertex);
  const std::vector<std::vector<std::string>> ports = used_ports(graph);
  static const std::vector<std::string> no_ports;
  const char* edgedefault = graph.directed() ? "directed" : "undirected";
  std::vector<bool> written(graph.vertex_count(), false);
  struct frame {
    std::size_t vertex;
    std::size_t next_child;
  };
  std::vector<frame> stack;
  const auto indent = [&] { return std::string(4 + 4 * stack.size(), ' '); };
  // Opens a node element; true when it stays open for children.
  const auto open = [&](std::size_t vertex) {
    written[vertex] = true;
    const std::string at = indent();
    out << at << "<node id=\"" << form.attribute(graph.vertex_name(vertex)) << '"';
    const property_list properties = graph.vertex_properties(vertex);
    std::size_t unwritten = 0;
    for (const std::size_t child : children[vertex]) unwritten += written[child] ? 0 : 1;
    const std::vector<std::string>& names = ports.empty() ? no_ports : ports[vertex];
    if (properties.empty() && names.empty() && unwritten == 0) {
      out << "/>\n";
      return false;
    }
    out << ">\n";
    write_data(out, form, at + "  ", property_domain::vertex, properties, drawing);
    if (drawing != nullptr) drawing->write_vertex(out, at + "  ", properties);
    for (const std::string& name : names)
      out << at << "  <port name=\"" << form.attribute(name) << "\"/>\n";
    if (unwritten == 0) {
      out << at << "</node>\n";
      return false;
    }
    out << at << "  <graph id=\"" << form.attribute(graph.vertex_name(vertex))
        << ":\" edgedefault=\"" << edgedefault << "\">\n";
    return true;
  };
  const auto walk_from = [&](std::size_t root) {
    if (open(root)) stack.push_back({root, 0});
    while (!stack.empty()) {
      frame& top = stack.back();
      const std::vector<std::size_t>& list = children[top.vertex];
      while (top.next_child < list.size() && written[list[top.next_child]]) ++top.next_child;
      if (top.next_child == list.size()) {
        stack.pop_back();
        const std::string at = indent();
        out << at << "  </graph>\n" << at << "</node>\n";
        continue;
      }
      const std::size_t child = list[top.next_child++];
      if (open(child)) stack.push_back({child, 0});
    }
  };
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
      if (!written[vertex] && (pass == 1 || !graph.vertex_parent(vertex))) walk_from(vertex);
}

void write_edge(std::ostream& out, const text_form& form, const simple_graph& graph, std::size_t edge,
                const write_detail::yed_drawing* drawing) {
  out << "    <edge";
  if (!graph.edge_id(edge).empty())
    out << " id=\"" << form.attribute(graph.edge_id(edge)) << '"';
  out << " source=\"" << form.attribute(graph.vertex_name(graph.edge_source(edge)))
      << "\" target=\"" << form.attribute(graph.vertex_name(graph.edge_target(edge)))
      << '"';
  if (graph.edge_has_ports(edge)) {
    const std::string source = port_name(graph.edge_source_port(edge));
    const std::string target = port_name(graph.edge_target_port(edge));
    if (!source.empty()) out << " sourceport=\"" << form.attribute(source) << '"';
    if (!target.empty()) out << " targetport=\"" << form.attribute(target) << '"';
  }
  const property_list properties = graph.edge_properties(edge);
  if (properties.empty()) {
    out << "/>\n";
    return;
  }
  out << ">\n";
  write_data(out, form, "      ", property_domain::edge, properties, drawing);
  if (drawing != nullptr) drawing->write_edge(out, "      ", properties);
  out << "    </edge>\n";
}

void write_hyperedge(std::ostream& out, const text_form& form, const simple_graph& graph,
                     std::size_t hyperedge) {
  out << "    <hyperedge>\n";
  for (std::size_t at = 0; at < graph.hyperedge_size(hyperedge); ++at) {
    const hyperedge_end end = graph.hyperedge_end_at(hyperedge, at);
    out << "      <endpoint node=\"" << form.attribute(graph.vertex_name(end.vertex)) << '"';
    if (!end.port.empty()) out << " port=\"" << form.attribute(end.port) << '"';
    out << "/>\n";
  }
  out << "    </hyperedge>\n";
}


// Refuses the first text that XML 1.0 cannot hold, naming where it is.
void check_text(std::string_view text, const std::function<std::string()>& where) {
  if (const std::optional<unwritable> found = first_unwritable(text))
    throw std::invalid_argument("cannot write GraphML: " + where() + " holds " +
                                describe_unwritable(text, *found));
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string edge_named(const simple_graph& graph, std::size_t edge) {
  return "the edge from " + quoted(graph.vertex_name(graph.edge_source(edge))) + " to " +
         quoted(graph.vertex_name(graph.edge_target(edge)));
}

void check_properties(const property_list& properties, const std::function<std::string()>& element) {
  for (const property_ref property : properties)
    check_text(property.value, [&] { return "the value of property " + quoted(property.name()) + " of " + element(); });
}

void check_texts(const simple_graph& graph) {
  for (property_domain domain : {property_domain::graph, property_domain::vertex, property_domain::edge}) {
    const std::vector<property_key>& keys = graph.keys(domain);
    for (std::uint32_t index = 0; index < keys.size(); ++index) {
      const auto key = [&] { return "key " + quoted(key_id(domain, index)); };
      check_text(keys[index].name, [&] { return "the attr.name of " + key(); });
      check_text(keys[index].type, [&] { return "the attr.type of " + key(); });
    }
  }
  check_text(graph.graph_name(), [] { return std::string("the graph's id"); });
  check_properties(graph.graph_properties(), [] { return std::string("the graph"); });
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    const auto node = [&] { return "node " + quoted(graph.vertex_name(vertex)); };
    check_text(graph.vertex_name(vertex), [&] { return "the id of " + node(); });
    check_properties(graph.vertex_properties(vertex), node);
  }
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    const auto named = [&] { return edge_named(graph, edge); };
    check_text(graph.edge_id(edge), [&] { return "the id of " + named(); });
    if (graph.edge_has_ports(edge)) {
      check_text(port_name(graph.edge_source_port(edge)), [&] { return "the source port of " + named(); });
      check_text(port_name(graph.edge_target_port(edge)), [&] { return "the target port of " + named(); });
    }
    check_properties(graph.edge_properties(edge), named);
  }
  for (std::size_t hyperedge = 0; hyperedge < graph.hyperedge_count(); ++hyperedge)
    for (std::size_t at = 0; at < graph.hyperedge_size(hyperedge); ++at) {
      const hyperedge_end end = graph.hyperedge_end_at(hyperedge, at);
      check_text(end.port, [&] {
        return "the port of node " + quoted(graph.vertex_name(end.vertex)) + " in hyperedge " +
               std::to_string(hyperedge);
      });
    }
}

}  // namespace

namespace write_detail {

std::string graphml_attribute_text(std::string_view value) {
  std::string out;
  append_escaped(out, value, true);
  return out;
}

std::string graphml_element_text(std::string_view value) {
  std::string out;
  if (survives_collapsing(value)) append_escaped(out, value, false);
  else append_in_cdata(out, value);
  return out;
}

}  // namespace write_detail

void write_graphml(std::ostream& out, const simple_graph& graph) {
  write_graphml(out, graph, graphml_write_options());
}

void write_graphml(std::ostream& out, const simple_graph& graph, const graphml_write_options& options) {
  if (!options.replace_invalid_characters) check_texts(graph);
  const text_form form(options.replace_invalid_characters);
  std::optional<write_detail::yed_drawing> drawn;
  if (options.yed_graphics)
    drawn.emplace(graph, [&form](std::string_view text) { return form.attribute(text); },
                  [&form](std::string_view text) { return form.element(text); });
  const write_detail::yed_drawing* drawing = drawn ? &*drawn : nullptr;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\""
      << (drawing ? write_detail::yed_drawing::namespace_attribute() : "") << ">\n";
  for (property_domain domain :
       {property_domain::graph, property_domain::vertex, property_domain::edge}) {
    const std::vector<property_key>& keys = graph.keys(domain);
    for (std::uint32_t index = 0; index < keys.size(); ++index) {
      if (drawing != nullptr && drawing->draws(domain, index)) continue;
      out << "  <key id=\"" << key_id(domain, index) << "\" for=\"" << domain_name(domain)
          << "\" attr.name=\"" << form.attribute(keys[index].name) << '"';
      // A key without a type is text; readers that need attr.type get it.
      out << " attr.type=\""
          << (keys[index].type.empty() ? std::string(untyped_key_type) : form.attribute(keys[index].type))
          << '"';
      out << "/>\n";
    }
  }
  if (drawing != nullptr) write_detail::yed_drawing::write_keys(out);
  out << "  <graph";
  if (!graph.graph_name().empty()) out << " id=\"" << form.attribute(graph.graph_name()) << '"';
  out << " edgedefault=\"" << (graph.directed() ? "directed" : "undirected") << "\">\n";
  write_data(out, form, "    ", property_domain::graph, graph.graph_properties());
  write_vertices(out, form, graph, drawing);
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) write_edge(out, form, graph, edge, drawing);
  for (std::size_t hyperedge = 0; hyperedge < graph.hyperedge_count(); ++hyperedge)
    write_hyperedge(out, form, graph, hyperedge);
  out << "  </graph>\n</graphml>\n";
}

}  // namespace vorlix
