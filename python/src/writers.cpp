// Writing a Graph as GraphML, DOT, node-link JSON or GEXF with the library's
// writers, to a binary file object: the text goes to its write() in blocks. A
// graph the format cannot hold raises ValueError before anything is written.
// Paths (a whole file replaced or none, compression) are the Python side's.
// The interpreter lock stays held: the graph must not change while it is
// written.
#include "bindings.hpp"

#include <vorlix/graph/write.hpp>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

constexpr std::size_t write_block = std::size_t{1} << 16;

// Blocks to file.write(); the first exception it raises is kept, and the
// stream fails from then on, so the writer runs out quickly.
class file_object_buffer final : public std::streambuf {
public:
  explicit file_object_buffer(py::object file) : write(file.attr("write")), block(write_block) {
    setp(block.data(), block.data() + block.size());
  }
  // Writes what is left; raises what write() raised, if it did.
  void finish() {
    if (drain()) return;
    py::error_already_set error = std::move(*failure);
    failure.reset();
    throw error;
  }

protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

private:
  bool drain() {
    if (!failure && pptr() != pbase()) {
      try {
        write(py::bytes(pbase(), static_cast<std::size_t>(pptr() - pbase())));
      } catch (py::error_already_set& error) {
        failure.emplace(std::move(error));
      }
    }
    setp(block.data(), block.data() + block.size());
    return !failure;
  }

  py::object write;
  std::vector<char> block;
  std::optional<py::error_already_set> failure;
};

void write_file_object(const simple_graph& graph, const std::string& format, const py::object& file) {
  using writer = void (*)(std::ostream&, const simple_graph&);
  writer write = nullptr;
  if (format == "graphml") write = &write_graphml;
  if (format == "dot") write = &write_graphviz;
  if (format == "json") write = &write_json;
  if (format == "gexf") write = &write_gexf;
  if (write == nullptr) throw py::value_error("format must be \"graphml\", \"dot\", \"json\" or \"gexf\"");
  file_object_buffer buffer(file);
  std::ostream out(&buffer);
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
  buffer.finish();
}

}  // namespace

void register_writers(py::module_& module) {
  module.def("_write_file_object", &write_file_object, py::arg("graph"), py::arg("format"),
             py::arg("file"));
}

}  // namespace vorlix::python
