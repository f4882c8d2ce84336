// The directedness retry every reading function shares: read with what the
// document declares; on a mismatch the reader still reports, restart the graph
// with the other directedness and read once more, that read's error being final.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_DIRECTEDNESS_RETRY_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_DIRECTEDNESS_RETRY_HPP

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

}  // namespace vorlix

#endif
