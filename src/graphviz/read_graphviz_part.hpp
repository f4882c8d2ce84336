// read_graphviz_new over one part of a text: one graph statement of a text
// that holds several, its errors at the whole text's lines and columns.
#ifndef VORLIX_SRC_GRAPHVIZ_READ_GRAPHVIZ_PART_HPP
#define VORLIX_SRC_GRAPHVIZ_READ_GRAPHVIZ_PART_HPP

#include "graphviz/text_part.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <string>

namespace vorlix::detail::graph {

void read_graphviz_part(const std::string& text, const read_graphviz_detail::text_part& part,
                        mutate_graph* graph);

}  // namespace vorlix::detail::graph

#endif
