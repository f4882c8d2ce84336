// The DOT parser: recursive descent over the scanner's tokens with one token of
// look-ahead, filling a dot_document with nodes, edges (chains expanded over
// subgraph members, strict rules applied) and per-scope graph attributes.
// Nothing of the document reaches the caller's graph before the whole text has parsed.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_PARSER_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_PARSER_HPP

#include "graphviz/dot_document.hpp"

#include <cstddef>
#include <string>

namespace vorlix::read_graphviz_detail {

// Parses the whole text into an empty document; the document's kind must be the
// wanted directedness. Errors leave the document partly filled.
void parse_dot(const std::string& text, dot_document& document, bool want_directed);

// Where the first graph of a text ends: the offset just past the closing brace
// that balances its first opening brace, or the text's size when the text ends
// first. Braces inside strings and comments do not count; a lexical error
// before that brace throws as a read would. So a caller can read the graphs
// of one file in turn, each from where the one before ended.
std::size_t first_graph_end(const std::string& text);

}  // namespace vorlix::read_graphviz_detail

#endif
