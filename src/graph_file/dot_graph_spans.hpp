// Where each graph statement of a DOT text ends, so that one text holding
// several graphs (as Graphviz's tools accept) can be read one graph at a time
// by a reader that takes exactly one.
#ifndef VORLIX_SRC_GRAPH_FILE_DOT_GRAPH_SPANS_HPP
#define VORLIX_SRC_GRAPH_FILE_DOT_GRAPH_SPANS_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::graph_file_detail {

struct text_span {
  std::size_t first;
  std::size_t last;  // one past the end
};

// One span per graph statement, from its first token to its closing brace;
// text the scan cannot place (an unclosed brace, a stray token) ends up in
// the last span, whole, for the reader to report. Never empty for a text
// holding anything but blanks and comments.
std::vector<text_span> dot_graph_spans(std::string_view text);

// The span alone, with every line before it kept as an empty line and the
// bytes before it on its first line as spaces: the reader's line and column
// numbers stay those of the whole text.
std::string text_of_span(std::string_view text, const text_span& span);

}  // namespace vorlix::graph_file_detail

#endif
