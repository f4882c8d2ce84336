// A Graph as bytes and back (pickle): graph_state writes everything the graph
// keeps; graph_from_state rebuilds it, raising ValueError for a state it did
// not write.
#ifndef VORLIX_PYTHON_GRAPH_STATE_HPP
#define VORLIX_PYTHON_GRAPH_STATE_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <string>
#include <string_view>

namespace vorlix::python {

std::string graph_state(const simple_graph& graph);
simple_graph graph_from_state(std::string_view state);

}  // namespace vorlix::python

#endif
