// vorlix_graph.read_edges and iter_edges underneath: a GraphML file read by
// the library's file reader into an edge_table_builder (a DOT file is read
// into a graph and its edges copied over), the result handed to Python as
// NumPy arrays that own the builder's vectors, without a copy. iter_edges
// reads on a thread of its own that hands over batches of rows through a
// queue of at most two, so that a batch is built while the caller works on
// the one before; the vertex names are the one thing held for the whole read.
#include "bindings.hpp"
#include "edge_table.hpp"
#include "graph_access.hpp"

#include "graph_file/format_detection.hpp"
#include "graphml/edge_range.hpp"
#include "simple_graph/directedness_retry.hpp"

#include <vorlix/graph/directedness.hpp>
#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <pybind11/numpy.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace py = pybind11;

namespace vorlix::python {

namespace {

struct edge_request {
  std::string path;
  graphml_read_options options;
};

edge_request request_of(const py::bytes& encoded_path, const std::optional<std::vector<std::string>>& properties,
                        const std::optional<unsigned>& threads) {
  edge_request request;
  request.path = encoded_path;
  request.options.properties = properties;
  request.options.threads = threads.value_or(0);
  return request;
}

bool is_dot_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), path);
  std::string head(graph_file_detail::detection_window, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  const bool complete = head.size() < graph_file_detail::detection_window;
  return graph_file_detail::decide_format(graph_file_detail::classify_content(head, complete),
                                          format_of_name(path), std::nullopt)
             .format == graph_file_format::dot;
}

// The edges of a DOT graph, delivered as the GraphML reader would (untyped values).
void copy_graph(const simple_graph& graph, edge_table_builder& builder) {
  builder.restart(graph.directed());
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
    builder.create_named_vertex(std::string(graph.vertex_name(vertex)));
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    const any created = builder.create_edge(any(graph.edge_source(edge)), any(graph.edge_target(edge))).first;
    for (const property_ref& property : graph.edge_properties(edge))
      builder.assign_edge_property(property.name(), created, std::string(property.value), property.type());
  }
}

// Reads a GraphML file with the directedness retry of vorlix_graph.read.
template <class Read>
void fill_graphml(const edge_request& request, edge_table_builder& builder, const Read& read) {
  std::ifstream in(request.path, std::ios::binary);
  builder.restart(graphml_declared_directedness(in).value_or(true));
  read_with_retry([&builder](bool directed, bool) { builder.restart(directed); }, read);
}

// Reads the file into the builder as vorlix_graph.read reads it.
void fill(const edge_request& request, edge_table_builder& builder) {
  if (is_dot_file(request.path)) {
    simple_graph graph(true);
    read_graph_file(request.path, graph);
    copy_graph(graph, builder);
    return;
  }
  fill_graphml(request, builder, [&] { read_graphml_file(request.path, builder, request.options); });
}

[[noreturn]] void raise_os_error(const std::system_error& error, const std::string& path) {
  errno = error.code().value();
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

template <class T>
py::array owning_array(std::vector<T>&& values, const py::dtype& type) {
  auto* held = new std::vector<T>(std::move(values));
  const py::capsule owner(held, [](void* pointer) { delete static_cast<std::vector<T>*>(pointer); });
  return py::array(type, {static_cast<py::ssize_t>(held->size())}, {static_cast<py::ssize_t>(sizeof(T))},
                   held->data(), owner);
}

py::list texts_of(const text_list& texts) {
  py::list list(texts.size());
  for (std::size_t at = 0; at < texts.size(); ++at) list[at] = text_of(texts.at(at));
  return list;
}

const char* kind_name(column_kind kind) {
  switch (kind) {
    case column_kind::integer: return "int64";
    case column_kind::real: return "float64";
    case column_kind::boolean: return "bool";
    case column_kind::text: break;
  }
  return "object";
}

// {"directed", "names" (for a batch: the vertices met since the batch
// before), "source", "target", "ids" (None unless kept), "columns": [(name,
// kind, values, present, unreadable, first unreadable)]}; text values as a
// list, None where missing.
py::dict table_of(edge_table_builder& rows, const text_list& names, bool with_ids) {
  py::dict table;
  table["directed"] = rows.directed;
  table["names"] = texts_of(names);
  const py::dtype int64 = py::dtype::of<std::int64_t>();
  table["source"] = owning_array(std::move(rows.sources), int64);
  table["target"] = owning_array(std::move(rows.targets), int64);
  table["ids"] = with_ids ? py::object(texts_of(rows.ids)) : py::object(py::none());
  py::list columns;
  for (edge_column& column : rows.columns) {
    py::object values;
    switch (column.kind) {
      case column_kind::integer: values = owning_array(std::move(column.integers), int64); break;
      case column_kind::real: values = owning_array(std::move(column.reals), py::dtype::of<double>()); break;
      case column_kind::boolean: values = owning_array(std::move(column.booleans), py::dtype("bool")); break;
      case column_kind::text: {
        py::list texts(column.present.size());
        for (std::size_t at = 0; at < column.present.size(); ++at)
          texts[at] = column.present[at] != 0
                          ? py::object(text_of(std::string_view(column.text_bytes)
                                                   .substr(column.spans[at].first,
                                                           column.spans[at].second - column.spans[at].first)))
                          : py::object(py::none());
        values = texts;
        break;
      }
    }
    columns.append(py::make_tuple(text_of(column.name), kind_name(column.kind), values,
                                  owning_array(std::move(column.present), py::dtype("bool")),
                                  column.unreadable, text_of(column.first_unreadable)));
  }
  table["columns"] = columns;
  return table;
}

template <class Fill>
py::dict edge_table(const edge_request& request, bool ids, const std::vector<std::string>& text_columns,
                    const Fill& fill_builder) {
  edge_table_builder builder(ids);
  builder.text_columns = text_columns;
  try {
    py::gil_scoped_release unlocked;
    fill_builder(builder);
    builder.finish();
  } catch (const std::system_error& error) {
    raise_os_error(error, request.path);
  }
  return table_of(builder, builder.names, ids);
}

py::dict read_edges(const py::bytes& encoded_path, const std::optional<std::vector<std::string>>& properties,
                    const std::optional<unsigned>& threads, bool ids,
                    const std::vector<std::string>& text_columns) {
  const edge_request request = request_of(encoded_path, properties, threads);
  return edge_table(request, ids, text_columns, [&](edge_table_builder& builder) { fill(request, builder); });
}

// The edges whose start tag begins in [begin, end) of a GraphML file, their
// ends numbered in the order this read meets them.
py::dict read_edge_range(const py::bytes& encoded_path, std::uint64_t begin, std::uint64_t end,
                         const std::optional<std::vector<std::string>>& properties,
                         const std::optional<unsigned>& threads, bool ids,
                         const std::vector<std::string>& text_columns) {
  const edge_request request = request_of(encoded_path, properties, threads);
  return edge_table(request, ids, text_columns, [&](edge_table_builder& builder) {
    fill_graphml(request, builder, [&] {
      graphml_detail::read_graphml_edge_range(request.path, begin, end, builder, request.options);
    });
  });
}

// Cuts the rows into batches as they are created and waits while two are
// waiting to be taken; stops the read when the consumer is gone.
class batch_reader final : public edge_table_builder {
public:
  struct batch {
    edge_table_builder rows{false};
    text_list new_names;  // the vertices met since the batch before
  };

  batch_reader(edge_request request, std::size_t rows)
      : edge_table_builder(false), request(std::move(request)), rows(rows) {
    worker = std::thread([this] { run(); });
  }
  ~batch_reader() override { close(); }

  // The next batch, or none at the end; rethrows the read's error.
  std::unique_ptr<batch> next() {
    std::unique_lock<std::mutex> lock(guard);
    changed.wait(lock, [&] { return !ready.empty() || finished; });
    if (!ready.empty()) {
      std::unique_ptr<batch> taken = std::move(ready.front());
      ready.pop_front();
      changed.notify_all();
      return taken;
    }
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    return nullptr;
  }

  void close() {
    {
      const std::lock_guard<std::mutex> lock(guard);
      cancelled = true;
      changed.notify_all();
    }
    if (worker.joinable()) worker.join();
  }

private:
  struct stopped {};
  static constexpr std::size_t most_waiting = 2;

  void before_edge() override {
    if (sources.size() >= rows) hand_over();
  }

  void hand_over() {
    auto made = std::make_unique<batch>();
    take_rows(made->rows);
    for (std::size_t at = names_sent; at < names.size(); ++at) made->new_names.push(names.at(at));
    names_sent = std::max(names_sent, names.size());
    std::unique_lock<std::mutex> lock(guard);
    changed.wait(lock, [&] { return ready.size() < most_waiting || cancelled; });
    if (cancelled) throw stopped();
    ready.push_back(std::move(made));
    changed.notify_all();
  }

  void run() {
    std::exception_ptr error;
    try {
      fill(request, *this);
      // The last rows; a graph without edges gives one empty batch.
      if (!sources.empty() || first_edge == 0) hand_over();
    } catch (const stopped&) {
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(guard);
    failure = error;
    finished = true;
    changed.notify_all();
  }

  edge_request request;
  std::size_t rows;
  std::size_t names_sent = 0;
  std::mutex guard;
  std::condition_variable changed;
  std::deque<std::unique_ptr<batch>> ready;
  std::exception_ptr failure;
  bool finished = false;
  bool cancelled = false;
  std::thread worker;
};

class edge_batches {
public:
  edge_batches(const py::bytes& encoded_path, std::size_t rows,
               const std::optional<std::vector<std::string>>& properties, const std::optional<unsigned>& threads)
      : path(encoded_path) {
    if (rows == 0) throw py::value_error("rows must be at least 1");
    reader = std::make_unique<batch_reader>(request_of(encoded_path, properties, threads), rows);
  }

  py::object next() {
    if (!reader) return py::none();
    std::unique_ptr<batch_reader::batch> taken;
    try {
      py::gil_scoped_release unlocked;
      taken = reader->next();
    } catch (const std::system_error& error) {
      raise_os_error(error, path);
    }
    if (!taken) return py::none();
    return table_of(taken->rows, taken->new_names, false);
  }

  void close() {
    if (!reader) return;
    py::gil_scoped_release unlocked;
    reader.reset();
  }

private:
  std::string path;
  std::unique_ptr<batch_reader> reader;
};

}  // namespace

void register_edge_arrays(py::module_& module) {
  module.def("_read_edges", &read_edges, py::arg("path"), py::arg("properties"), py::arg("threads"),
             py::arg("ids"), py::arg("text_columns") = std::vector<std::string>());
  module.def("_read_edge_range", &read_edge_range, py::arg("path"), py::arg("begin"), py::arg("end"),
             py::arg("properties"), py::arg("threads"), py::arg("ids"),
             py::arg("text_columns") = std::vector<std::string>());
  py::class_<edge_batches>(module, "_EdgeBatches")
      .def(py::init<const py::bytes&, std::size_t, const std::optional<std::vector<std::string>>&,
                    const std::optional<unsigned>&>(),
           py::arg("path"), py::arg("rows"), py::arg("properties"), py::arg("threads"))
      .def("next", &edge_batches::next)
      .def("close", &edge_batches::close);
}

}  // namespace vorlix::python
