// Small helpers shared by the Graph bindings and the NetworkX conversion:
// Python text from the graph's views, and an element's properties by domain.
#ifndef VORLIX_PYTHON_GRAPH_ACCESS_HPP
#define VORLIX_PYTHON_GRAPH_ACCESS_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <pybind11/pybind11.h>

#include <string_view>

namespace vorlix::python {

// Texts are UTF-8 as written; bytes that are not valid UTF-8 are kept as
// surrogate escapes rather than refused, so every document converts.
inline pybind11::str text_of(std::string_view text) {
  PyObject* object = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                          "surrogateescape");
  if (object == nullptr) throw pybind11::error_already_set();
  return pybind11::reinterpret_steal<pybind11::str>(object);
}

inline property_list properties_of(const simple_graph& graph, property_domain domain,
                                   std::size_t index) {
  switch (domain) {
    case property_domain::vertex: return graph.vertex_properties(index);
    case property_domain::edge: return graph.edge_properties(index);
    case property_domain::subgraph: return graph.subgraph_properties(index);
    case property_domain::graph: break;
  }
  return graph.graph_properties();
}

}  // namespace vorlix::python

#endif
