// DOT names and values. Inside quotes, this library's reader and Graphviz both take \"
// as a quote and backslash-newline as nothing and keep other backslashes;
// Graphviz also takes "\\" as a unit, which the reader keeps too. So a run of
// backslashes is written as it stands, and before a quote, a line feed or the
// closing quote only an even run can be: then \" for the quote and a
// backslash-newline before the line feed. An odd run there has no form
// Graphviz reads back; each of its backslashes is written followed by
// backslash-newline, which this reader removes after taking the backslash as
// it stands.
// The program compiles this file too (it writes DOT as it reads GraphML), so
// it holds nothing else.
#include "writers/escaping.hpp"

#include <string>

namespace vorlix::write_detail {

namespace {

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_keyword(std::string_view text) {
  if (text.size() > 8) return false;
  std::string lower;
  for (const char c : text)
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "strict" || lower == "graph" || lower == "digraph" || lower == "node" ||
         lower == "edge" || lower == "subgraph";
}

// Bytes 128 to 255 count as letters: the reader takes them bare in every locale.
bool is_bare_identifier(std::string_view text) {
  if (text.empty()) return false;
  const auto letter = [](unsigned char byte) { return is_ascii_letter(byte) || byte == '_' || byte >= 0x80; };
  if (!letter(static_cast<unsigned char>(text[0]))) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!letter(byte) && !is_ascii_digit(byte)) return false;
  }
  return !is_keyword(text);
}

// -?(\.[0-9]+|[0-9]+(\.[0-9]*)?) over the whole text.
bool is_numeral(std::string_view text) {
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

}  // namespace

std::string dot_quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c != '\\') {
      if (c == '"') out += "\\\"";
      else out += c;
      ++at;
      continue;
    }
    const std::size_t run_end = text.find_first_not_of('\\', at);
    const std::size_t run = (run_end == std::string_view::npos ? text.size() : run_end) - at;
    const char next = run_end == std::string_view::npos ? '"' : text[run_end];
    if (next != '"' && next != '\n') {
      out.append(run, '\\');
    } else if (run % 2 == 0) {
      out.append(run, '\\');
      if (next == '\n') out += "\\\n";
    } else {
      for (std::size_t one = 0; one < run; ++one) out += "\\\\\n";
    }
    at += run;
  }
  return out + '"';
}

std::string dot_token(std::string_view text) {
  return is_bare_identifier(text) || is_numeral(text) ? std::string(text) : dot_quoted(text);
}

}  // namespace vorlix::write_detail
