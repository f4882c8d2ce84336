// The parts of the extension module vorlix_graph._core, each registered by one
// function of its own source file.
#ifndef VORLIX_PYTHON_BINDINGS_HPP
#define VORLIX_PYTHON_BINDINGS_HPP

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace vorlix::python {

void register_errors(pybind11::module_& module);
void register_graph(pybind11::module_& module);
void register_reading(pybind11::module_& module);
void register_edge_arrays(pybind11::module_& module);
void register_networkx(pybind11::module_& module);
void register_table(pybind11::module_& module);
void register_writers(pybind11::module_& module);
void register_validation(pybind11::module_& module);
void register_table_writers(pybind11::module_& module);

}  // namespace vorlix::python

#endif
