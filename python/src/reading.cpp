// Reading a document into a Graph from a path or from bytes, through the
// library's file reader: the format is the caller's choice, or else decided
// from the name and the content as the program decides it. The interpreter
// lock is released while the document is read, so threads read in parallel.
#include "bindings.hpp"
#include "memory_stream.hpp"
#include "read_progress_bridge.hpp"

#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// The options go to the library's reader, while the three flags are set on the graph by
// read_into_graph() before reading starts.
struct read_request {
  graph_read_options options;
  bool parallel_edges = true;
  bool keep_data_whitespace = false;
  bool graphics = false;  // yEd graphics as properties
};

// Runs with the interpreter lock held, so a wrong format name raises ValueError before any input
// is read. A format or graph index of None leaves the library's default in the options.
read_request request_of(const std::optional<std::string>& format,
                        const std::optional<unsigned long>& graph_index, bool parallel_edges,
                        bool keep_data_whitespace, const std::optional<unsigned>& threads,
                        const std::optional<std::vector<std::string>>& properties, bool graphics) {
  read_request request;
  request.graphics = graphics;
  request.options.threads = threads.value_or(0);
  request.options.properties = properties;
  if (format) {
    if (*format == "graphml")
      request.options.format = graph_file_format::graphml;
    else if (*format == "dot")
      request.options.format = graph_file_format::dot;
    else
      throw py::value_error("format must be \"graphml\", \"dot\" or None, not \"" + *format + "\"");
  }
  if (graph_index) request.options.graph_index = *graph_index;
  request.parallel_edges = parallel_edges;
  request.keep_data_whitespace = keep_data_whitespace;
  return request;
}

// A graph and the name of the format it was read as.
using read_result = std::pair<simple_graph, const char*>;

// The library asks for a graph's index; this module takes it as graph_index.
[[noreturn]] void rethrow_with_graph_index(const graph_format_error& error) {
  // The message is recognised by its wording, the start and the phrase both being required. "the
  // DOT text holds 2 graphs: choose one by its index" would gain " with graph_index=N"; if the
  // library's wording changes, errors pass through without the hint.
  const std::string message = error.what();
  const std::string several = "the DOT text holds ";
  if (message.compare(0, several.size(), several) == 0 &&
      message.find(": choose one by its index") != std::string::npos)
    throw graph_format_error(message + " with graph_index=N");
  // Rethrows the exception being handled, so this function may only be called from inside a catch
  // block.
  throw;
}

// Shared by both entry points: read fills the graph it is given and returns the library's result.
// It runs without the interpreter lock, so nothing here may touch Python objects.
template <class Read>
read_result read_into_graph(const read_request& request, const Read& read) {
  simple_graph graph(true, request.parallel_edges);
  graph.set_keep_data_whitespace(request.keep_data_whitespace);
  graph.set_read_graphics(request.graphics);
  try {
    const graph_read_result result = read(graph);
    // The format comes from the result, not from the request, which may have left it open.
    return {std::move(graph), result.format == graph_file_format::graphml ? "graphml" : "dot"};
  } catch (const graph_format_error& error) {
    rethrow_with_graph_index(error);
  }
}

read_result read_path(const py::bytes& encoded_path, const std::optional<std::string>& format,
                      const std::optional<unsigned long>& graph_index, bool parallel_edges,
                      bool keep_data_whitespace, const std::optional<unsigned>& threads,
                      const std::optional<std::vector<std::string>>& properties, const py::object& progress,
                      bool graphics) {
  // Copied while the lock is held, so the read itself needs no Python object for the path.
  const std::string path = encoded_path;
  read_request request =
      request_of(format, graph_index, parallel_edges, keep_data_whitespace, threads, properties, graphics);
  // The callback keeps a pointer to this bridge, so the bridge must stay in place until the read
  // has ended.
  progress_bridge bridge(progress);
  request.options.progress = bridge.callback(true);
  // The handlers below run without the lock and may not raise Python errors, so they only record
  // what happened; the error is raised after the block.
  int error_number = 0;
  bool stopped = false;
  {
    // The lock is taken again when this scope ends, on the successful return as well as on an
    // exception.
    py::gil_scoped_release unlocked;
    try {
      return read_into_graph(request, [&](simple_graph& graph) {
        return read_graph_file(path, graph, request.options);
      });
    } catch (const std::system_error& error) {  // the file cannot be opened
      error_number = error.code().value();
    } catch (const progress_bridge::stopped&) {
      stopped = true;
    }
  }
  // Doesn't return: it raises the exception that the bridge stored when the progress call failed.
  if (stopped) bridge.raise();
  // Reached only after a system_error. Python picks the OSError subclass from errno, so ENOENT
  // becomes FileNotFoundError, with the path attached.
  errno = error_number;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

read_result read_bytes(const py::bytes& data, const std::optional<std::string>& format,
                       const std::optional<std::string>& name,
                       const std::optional<unsigned long>& graph_index, bool parallel_edges,
                       bool keep_data_whitespace, const std::optional<unsigned>& threads,
                       const std::optional<std::vector<std::string>>& properties, const py::object& progress,
                      bool graphics) {
  read_request request =
      request_of(format, graph_index, parallel_edges, keep_data_whitespace, threads, properties, graphics);
  progress_bridge bridge(progress);
  request.options.progress = bridge.callback(true);
  char* first = nullptr;
  Py_ssize_t size = 0;
  // Gives a pointer into the bytes object, not a copy, and has to be called before the lock is
  // released.
  if (PyBytes_AsStringAndSize(data.ptr(), &first, &size) != 0) throw py::error_already_set();
  const std::string file_name = name.value_or("");
  {
    // The bytes object is immutable and held by the caller's frame meanwhile.
    py::gil_scoped_release unlocked;
    memory_stream in(first, static_cast<std::size_t>(size));
    // Only a stopped read is handled here; other exceptions leave the function, and the lock is
    // taken again on the way out.
    try {
      return read_into_graph(request, [&](simple_graph& graph) {
        return read_graph(in, file_name, graph, request.options);
      });
    } catch (const progress_bridge::stopped&) {
    }
  }
  // Reached only after a stopped read, since success returns from the block. The lock is held
  // again by now, as raise() requires.
  bridge.raise();
}

}  // namespace

// Arguments are matched to parameters by position, so both lists must keep the same order. Format
// and graph_index have no default: the Python side must pass them, None included.
void register_reading(py::module_& module) {
  module.def("_read_path", &read_path, py::arg("path"), py::arg("format"), py::arg("graph_index"),
             py::arg("parallel_edges"), py::arg("keep_data_whitespace"), py::arg("threads") = py::none(),
             py::arg("properties") = py::none(), py::arg("progress") = py::none(), py::arg("graphics") = false);
  module.def("_read_bytes", &read_bytes, py::arg("data"), py::arg("format"), py::arg("name"),
             py::arg("graph_index"), py::arg("parallel_edges"), py::arg("keep_data_whitespace"),
             py::arg("threads") = py::none(), py::arg("properties") = py::none(),
             py::arg("progress") = py::none(), py::arg("graphics") = false);
}

}  // namespace vorlix::python
