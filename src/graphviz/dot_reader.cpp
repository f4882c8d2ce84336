// The parse of a whole DOT text: the reader over the library's own scanner.
// The scanner and the reader live only for this call; the document outlives them.
#include "graphviz/dot_reader.hpp"

namespace vorlix::read_graphviz_detail {

void parse_dot(const std::string& text, dot_document& document, bool want_directed) {
  dot_scanner scanner(text);
  dot_reader<dot_scanner> reader(scanner, document);
  reader.read_graph(want_directed);
}

}  // namespace vorlix::read_graphviz_detail
