// What the DOT reader hands beyond mutate_graph's calls to a graph of the
// library's own that asks for it by deriving from this: the header's strict
// flag and the graph's name. Callers' graphs never see it, so the calls the
// specified interface receives are unchanged.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_HEADER_RECEIVER_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_HEADER_RECEIVER_HPP

#include <vorlix/graph/graphviz.hpp>

#include <string>

namespace vorlix::read_graphviz_detail {

class dot_header_receiver {
public:
  // Once per read, before the first node; name is empty when the graph has none.
  virtual void receive_dot_header(bool strict, const std::string& name,
                                  detail::graph::value_kind name_kind) = 0;

protected:
  ~dot_header_receiver() = default;
};

}  // namespace vorlix::read_graphviz_detail

#endif
