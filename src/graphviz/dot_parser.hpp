// The DOT parser: recursive descent over the scanner's tokens with one token of
// look-ahead, filling a dot_document with nodes, edges (chains expanded over
// subgraph members, strict rules applied) and per-scope graph attributes.
// Nothing of the document reaches the caller's graph before the whole text has parsed.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_PARSER_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_PARSER_HPP

#include "graphviz/dot_document.hpp"
#include "graphviz/text_part.hpp"

#include <string>

namespace vorlix::read_graphviz_detail {

// Parses a part of a text (a graph statement with what surrounds it, or the
// whole text) into an empty document; the document's kind must be the wanted
// directedness. Errors name the whole text's lines and columns, and leave the
// document partly filled.
void parse_dot(const std::string& text, const text_part& part, dot_document& document, bool want_directed);
inline void parse_dot(const std::string& text, dot_document& document, bool want_directed) {
  parse_dot(text, whole_text(text), document, want_directed);
}

}  // namespace vorlix::read_graphviz_detail

#endif
