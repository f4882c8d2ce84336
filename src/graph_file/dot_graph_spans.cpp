// Braces at depth zero among the DOT scanner's tokens: the scanner that reads
// each graph afterwards, so the cut agrees with the reader on every comment,
// quoted and HTML string and lexical error.
#include "graph_file/dot_graph_spans.hpp"

#include "graphviz/dot_scanner.hpp"

#include <vorlix/graph/exceptions.hpp>
#include <vorlix/regex_error.hpp>

namespace vorlix::graph_file_detail {

namespace {

using read_graphviz_detail::dot_scanner;
using read_graphviz_detail::text_position;
using read_graphviz_detail::token;
using read_graphviz_detail::token_kind;

// Spans in order, each start's position counted from the last one's.
class span_list {
public:
  explicit span_list(const std::string& text) : text(text) {}

  void add(std::size_t first, std::size_t last) {
    counted = read_graphviz_detail::position_after(text, counted_to, counted, first);
    counted_to = first;
    spans.push_back({first, last, counted});
  }
  void extend_last(std::size_t last) { spans.back().last = last; }
  std::size_t end() const { return spans.empty() ? 0 : spans.back().last; }

  std::vector<text_part> spans;

private:
  const std::string& text;
  std::size_t counted_to = 0;
  text_position counted{1, 1};
};

}  // namespace

std::vector<text_part> dot_graph_spans(const std::string& text) {
  span_list found(text);
  dot_scanner scanner(text);
  bool open = false;    // a graph statement started and is not closed yet
  bool braced = false;  // and it opened a brace
  std::size_t first = 0;
  std::size_t depth = 0;
  bool failed = false;
  try {
    for (token next = scanner.next_token(); next.kind != token_kind::eof; next = scanner.next_token()) {
      if (!open) {
        open = true;
        braced = false;
        first = next.offset;
      }
      if (next.kind == token_kind::left_brace) {
        ++depth;
        braced = true;
      } else if (next.kind == token_kind::right_brace && depth > 0 && --depth == 0) {
        found.add(first, next.offset + 1);
        open = false;
      }
    }
  } catch (const bad_graphviz_syntax&) {
    failed = true;
  } catch (const regex_error&) {
    failed = true;
  }
  if (failed && !open) {
    // Between graphs: the rest of the text holds the error.
    open = true;
    braced = false;
    first = found.end();
  }
  if (!open) return std::move(found.spans);
  // What never opened a brace is no graph of its own: it stays with the one
  // before, whose reader then reports it.
  if (!braced && !found.spans.empty())
    found.extend_last(text.size());
  else
    found.add(first, text.size());
  return std::move(found.spans);
}

}  // namespace vorlix::graph_file_detail
