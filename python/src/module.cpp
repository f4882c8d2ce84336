// The extension module vorlix_graph._core; the package vorlix_graph wraps it.
#include "bindings.hpp"

// Runs when Python imports _core and passes the one module object to each register function in
// turn. An exception thrown by any of them makes the import fail.
PYBIND11_MODULE(_core, module) {
  module.doc() = "The compiled part of vorlix_graph: readers, writers and the Graph type.";
  vorlix::python::register_errors(module);
  vorlix::python::register_graph(module);
  vorlix::python::register_reading(module);
  vorlix::python::register_edge_arrays(module);
  vorlix::python::register_networkx(module);
  vorlix::python::register_table(module);
  vorlix::python::register_writers(module);
  vorlix::python::register_validation(module);
  vorlix::python::register_table_writers(module);
}
