// A scan for braces at depth zero that steps over what may hold a brace:
// quoted strings (with their backslash escapes), HTML strings (with nested
// angle brackets), comments (//, /* */ and '#' lines). Everything else is
// passed byte by byte; the DOT reader does the real parsing afterwards.
#include "graph_file/dot_graph_spans.hpp"

#include <algorithm>
#include <array>

namespace vorlix::graph_file_detail {

namespace {

// The bytes the scan stops at: braces, string openers and comment starts.
constexpr std::array<bool, 256> stop_bytes() {
  std::array<bool, 256> table{};
  for (const unsigned char c : {'{', '}', '"', '<', '/', '#'}) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> opens_something = stop_bytes();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

class span_scanner {
public:
  explicit span_scanner(std::string_view text) : text(text) {}

  std::vector<text_span> scan() {
    std::vector<text_span> spans;
    skip_blanks_and_comments();
    while (at < text.size()) {
      const std::size_t first = at;
      int depth = 0;
      bool closed = false;
      while (at < text.size() && !closed) {
        // Most bytes open nothing: pass them by table.
        while (at < text.size() && !opens_something[static_cast<unsigned char>(text[at])]) ++at;
        if (at == text.size()) break;
        if (skip_comment()) continue;
        const char c = text[at];
        if (c == '"') {
          skip_quoted();
        } else if (c == '<') {
          skip_html();
        } else {
          ++at;
          if (c == '{') ++depth;
          else if (c == '}' && depth > 0) closed = --depth == 0;
        }
      }
      if (!closed) {
        // Unbalanced: leave the rest to the reader, attached to the last graph.
        if (!spans.empty()) spans.back().last = text.size();
        else spans.push_back({first, text.size()});
        return spans;
      }
      spans.push_back({first, at});
      skip_blanks_and_comments();
    }
    return spans;
  }

private:
  // Lines as the reader's patterns see them: a line feed, a form feed or a
  // carriage return ends one; a line starts after either of the first two, or
  // after a carriage return that no line feed follows.
  bool at_line_start() const {
    if (at == 0) return true;
    const char previous = text[at - 1];
    return previous == '\n' || previous == '\f' || (previous == '\r' && text[at] != '\n');
  }

  bool skip_comment() {
    if (text.compare(at, 2, "//") == 0 || (text[at] == '#' && at_line_start())) {
      const std::size_t end = text.find_first_of("\n\f\r", at);
      at = end == std::string_view::npos ? text.size() : end;
      return true;
    }
    // Unclosed, it is no comment to the reader either: its '/' is an error there.
    if (text.compare(at, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", at + 2);
      if (end == std::string_view::npos) return false;
      at = end + 2;
      return true;
    }
    return false;
  }

  void skip_blanks_and_comments() {
    while (at < text.size()) {
      if (is_blank(text[at])) ++at;
      else if (!skip_comment()) return;
    }
  }

  // Both stop at the end of the text when the string is not closed.
  void skip_quoted() {
    for (++at; at < text.size(); ++at) {
      if (text[at] == '\\') ++at;
      else if (text[at] == '"') break;
    }
    at = std::min(at + 1, text.size());
  }

  void skip_html() {
    int depth = 0;
    for (; at < text.size(); ++at) {
      if (text[at] == '<') ++depth;
      else if (text[at] == '>' && --depth == 0) break;
    }
    at = std::min(at + 1, text.size());
  }

  std::string_view text;
  std::size_t at = 0;
};

}  // namespace

std::vector<text_span> dot_graph_spans(std::string_view text) { return span_scanner(text).scan(); }

std::string text_of_span(std::string_view text, const text_span& span) {
  std::string result;
  const std::size_t line_start = text.rfind('\n', span.first == 0 ? 0 : span.first - 1);
  std::size_t newlines = 0;
  for (std::size_t at = 0; at < span.first; ++at) newlines += text[at] == '\n';
  const std::size_t column = line_start == std::string_view::npos || span.first == 0
                                 ? span.first
                                 : span.first - line_start - 1;
  result.reserve(newlines + column + (span.last - span.first));
  result.append(newlines, '\n');
  result.append(column, ' ');
  result.append(text.substr(span.first, span.last - span.first));
  return result;
}

}  // namespace vorlix::graph_file_detail
