// GraphML read straight into the dictionaries of a NetworkX graph: a
// mutate_graph that makes the Python values as the reader delivers them, so
// that no Graph is held beside the NetworkX graph (the drop-in
// vorlix_graph.networkx.read_graphml). What it gives equals
// to_networkx(read_graphml(..., keep_data_whitespace=True)), with NetworkX's
// node_type, edge_key_type and force_multigraph applied. The interpreter lock
// is held throughout: every call makes Python objects.
#include "bindings.hpp"
#include "graph_access.hpp"
#include "memory_stream.hpp"
#include "networkx_values.hpp"
#include "read_progress_bridge.hpp"

#include <vorlix/graph/directedness.hpp>
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/read_file.hpp>

#include <cerrno>
#include <cstdint>
#include <deque>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

std::size_t index_of(const any& handle) { return any_cast<std::size_t>(handle); }

// The parsed document is gone once the reader returns. glibc keeps its freed
// pages when they lie below memory still in use (as they do after a first
// read has raised the allocator's mmap threshold), so without this the
// adjacency would be built on top of the document's size a second time.
void give_back_freed_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

class networkx_builder final : public mutate_graph {
public:
  networkx_builder(owned node_type, owned edge_key_type, bool force_multigraph)
      : node_type(std::move(node_type)),
        name_as_is(this->node_type.ptr() == reinterpret_cast<PyObject*>(&PyUnicode_Type)),
        key_rule(std::move(edge_key_type)),
        force_multigraph(force_multigraph) {}

  // Drops what a read added; the next read builds a graph of this directedness.
  void restart(bool directed_graph) {
    directed = directed_graph;
    dicts = networkx_dicts(directed, false);
    edges.clear();
    edge_ids.clear();
    parents.clear();
    hyperedges = steal(PyList_New(0));
    graph_values = steal(PyDict_New());
    columns.clear();
  }

  bool graph_is_directed() const override { return directed; }
  unsigned graphml_extensions() const override {
    return read_nested_graphs | read_hyperedges | read_ports | keep_data_whitespace;
  }

  any create_vertex() override { return create_named_vertex(""); }
  any create_named_vertex(const std::string& node_id) override {
    owned name = text_of(node_id);
    if (!name_as_is) name = steal(PyObject_CallOneArg(node_type.ptr(), name.ptr()));
    return any(dicts.add_node(std::move(name)));
  }
  std::pair<any, bool> create_edge(any source, any target) override {
    edges.push_back(edge_record{static_cast<std::uint32_t>(index_of(source)),
                                static_cast<std::uint32_t>(index_of(target)), steal(PyDict_New()),
                                edge_ids.size()});
    return {any(edges.size() - 1), true};
  }
  // Called for the edge just created: its id is the end of the id texts.
  void assign_edge_id(any edge, const std::string& edge_id) override {
    edge_ids += edge_id;
    edges[index_of(edge)].id_end = edge_ids.size();
  }
  void assign_vertex_parent(any vertex, any parent) override {
    parents.emplace_back(index_of(vertex), index_of(parent));
  }
  void create_hyperedge(const std::vector<std::pair<any, std::string>>& ends) override {
    owned list = steal(PyList_New(0));
    for (const auto& [vertex, port] : ends) {
      owned end = py::make_tuple(py::reinterpret_borrow<py::object>(dicts.node_name(index_of(vertex))),
                                 text_of(port));
      if (PyList_Append(list.ptr(), end.ptr()) != 0) throw py::error_already_set();
    }
    if (PyList_Append(hyperedges.ptr(), list.ptr()) != 0) throw py::error_already_set();
  }

  void assign_graph_property(const std::string& name, const std::string& value,
                             const std::string& value_type) override {
    assign(graph_values.ptr(), name, value, value_type);
  }
  void assign_vertex_property(const std::string& name, any vertex, const std::string& value,
                              const std::string& value_type) override {
    assign(dicts.node_values(index_of(vertex)), name, value, value_type);
  }
  void assign_edge_property(const std::string& name, any edge, const std::string& value,
                            const std::string& value_type) override {
    assign(edges[index_of(edge)].values.ptr(), name, value, value_type);
  }

  // The NetworkX graph's parts, as _networkx_parts gives them, plus the
  // structure it has no place for ("parents", "hyperedges": None when none).
  py::dict finish() {
    give_back_freed_memory();
    const bool multigraph = force_multigraph ||
        has_parallel_edges(edges.size(), directed, [&](std::size_t edge) {
          return std::make_pair(dicts.node_identity(edges[edge].source),
                                dicts.node_identity(edges[edge].target));
        });
    dicts.set_multigraph(multigraph);
    std::size_t id_start = 0;
    for (edge_record& edge : edges) {
      const std::string_view edge_id(edge_ids.data() + id_start, edge.id_end - id_start);
      id_start = edge.id_end;
      owned key;
      owned id;
      if (multigraph) key = graphml_edge_key(key_rule, edge_id, edge.values.ptr());
      else if (!edge_id.empty()) id = text_of(edge_id);
      dicts.add_edge(edge.source, edge.target, std::move(edge.values), key.ptr(), id.ptr());
    }
    edges.clear();
    edge_ids.clear();
    py::dict parts = dicts.parts();
    parts["graph"] = graph_values;
    parts["parents"] = py::none();
    if (!parents.empty()) {
      py::dict named;
      for (const auto& [child, parent] : parents) named[dicts.node_name(child)] = dicts.node_name(parent);
      parts["parents"] = named;
    }
    parts["hyperedges"] = PyList_Size(hyperedges.ptr()) != 0 ? hyperedges : py::none();
    return parts;
  }

private:
  // Held until the end, when it is known whether the graph is a multigraph;
  // the ids are in one text, each ending where the record says.
  struct edge_record {
    std::uint32_t source, target;
    owned values;
    std::size_t id_end;
  };
  struct column {
    py::str name;
    shared_values values;
  };

  void assign(PyObject* values, const std::string& name, const std::string& value,
              const std::string& value_type) {
    auto found = columns.find(name);
    if (found == columns.end()) {
      found = columns.emplace(name, column{text_of(name), {}}).first;
      PyUnicode_InternInPlace(&found->second.name.ptr());
    }
    if (only_layout(value)) {  // replaces an earlier value of the name, as in a Graph, and is no value
      if (PyDict_DelItem(values, found->second.name.ptr()) != 0) {
        if (!PyErr_ExceptionMatches(PyExc_KeyError)) throw py::error_already_set();
        PyErr_Clear();
      }
      return;
    }
    owned made = found->second.values.value(value, conversion_of(value_type));
    set_item(values, found->second.name.ptr(), made.ptr());
  }

  owned node_type;
  bool name_as_is;
  edge_key_rule key_rule;
  bool force_multigraph;
  bool directed = false;
  networkx_dicts dicts{false, false};
  std::deque<edge_record> edges;  // no copies as it grows
  std::string edge_ids;
  std::vector<std::pair<std::size_t, std::size_t>> parents;
  owned hyperedges = steal(PyList_New(0));
  owned graph_values = steal(PyDict_New());
  std::unordered_map<std::string, column> columns;
};

// Reads with the declared directedness, and once more with the other one when
// the reader finds edges that contradict it, as the ready graph's reading does.
template <class Read>
py::dict read_with_directedness(networkx_builder& builder, std::optional<bool> declared,
                                const Read& read) {
  builder.restart(declared.value_or(true));
  try {
    read();
  } catch (const directed_graph_error&) {
    builder.restart(true);
    read();
  } catch (const undirected_graph_error&) {
    builder.restart(false);
    read();
  }
  return builder.finish();
}

py::dict networkx_graphml_path(const py::bytes& encoded_path, const py::object& node_type,
                               const py::object& edge_key_type, bool force_multigraph,
                               const py::object& progress) {
  const std::string path = encoded_path;
  networkx_builder builder(node_type, edge_key_type, force_multigraph);
  std::optional<bool> declared;
  {
    std::ifstream peek(path, std::ios::binary);
    if (peek) declared = graphml_declared_directedness(peek);
  }
  graphml_read_options options;
  options.threads = 1;
  progress_bridge bridge(progress);
  options.progress = bridge.callback(false);
  try {
    return read_with_directedness(builder, declared, [&] { read_graphml_file(path, builder, options); });
  } catch (const std::system_error& error) {  // the file cannot be opened
    errno = error.code().value();
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
  } catch (const progress_bridge::stopped&) {
    bridge.raise();
  }
}

py::dict networkx_graphml_bytes(const py::bytes& data, const py::object& node_type,
                                const py::object& edge_key_type, bool force_multigraph) {
  char* first = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(data.ptr(), &first, &size) != 0) throw py::error_already_set();
  const std::string_view text(first, static_cast<std::size_t>(size));
  networkx_builder builder(node_type, edge_key_type, force_multigraph);
  return read_with_directedness(builder, graphml_declared_directedness(text), [&] {
    memory_stream in(first, text.size());
    read_graphml(in, builder, all_graphs);
  });
}

}  // namespace

void register_networkx_graphml(py::module_& module) {
  module.def("_networkx_graphml_path", &networkx_graphml_path, py::arg("path"), py::arg("node_type"),
             py::arg("edge_key_type"), py::arg("force_multigraph"), py::arg("progress") = py::none());
  module.def("_networkx_graphml_bytes", &networkx_graphml_bytes, py::arg("data"),
             py::arg("node_type"), py::arg("edge_key_type"), py::arg("force_multigraph"));
}

}  // namespace vorlix::python
