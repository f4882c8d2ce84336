// vorlix_graph.validate: the library's findings as Finding objects; the file is
// checked with the interpreter lock released, and one that cannot be opened
// raises OSError as the readers do.
#include "bindings.hpp"

#include <vorlix/graph/validate.hpp>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vorlix::python {

namespace py = pybind11;

namespace {

// Without a format, options.format keeps its default; an unknown name raises ValueError before the
// file is touched.
std::vector<finding> validate_path(const py::bytes& encoded_path, const std::optional<std::string>& format) {
  // Copied while the lock is held, so that the unlocked block below uses no Python object.
  const std::string path = encoded_path;
  validate_options options;
  if (format) {
    if (*format == "graphml") options.format = graph_file_format::graphml;
    else if (*format == "dot") options.format = graph_file_format::dot;
    else throw py::value_error("format must be \"graphml\", \"dot\" or None, not \"" + *format + "\"");
  }
  // Carries the error code out of the block: the Python error may only be set once the destructor
  // of unlocked has retaken the lock.
  int error_number = 0;
  {
    py::gil_scoped_release unlocked;
    try {
      // Success leaves here, so the lines after the block run only for a caught system_error;
      // other exceptions pass through.
      return validate_graph_file(path, options);
    } catch (const std::system_error& error) {  // the file cannot be opened
      error_number = error.code().value();
    }
  }
  // Set after the lock is retaken, which could itself change errno. Python picks the OSError
  // subclass from it: ENOENT gives FileNotFoundError.
  errno = error_number;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

}  // namespace

void register_validation(py::module_& module) {
  // Registered before _validate_path, whose generated signature can then name Finding. With no
  // init defined, Python code cannot construct one.
  py::class_<finding>(module, "Finding", "One finding of validate(): where, how grave, which code, what.")
      .def_property_readonly("severity", [](const finding& f) { return severity_name(f.severity); },
                             "\"error\", \"warning\" or \"note\"")
      .def_readonly("line", &finding::line, "1-based line (0 when unknown)")
      .def_readonly("column", &finding::column, "1-based column in bytes (0 when unknown)")
      .def_readonly("code", &finding::code, "the stable code, such as \"undeclared-node\"")
      .def_readonly("message", &finding::message)
      .def("__repr__", [](const finding& f) {
        return "<Finding " + std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
               severity_name(f.severity) + " " + f.code + ">";
      });
  module.def("_validate_path", &validate_path, py::arg("path"), py::arg("format"));
}

}  // namespace vorlix::python
