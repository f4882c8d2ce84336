// GraphML output. The reader collapses white space in element text, so a value
// whose white space would change is written in CDATA sections; bytes that no
// CDATA section should hold (NUL, CR, other C0 controls) go between sections as
// character references, and "]]>" is split across two sections.
#include "graphml_writer.hpp"

namespace vorlix::cli {

namespace {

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
  }
  return "all";
}

std::string key_id(property_domain domain, std::uint32_t index) {
  const char prefix = domain == property_domain::graph ? 'g'
                      : domain == property_domain::vertex ? 'n' : 'e';
  return prefix + std::to_string(index);
}

void write_data(std::ostream& out, const char* indent, property_domain domain,
                const property_list& properties) {
  for (const property_ref property : properties)
    out << indent << "<data key=\"" << key_id(domain, property.column) << "\">"
        << graphml_element_text(property.value) << "</data>\n";
}

// Ends a node or edge start tag: empty, or with its data elements.
void close_element(std::ostream& out, const char* tag, property_domain domain,
                   const property_list& properties) {
  if (properties.empty()) {
    out << "/>\n";
    return;
  }
  out << ">\n";
  write_data(out, "      ", domain, properties);
  out << "    </" << tag << ">\n";
}

}  // namespace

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

void write_graphml(std::ostream& out, const simple_graph& graph) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n";
  for (property_domain domain :
       {property_domain::graph, property_domain::vertex, property_domain::edge}) {
    const std::vector<property_key>& keys = graph.keys(domain);
    for (std::uint32_t index = 0; index < keys.size(); ++index) {
      out << "  <key id=\"" << key_id(domain, index) << "\" for=\"" << domain_name(domain)
          << "\" attr.name=\"" << graphml_attribute_text(keys[index].name) << '"';
      if (!keys[index].type.empty())
        out << " attr.type=\"" << graphml_attribute_text(keys[index].type) << '"';
      out << "/>\n";
    }
  }
  out << "  <graph edgedefault=\"" << (graph.directed() ? "directed" : "undirected") << "\">\n";
  write_data(out, "    ", property_domain::graph, graph.graph_properties());
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    out << "    <node id=\"" << graphml_attribute_text(graph.vertex_name(vertex)) << '"';
    close_element(out, "node", property_domain::vertex, graph.vertex_properties(vertex));
  }
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    out << "    <edge";
    if (!graph.edge_id(edge).empty())
      out << " id=\"" << graphml_attribute_text(graph.edge_id(edge)) << '"';
    out << " source=\"" << graphml_attribute_text(graph.vertex_name(graph.edge_source(edge)))
        << "\" target=\"" << graphml_attribute_text(graph.vertex_name(graph.edge_target(edge)))
        << '"';
    close_element(out, "edge", property_domain::edge, graph.edge_properties(edge));
  }
  out << "  </graph>\n</graphml>\n";
}

}  // namespace vorlix::cli
