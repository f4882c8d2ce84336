// DOT output. The reader unescapes only \" (to ") and backslash-newline (to
// nothing); every other backslash stays as written. So a backslash that the
// reader would pair with the next character (a quote, a backslash, a newline,
// or the closing quote) is written followed by backslash-newline, which the
// reader removes after it has taken the backslash as it stands.
#include "dot_writer.hpp"

namespace vorlix::cli {

namespace {

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_keyword(const std::string& text) {
  if (text.size() > 8) return false;
  std::string lower;
  for (const char c : text)
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "strict" || lower == "graph" || lower == "digraph" || lower == "node" ||
         lower == "edge" || lower == "subgraph";
}

bool is_bare_identifier(const std::string& text) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  if (!is_ascii_letter(first) && first != '_') return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_ascii_letter(byte) && !is_ascii_digit(byte) && byte != '_') return false;
  }
  return !is_keyword(text);
}

// -?(\.[0-9]+|[0-9]+(\.[0-9]*)?) over the whole text.
bool is_numeral(const std::string& text) {
  std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && is_ascii_digit(static_cast<unsigned char>(text[at]))) ++at;
    return at - start;
  };
  if (at < text.size() && text[at] == '.') {
    ++at;
    return digits() > 0 && at == text.size();
  }
  if (digits() == 0) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits();
  }
  return at == text.size();
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      const char next = at + 1 < text.size() ? text[at + 1] : '"';
      out += (next == '"' || next == '\\' || next == '\n') ? "\\\\\n" : "\\";
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string value_token(const property_value& value) {
  return value.html ? value.value : dot_token(value.value);
}

void write_attributes(std::ostream& out, const std::vector<property_value>& values,
                      const std::vector<property_key>& keys) {
  out << " [";
  const char* separator = "";
  for (const property_value& value : values) {
    out << separator << dot_token(keys[value.key].name) << '=' << value_token(value);
    separator = ", ";
  }
  out << ']';
}

}  // namespace

std::string dot_token(const std::string& text) {
  return is_bare_identifier(text) || is_numeral(text) ? text : quoted(text);
}

void write_dot(std::ostream& out, const simple_graph& graph) {
  out << (graph.directed() ? "digraph {\n" : "graph {\n");
  if (!graph.graph_properties().empty()) {
    out << "  graph";
    write_attributes(out, graph.graph_properties(), graph.keys(property_domain::graph));
    out << ";\n";
  }
  const auto& vertex_keys = graph.keys(property_domain::vertex);
  for (const simple_graph::vertex& vertex : graph.vertices()) {
    out << "  " << dot_token(vertex.name);
    if (!vertex.properties.empty()) write_attributes(out, vertex.properties, vertex_keys);
    out << ";\n";
  }
  const char* operation = graph.directed() ? " -> " : " -- ";
  const auto& edge_keys = graph.keys(property_domain::edge);
  const auto& vertices = graph.vertices();
  for (const simple_graph::edge& edge : graph.edges()) {
    out << "  " << dot_token(vertices[edge.source].name) << operation
        << dot_token(vertices[edge.target].name);
    if (!edge.properties.empty()) write_attributes(out, edge.properties, edge_keys);
    out << ";\n";
  }
  out << "}\n";
}

}  // namespace vorlix::cli
