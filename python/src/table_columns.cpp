// The properties of one domain as columns, for DataFrames: {name: list of
// value texts, None where an element has no value}, one entry per element.
// Columns that share a name (GraphML keys of different types) share a list.
#include "bindings.hpp"
#include "graph_access.hpp"

#include <string>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

py::dict property_columns(const simple_graph& graph, const std::string& domain) {
  property_domain which;
  std::size_t count;
  if (domain == "vertex") {
    which = property_domain::vertex;
    count = graph.vertex_count();
  } else if (domain == "edge") {
    which = property_domain::edge;
    count = graph.edge_count();
  } else {
    throw py::value_error("domain must be \"vertex\" or \"edge\"");
  }
  py::dict columns;
  std::vector<py::list> by_column;
  for (const property_key& key : graph.keys(which)) {
    py::str name = text_of(key.name);
    if (!columns.contains(name)) {
      py::list values(count);
      for (std::size_t at = 0; at < count; ++at) values[at] = py::none();
      columns[name] = values;
    }
    by_column.push_back(columns[name]);
  }
  for (std::size_t element = 0; element < count; ++element)
    for (const property_ref& property : properties_of(graph, which, element))
      by_column[property.column][element] = text_of(property.value);
  return columns;
}

}  // namespace

void register_table(py::module_& module) {
  module.def("_property_columns", &property_columns, py::arg("graph"), py::arg("domain"));
}

}  // namespace vorlix::python
