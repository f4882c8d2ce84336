// DOT output. The reader unescapes only \" (to ") and backslash-newline (to
// nothing); every other backslash stays as written. So a backslash that the
// reader would pair with the next character (a quote, a backslash, a newline,
// or the closing quote) is written followed by backslash-newline, which the
// reader removes after it has taken the backslash as it stands.
#include "dot_writer.hpp"

namespace vorlix::cli {

namespace {

// Prints a graph as DOT text, giving each token the plainest spelling that still reads back the
// same. write_dot goes through graph attributes, vertices and edges in index order and sends names
// and plain values through dot_token, which leaves identifiers and numerals bare and hands the
// rest to quoted. HTML values bypass that step in value_token.
bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// DOT keywords match in any letter case, so Node must be quoted just like node. The longest,
// subgraph, has 8 letters, so longer text is turned away before a copy is made.
bool is_keyword(std::string_view text) {
  if (text.size() > 8) return false;
  std::string lower;
  for (const char c : text)
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "strict" || lower == "graph" || lower == "digraph" || lower == "node" ||
         lower == "edge" || lower == "subgraph";
}

bool is_bare_identifier(std::string_view text) {
  if (text.empty()) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  // A leading digit is refused here: 7 still goes out bare through is_numeral, while 7a fails both
  // tests and is quoted.
  if (!is_ascii_letter(first) && first != '_') return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_ascii_letter(byte) && !is_ascii_digit(byte) && byte != '_') return false;
  }
  return !is_keyword(text);
}

// -?(\.[0-9]+|[0-9]+(\.[0-9]*)?) over the whole text.
bool is_numeral(std::string_view text) {
  // at moves past the minus and then past each run of digits, and the text must be used up to its
  // end. So -.5 and 1. pass, a lone point or minus fails for want of a digit, and 1.2.3 stops at
  // its second point.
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

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      // The end of the text counts as a quote, because the closing quote comes right after it. A
      // backslash before an ordinary letter goes out alone.
      const char next = at + 1 < text.size() ? text[at + 1] : '"';
      out += (next == '"' || next == '\\' || next == '\n') ? "\\\\\n" : "\\";
    } else {
      out += c;
    }
  }
  return out + '"';
}

// Quoting an HTML value would make it an ordinary string on reading, so it goes out untouched.
std::string value_token(const property_ref& property) {
  return property.kind == value_kind::html ? std::string(property.value) : dot_token(property.value);
}

// Prints the brackets even for an empty list, so write_dot tests for that before each call.
void write_attributes(std::ostream& out, const property_list& properties) {
  out << " [";
  const char* separator = "";
  for (const property_ref property : properties) {
    out << separator << dot_token(property.name()) << '=' << value_token(property);
    separator = ", ";
  }
  out << ']';
}

}  // namespace

std::string dot_token(std::string_view text) {
  return is_bare_identifier(text) || is_numeral(text) ? std::string(text) : quoted(text);
}

void write_dot(std::ostream& out, const simple_graph& graph) {
  out << (graph.directed() ? "digraph {\n" : "graph {\n");
  if (!graph.graph_properties().empty()) {
    out << "  graph";
    write_attributes(out, graph.graph_properties());
    out << ";\n";
  }
  // Listing the vertices ahead of the edges keeps isolated ones and makes names first appear in
  // index order.
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    out << "  " << dot_token(graph.vertex_name(vertex));
    const property_list properties = graph.vertex_properties(vertex);
    if (!properties.empty()) write_attributes(out, properties);
    out << ";\n";
  }
  const char* operation = graph.directed() ? " -> " : " -- ";
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    out << "  " << dot_token(graph.vertex_name(graph.edge_source(edge))) << operation
        << dot_token(graph.vertex_name(graph.edge_target(edge)));
    const property_list properties = graph.edge_properties(edge);
    if (!properties.empty()) write_attributes(out, properties);
    out << ";\n";
  }
  out << "}\n";
}

}  // namespace vorlix::cli
