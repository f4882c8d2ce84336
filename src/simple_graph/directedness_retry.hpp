// The directedness retry every reading function shares: read with what the
// document declares; on a mismatch the reader still reports, restart the graph
// with the other directedness and read once more, that read's error being final.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_DIRECTEDNESS_RETRY_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_DIRECTEDNESS_RETRY_HPP

#include "graphviz/text_part.hpp"

#include <vorlix/graph/directedness.hpp>
#include <vorlix/graph/exceptions.hpp>

namespace vorlix {

template <class Read>
void read_with_retry(const restart_graph& restart, const Read& read) {
  bool directed = false;
  try {
    read();
    return;
  } catch (const directed_graph_error&) {
    directed = true;
  } catch (const undirected_graph_error&) {
    directed = false;
  }
  restart(directed, true);
  read();
}

// read_graphviz_with_retry over one part of the text, the declared
// directedness that of the part.
void read_graphviz_part_with_retry(const std::string& text, const read_graphviz_detail::text_part& part,
                                   detail::graph::mutate_graph& graph, const restart_graph& restart);

}  // namespace vorlix

#endif
