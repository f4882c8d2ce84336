// Writing a Graph to a file as GraphML, DOT or node-link JSON with the
// library's writers; a graph a format cannot hold raises ValueError. The interpreter lock stays held: the graph must not
// change while it is written.
#include "bindings.hpp"

#include <vorlix/graph/write.hpp>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <string>

namespace py = pybind11;

namespace vorlix::python {

namespace {

[[noreturn]] void raise_os_error(int error_number, const std::string& path) {
  errno = error_number;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

void write_file(const simple_graph& graph, const std::string& format, const py::bytes& encoded_path) {
  using writer = void (*)(std::ostream&, const simple_graph&);
  writer write = nullptr;
  if (format == "graphml") write = &write_graphml;
  if (format == "dot") write = &write_graphviz;
  if (format == "json") write = &write_json;
  if (write == nullptr) throw py::value_error("format must be \"graphml\", \"dot\" or \"json\"");
  const std::string path = encoded_path;
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) raise_os_error(errno, path);
  try {
    write(out, graph);
  } catch (const std::invalid_argument& refused) {
    // The message may quote bytes that are not UTF-8: shown as \xNN.
    const char* message = refused.what();
    PyObject* text = PyUnicode_DecodeUTF8(message, static_cast<Py_ssize_t>(std::strlen(message)),
                                          "backslashreplace");
    if (text == nullptr) throw py::error_already_set();
    PyErr_SetObject(PyExc_ValueError, text);
    Py_DECREF(text);
    throw py::error_already_set();
  }
  out.close();
  if (!out) raise_os_error(errno, path);
}

}  // namespace

void register_writers(py::module_& module) {
  module.def("_write", &write_file, py::arg("graph"), py::arg("format"), py::arg("path"));
}

}  // namespace vorlix::python
