// The parse of a whole DOT text (the reader over the library's own scanner),
// and the name order in which the nodes of a document are delivered.
// The scanner and the reader live only for this call; the document outlives them.
#include "graphviz/dot_reader.hpp"

#include <algorithm>

namespace vorlix::read_graphviz_detail {

void parse_dot(const std::string& text, dot_document& document, bool want_directed) {
  dot_scanner scanner(text);
  dot_reader<dot_scanner> reader(scanner, document);
  reader.read_graph(want_directed);
}

std::vector<const node_entry*> nodes_in_name_order(const dot_document& document) {
  std::vector<const node_entry*> entries;
  entries.reserve(document.node_table.size());
  for (const node_entry& entry : document.node_table) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const node_entry* a, const node_entry* b) { return a->first < b->first; });
  return entries;
}

}  // namespace vorlix::read_graphviz_detail
