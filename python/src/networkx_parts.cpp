// The dictionaries of a NetworkX graph built straight from a Graph: node
// attribute dicts, the adjacency (and for directed graphs the predecessor)
// mapping, edge keys of multigraphs and the graph attributes. Built here in
// one pass, not edge by edge through NetworkX's Python methods, because that
// loop is most of the time of a conversion. GraphML values are converted by
// their declared type as NetworkX's GraphML reader converts them; DOT values
// stay text, as NetworkX's DOT reader gives them.
#include "bindings.hpp"
#include "graph_access.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// Every object held by one owning reference.
using owned = py::object;

owned steal(PyObject* object) {
  if (object == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(object);
}

void set_item(PyObject* dict, PyObject* key, PyObject* value) {
  if (PyDict_SetItem(dict, key, value) != 0) throw py::error_already_set();
}

enum class conversion { text, integer, real, boolean };

conversion conversion_of(std::string_view type) {
  if (type == "int" || type == "long") return conversion::integer;
  if (type == "float" || type == "double") return conversion::real;
  if (type == "boolean") return conversion::boolean;
  return conversion::text;
}

// A plain decimal that fits in 64 bits, without calling into Python.
bool plain_integer(std::string_view text, long long& value) {
  constexpr std::size_t safe_digits = 18;  // below 10^18: no overflow check needed
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t digits = text.size() - at;
  if (digits == 0 || digits > safe_digits) return false;
  long long total = 0;
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < '0' || c > '9') return false;
    total = total * 10 + (c - '0');
  }
  value = negative ? -total : total;
  return true;
}

// A number Python's own parser takes whole, without making a str first;
// anything else (blanks, underscores, long texts) goes through float().
bool plain_real(std::string_view text, double& value) {
  constexpr std::size_t longest = 63;
  if (text.empty() || text.size() > longest) return false;
  char buffer[longest + 1];
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  value = PyOS_string_to_double(buffer, &end, nullptr);
  if (value == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  return end == buffer + text.size();
}

bool equals_without_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(lower[at])) return false;
  }
  return true;
}

// The value NetworkX's GraphML reader gives for this text and type; the text
// itself where it does not convert (NetworkX raises there).
owned converted(std::string_view text, conversion how) {
  switch (how) {
    case conversion::integer: {
      long long value = 0;
      if (plain_integer(text, value)) return steal(PyLong_FromLongLong(value));
      py::str source = text_of(text);
      if (PyObject* number = PyLong_FromUnicodeObject(source.ptr(), 10)) return steal(number);
      PyErr_Clear();
      return std::move(source);
    }
    case conversion::real: {
      double value = 0;
      if (plain_real(text, value)) return steal(PyFloat_FromDouble(value));
      py::str source = text_of(text);
      if (PyObject* number = PyFloat_FromString(source.ptr())) return steal(number);
      PyErr_Clear();
      return std::move(source);
    }
    case conversion::boolean:
      if (text == "1" || equals_without_case(text, "true")) return py::bool_(true);
      if (text == "0" || equals_without_case(text, "false")) return py::bool_(false);
      return text_of(text);
    case conversion::text: break;
  }
  return text_of(text);
}

// Attribute names and conversions per property column, made once, and the
// values already made for short texts: elements that share a text (a colour,
// a kind, a flag) share one immutable value object, which keeps the NetworkX
// graph smaller than one made value by value. The texts are views into the
// graph, which does not change meanwhile.
struct column_table {
  static constexpr std::size_t longest_shared_text = 64;
  static constexpr std::size_t most_shared_values = 4096;  // per column
  std::vector<py::str> names;
  std::vector<conversion> conversions;
  mutable std::vector<std::unordered_map<std::string_view, owned>> shared;
  column_table(const simple_graph& graph, property_domain domain, bool convert) {
    for (const property_key& key : graph.keys(domain)) {
      names.push_back(text_of(key.name));
      PyUnicode_InternInPlace(&names.back().ptr());
      conversions.push_back(convert ? conversion_of(key.type) : conversion::text);
    }
    shared.resize(names.size());
  }
  owned value(std::uint32_t column, std::string_view text) const {
    if (text.size() > longest_shared_text) return converted(text, conversions[column]);
    auto& made = shared[column];
    const auto found = made.find(text);
    if (found != made.end()) return found->second;
    owned result = converted(text, conversions[column]);
    if (made.size() < most_shared_values) made.emplace(text, result);
    return result;
  }
};

// Blanks with a line break: the layout around the child elements of a data
// element that holds XML (yEd graphics), which NetworkX does not take as text.
bool only_layout(std::string_view text) {
  bool line_break = false;
  for (const char c : text) {
    if (c == '\n') line_break = true;
    else if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return line_break;
}

// GraphML: NetworkX leaves out data elements with no text.
owned attribute_dict(const property_list& list, const column_table& columns, bool graphml) {
  owned values = steal(PyDict_New());
  for (const property_ref& property : list) {
    if (graphml && (property.value.empty() || only_layout(property.value))) continue;
    owned value = columns.value(property.column, property.value);
    set_item(values.ptr(), columns.names[property.column].ptr(), value.ptr());
  }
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

struct pair_hash {
  std::size_t operator()(const std::pair<std::size_t, std::size_t>& pair) const noexcept {
    return std::hash<std::size_t>()(pair.first * 0x9E3779B97F4A7C15ull ^ pair.second);
  }
};

bool has_parallel_edges(const simple_graph& graph) {
  std::unordered_set<std::pair<std::size_t, std::size_t>, pair_hash> seen;
  seen.reserve(graph.edge_count());
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    std::size_t source = graph.edge_source(edge);
    std::size_t target = graph.edge_target(edge);
    if (!graph.directed() && target < source) std::swap(source, target);
    if (!seen.emplace(source, target).second) return true;
  }
  return false;
}

// A multigraph edge's key: the GraphML edge id (an int where it reads as one),
// otherwise the lowest unused number from the count of keys up.
owned edge_key(PyObject* keys, std::string_view id) {
  if (!id.empty()) return converted(id, conversion::integer);
  for (Py_ssize_t number = PyDict_Size(keys);; ++number) {
    owned key = steal(PyLong_FromSsize_t(number));
    const int present = PyDict_Contains(keys, key.ptr());
    if (present < 0) throw py::error_already_set();
    if (present == 0) return key;
  }
}

py::dict networkx_parts(const simple_graph& graph, const std::string& style) {
  const bool graphml = style == "graphml";
  if (!graphml && style != "dot") throw py::value_error("style must be \"graphml\" or \"dot\"");
  const bool directed = graph.directed();
  const bool multigraph = !graphml || has_parallel_edges(graph);
  const column_table vertex_columns(graph, property_domain::vertex, graphml);
  const column_table edge_columns(graph, property_domain::edge, graphml);
  const column_table graph_columns(graph, property_domain::graph, graphml);
  static const py::str id_name("id");

  const std::size_t vertex_count = graph.vertex_count();
  std::vector<py::str> names;
  names.reserve(vertex_count);
  std::vector<owned> successors;
  std::vector<owned> predecessors;
  owned nodes = steal(PyDict_New());
  owned adjacency = steal(PyDict_New());
  owned preceding = directed ? steal(PyDict_New()) : py::none();
  for (std::size_t vertex = 0; vertex < vertex_count; ++vertex) {
    names.push_back(text_of(graph.vertex_name(vertex)));
    PyObject* name = names.back().ptr();
    owned values = attribute_dict(graph.vertex_properties(vertex), vertex_columns, graphml);
    set_item(nodes.ptr(), name, values.ptr());
    successors.push_back(steal(PyDict_New()));
    set_item(adjacency.ptr(), name, successors.back().ptr());
    if (directed) {
      predecessors.push_back(steal(PyDict_New()));
      set_item(preceding.ptr(), name, predecessors.back().ptr());
    }
  }

  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
    const std::size_t source = graph.edge_source(edge);
    const std::size_t target = graph.edge_target(edge);
    owned values = attribute_dict(graph.edge_properties(edge), edge_columns, graphml);
    if (!graphml && graph.edge_has_ports(edge)) add_ports(graph, edge, values.ptr());
    const std::string_view id = graph.edge_id(edge);
    PyObject* from = successors[source].ptr();
    PyObject* back = directed ? predecessors[target].ptr() : successors[target].ptr();
    PyObject* source_name = names[source].ptr();
    PyObject* target_name = names[target].ptr();
    if (!multigraph) {
      if (!id.empty()) {
        owned id_text = text_of(id);
        set_item(values.ptr(), id_name.ptr(), id_text.ptr());
      }
      set_item(from, target_name, values.ptr());
      set_item(back, source_name, values.ptr());
      continue;
    }
    PyObject* keys = PyDict_GetItem(from, target_name);  // borrowed
    owned keys_held;
    if (keys == nullptr) {
      keys_held = steal(PyDict_New());
      keys = keys_held.ptr();
      set_item(from, target_name, keys);
      set_item(back, source_name, keys);
    }
    owned key = edge_key(keys, graphml ? id : std::string_view());
    if (PyObject* existing = PyDict_GetItemWithError(keys, key.ptr())) {
      if (PyDict_Update(existing, values.ptr()) != 0) throw py::error_already_set();
    } else {
      if (PyErr_Occurred()) throw py::error_already_set();
      set_item(keys, key.ptr(), values.ptr());
    }
  }

  py::dict parts;
  parts["multigraph"] = multigraph;
  parts["graph"] = py::reinterpret_steal<py::object>(
      attribute_dict(graph.graph_properties(), graph_columns, graphml).release());
  parts["nodes"] = nodes;
  parts["adjacency"] = adjacency;
  parts["predecessors"] = preceding;
  return parts;
}

}  // namespace

void register_networkx(py::module_& module) {
  module.def("_networkx_parts", &networkx_parts, py::arg("graph"), py::arg("style"));
}

}  // namespace vorlix::python
