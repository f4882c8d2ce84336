// Where each graph statement of a DOT text ends, so that one text holding
// several graphs (as Graphviz's tools accept) can be read one graph at a time
// by a reader that takes exactly one.
#ifndef VORLIX_SRC_GRAPH_FILE_DOT_GRAPH_SPANS_HPP
#define VORLIX_SRC_GRAPH_FILE_DOT_GRAPH_SPANS_HPP

#include "graphviz/text_part.hpp"

#include <string>
#include <vector>

namespace vorlix::graph_file_detail {

using read_graphviz_detail::text_part;

// One span per graph statement, from its first token to the closing brace
// that balances its first opening one, cut with the DOT reader's own
// scanner. A graph that the scanner fails in, or that the text ends in
// before that brace, runs to the end of the text, for the reader to report.
// Text after the last graph that opens no brace (a stray token, a lexical
// error) stays with that graph; with no graph before it, it is a span of its
// own. None for a text of blanks and comments only. Each span's start
// position is counted on from the one before, so the whole costs one pass.
std::vector<text_part> dot_graph_spans(const std::string& text);

}  // namespace vorlix::graph_file_detail

#endif
