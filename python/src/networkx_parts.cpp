// The dictionaries of a NetworkX graph built straight from a Graph: node
// attribute dicts, the adjacency (and for directed graphs the predecessor)
// mapping, edge keys of multigraphs and the graph attributes, in one pass.
// GraphML values are converted by their declared type as NetworkX's GraphML
// reader converts them; DOT values stay text, as NetworkX's DOT reader gives
// them, and a DOT edge's "key" attribute is its key, as there.
#include "bindings.hpp"
#include "graph_access.hpp"
#include "networkx_values.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// Attribute names and conversions per property column, made once; the texts
// are views into the graph, which does not change meanwhile.
struct column_table {
  std::vector<py::str> names;
  std::vector<conversion> conversions;
  mutable std::vector<shared_values> shared;
  column_table(const simple_graph& graph, property_domain domain, bool convert) {
    for (const property_key& key : graph.keys(domain)) {
      names.push_back(text_of(key.name));
      PyUnicode_InternInPlace(&names.back().ptr());
      conversions.push_back(convert ? conversion_of(key.type) : conversion::text);
    }
    shared.resize(names.size());
  }
  owned value(std::uint32_t column, std::string_view text) const {
    return shared[column].value(text, conversions[column]);
  }
};

// GraphML: the layout around XML inside a data element is not a value.
void add_attributes(PyObject* values, const property_list& list, const column_table& columns,
                    bool graphml) {
  for (const property_ref& property : list) {
    if (graphml && only_layout(property.value)) continue;
    owned value = columns.value(property.column, property.value);
    set_item(values, columns.names[property.column].ptr(), value.ptr());
  }
}

owned attribute_dict(const property_list& list, const column_table& columns, bool graphml) {
  owned values = steal(PyDict_New());
  add_attributes(values.ptr(), list, columns, graphml);
  return values;
}

// A DOT port as written, "location[:location][@angle]".
owned port_text(const edge_port& port) {
  std::string text;
  for (std::size_t at = 0; at < port.location_count; ++at) {
    if (at != 0) text += ':';
    text += port.location[at];
  }
  if (!port.angle.empty()) (text += '@') += port.angle;
  return text_of(text);
}

// DOT edge ports as Graphviz's tailport and headport attributes.
void add_ports(const simple_graph& graph, std::size_t edge, PyObject* values) {
  static const py::str tail_name("tailport");
  static const py::str head_name("headport");
  const edge_port source = graph.edge_source_port(edge);
  const edge_port target = graph.edge_target_port(edge);
  if (!source.empty()) set_item(values, tail_name.ptr(), port_text(source).ptr());
  if (!target.empty()) set_item(values, head_name.ptr(), port_text(target).ptr());
}

// The DOT edge attribute "key", taken out of the values: the edge's key.
owned take_dot_key(PyObject* values) {
  static const py::str key_name("key");
  PyObject* key = PyDict_GetItemWithError(values, key_name.ptr());
  if (key == nullptr) {
    if (PyErr_Occurred()) throw py::error_already_set();
    return owned();
  }
  owned taken = py::reinterpret_borrow<py::object>(key);
  if (PyDict_DelItem(values, key_name.ptr()) != 0) throw py::error_already_set();
  return taken;
}

py::dict networkx_parts(const simple_graph& graph, const std::string& style) {
  const bool graphml = style == "graphml";
  if (!graphml && style != "dot") throw py::value_error("style must be \"graphml\" or \"dot\"");
  const bool directed = graph.directed();
  const bool multigraph = !graphml || has_parallel_edges(graph.edge_count(), directed, [&](std::size_t edge) {
    return std::make_pair(graph.edge_source(edge), graph.edge_target(edge));
  });
  const column_table vertex_columns(graph, property_domain::vertex, graphml);
  const column_table edge_columns(graph, property_domain::edge, graphml);
  const column_table graph_columns(graph, property_domain::graph, graphml);
  const edge_key_rule key_rule(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type)));

  networkx_dicts dicts(directed, multigraph);
  std::vector<std::size_t> node_of;
  node_of.reserve(graph.vertex_count());
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    node_of.push_back(dicts.add_node(text_of(graph.vertex_name(vertex))));
    add_attributes(dicts.node_values(node_of.back()), graph.vertex_properties(vertex), vertex_columns,
                   graphml);
  }

  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    owned values = attribute_dict(graph.edge_properties(edge), edge_columns, graphml);
    if (!graphml && graph.edge_has_ports(edge)) add_ports(graph, edge, values.ptr());
    const std::string_view id = graph.edge_id(edge);
    owned key;
    owned id_text;
    if (!multigraph) {
      if (!id.empty()) id_text = text_of(id);
    } else if (!graphml) {
      key = take_dot_key(values.ptr());
    } else {
      key = graphml_edge_key(key_rule, id, values.ptr());
    }
    dicts.add_edge(node_of[graph.edge_source(edge)], node_of[graph.edge_target(edge)],
                   std::move(values), key.ptr(), id_text.ptr());
  }

  py::dict parts = dicts.parts();
  parts["graph"] = attribute_dict(graph.graph_properties(), graph_columns, graphml);
  return parts;
}

}  // namespace

void register_networkx(py::module_& module) {
  module.def("_networkx_parts", &networkx_parts, py::arg("graph"), py::arg("style"));
  register_networkx_graphml(module);
}

}  // namespace vorlix::python
