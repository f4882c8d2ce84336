// Reading a document into a Graph from a path or from bytes. The interpreter
// lock is released while the file is loaded and the document read, so threads
// read files in parallel. The format is the caller's choice or else decided as
// the program decides it: by the extension, then by the first bytes.
#include "bindings.hpp"
#include "memory_stream.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace py = pybind11;

namespace vorlix::python {

namespace {

enum class document_format { graphml, dot };

// The extension rule: ".graphml" and ".xml" are GraphML, ".gv" and ".dot" DOT,
// without regard to case; ".json" is written only.
std::optional<document_format> format_of_extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension;
  for (std::size_t at = dot + 1; at < path.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(path[at]);
    extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (extension == "graphml" || extension == "xml") return document_format::graphml;
  if (extension == "gv" || extension == "dot") return document_format::dot;
  if (extension == "json") throw py::value_error("JSON is written, not read");
  return std::nullopt;
}

// The content rule: GraphML starts with '<' after a UTF-8 byte order mark and
// blanks; DOT text never does.
document_format format_of_content(const char* first, std::size_t size) {
  constexpr unsigned char byte_order_mark[] = {0xEF, 0xBB, 0xBF};
  std::size_t at = 0;
  if (size >= 3 && static_cast<unsigned char>(first[0]) == byte_order_mark[0] &&
      static_cast<unsigned char>(first[1]) == byte_order_mark[1] &&
      static_cast<unsigned char>(first[2]) == byte_order_mark[2])
    at = 3;
  while (at < size && (first[at] == ' ' || first[at] == '\t' || first[at] == '\n' ||
                       first[at] == '\r'))
    ++at;
  return at < size && first[at] == '<' ? document_format::graphml : document_format::dot;
}

std::optional<document_format> named_format(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  if (*name == "graphml") return document_format::graphml;
  if (*name == "dot") return document_format::dot;
  throw py::value_error("format must be \"graphml\", \"dot\" or None, not \"" + *name + "\"");
}

struct read_options {
  std::optional<document_format> format;
  unsigned long graph_index = all_graphs;
  bool parallel_edges = true;
  bool keep_data_whitespace = false;
};

read_options options_of(const std::optional<std::string>& format,
                        const std::optional<unsigned long>& graph_index, bool parallel_edges,
                        bool keep_data_whitespace) {
  read_options options;
  options.format = named_format(format);
  if (graph_index) options.graph_index = *graph_index;
  options.parallel_edges = parallel_edges;
  options.keep_data_whitespace = keep_data_whitespace;
  return options;
}

// A graph and the name of the format it was read as.
using read_result = std::pair<simple_graph, const char*>;

// How much of the input the content rule looks at.
constexpr std::size_t detection_bytes = 1 << 16;

// Reads the document; called without the lock. `prefix`: the first bytes of
// the input, for the content rule.
read_result read_stream(std::istream& in, std::string_view prefix, const read_options& options) {
  const document_format format =
      options.format ? *options.format : format_of_content(prefix.data(), prefix.size());
  simple_graph graph(true, options.parallel_edges);
  graph.set_keep_data_whitespace(options.keep_data_whitespace);
  if (format == document_format::graphml)
    read_graphml(in, graph, options.graph_index);
  else
    read_graphviz(in, graph);
  return {std::move(graph), format == document_format::graphml ? "graphml" : "dot"};
}

[[noreturn]] void raise_os_error(int error_number, const std::string& path) {
  errno = error_number;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

read_result read_path(const py::bytes& encoded_path, const std::optional<std::string>& format,
                      const std::optional<unsigned long>& graph_index, bool parallel_edges,
                      bool keep_data_whitespace) {
  const std::string path = encoded_path;
  read_options options = options_of(format, graph_index, parallel_edges, keep_data_whitespace);
  if (!options.format) options.format = format_of_extension(path);
  std::optional<read_result> graph;
  int error_number = 0;
  {
    py::gil_scoped_release unlocked;
    std::error_code ignored;
    std::ifstream file;
    errno = 0;
    if (std::filesystem::is_directory(path, ignored)) {
      error_number = EISDIR;
    } else if (file.open(path, std::ios::binary); !file) {
      error_number = errno;
    } else {
      std::string prefix(detection_bytes, '\0');
      file.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
      prefix.resize(static_cast<std::size_t>(file.gcount()));
      file.clear();
      file.seekg(0);
      graph.emplace(read_stream(file, prefix, options));
    }
  }
  if (!graph) raise_os_error(error_number, path);
  return std::move(*graph);
}

read_result read_bytes(const py::bytes& data, const std::optional<std::string>& format,
                        const std::optional<std::string>& name,
                       const std::optional<unsigned long>& graph_index, bool parallel_edges,
                       bool keep_data_whitespace) {
  read_options options = options_of(format, graph_index, parallel_edges, keep_data_whitespace);
  if (!options.format && name) options.format = format_of_extension(*name);
  char* first = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(data.ptr(), &first, &size) != 0) throw py::error_already_set();
  // The bytes object is immutable and held by the caller's frame meanwhile.
  py::gil_scoped_release unlocked;
  const std::size_t length = static_cast<std::size_t>(size);
  memory_stream in(first, length);
  return read_stream(in, std::string_view(first, std::min(length, detection_bytes)), options);
}

}  // namespace

void register_reading(py::module_& module) {
  module.def("_read_path", &read_path, py::arg("path"), py::arg("format"), py::arg("graph_index"),
             py::arg("parallel_edges"), py::arg("keep_data_whitespace"));
  module.def("_read_bytes", &read_bytes, py::arg("data"), py::arg("format"), py::arg("name"),
             py::arg("graph_index"), py::arg("parallel_edges"), py::arg("keep_data_whitespace"));
}

}  // namespace vorlix::python
