// Writing a Graph as GEXF or as CSV node and edge tables with the library's
// writers, which produce the output element by element into the open files.
// The interpreter lock stays held: the graph must not change while it is
// written.
#include "bindings.hpp"

#include <vorlix/graph/write.hpp>

#include <cerrno>
#include <fstream>
#include <string>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// An OSError carrying the path when the file cannot be made or written.
class output_stream {
public:
  explicit output_stream(const py::bytes& encoded_path) : path(encoded_path) {
    errno = 0;
    out.open(path, std::ios::binary | std::ios::trunc);
    if (!out) fail();
  }
  std::ostream& stream() { return out; }
  void close() {
    out.close();
    if (!out) fail();
  }

private:
  [[noreturn]] void fail() const {
    if (errno == 0) errno = EIO;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
  }
  std::string path;
  std::ofstream out;
};

void write_gexf_file(const simple_graph& graph, const py::bytes& path) {
  output_stream out(path);
  write_gexf(out.stream(), graph);
  out.close();
}

void write_csv_files(const simple_graph& graph, const py::bytes& nodes_path,
                     const py::bytes& edges_path) {
  output_stream nodes(nodes_path);
  output_stream edges(edges_path);
  write_csv(nodes.stream(), edges.stream(), graph);
  nodes.close();
  edges.close();
}

}  // namespace

void register_table_writers(py::module_& module) {
  module.def("_write_gexf", &write_gexf_file, py::arg("graph"), py::arg("path"));
  module.def("_write_csv", &write_csv_files, py::arg("graph"), py::arg("nodes_path"),
             py::arg("edges_path"));
}

}  // namespace vorlix::python
