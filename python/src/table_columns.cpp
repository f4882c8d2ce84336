// The properties of one domain as typed arrays, for DataFrames, SciPy and
// igraph: one entry per element, typed by the GraphML declared type (int and
// long: int64; float and double: float64; boolean: bool; anything else: text),
// with a mask of the elements that have no value or one that does not convert.
// Untyped columns (DOT, GraphML keys without attr.type) stay text unless the
// caller asks to convert them: to the first of int64, float64 and bool (the
// Graphviz words) that every value converts to. Columns sharing a name (GraphML
// keys of different types) are one column, holding each element's first value.
#include "bindings.hpp"
#include "graph_access.hpp"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

enum class column_kind { integer, real, boolean, text };
constexpr const char* kind_names[] = {"int", "float", "bool", "text"};

column_kind declared_kind(std::string_view type) {
  if (type == "int" || type == "long") return column_kind::integer;
  if (type == "float" || type == "double") return column_kind::real;
  if (type == "boolean") return column_kind::boolean;
  return column_kind::text;
}

const char* wanted_of(column_kind kind) {
  switch (kind) {
    case column_kind::integer: return "an integer";
    case column_kind::real: return "a number";
    case column_kind::boolean: return "a boolean";
    case column_kind::text: break;
  }
  return "text";
}

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    const unsigned char lower = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    if (lower != static_cast<unsigned char>(word[at])) return false;
  }
  return true;
}

// A Graphviz boolean: true or yes, false or no (any case), or an integer
// (true when not 0).
std::optional<bool> graphviz_bool(const property_ref& property) {
  const std::string_view text = property.value;
  if (equals_ignoring_case(text, "true") || equals_ignoring_case(text, "yes")) return true;
  if (equals_ignoring_case(text, "false") || equals_ignoring_case(text, "no")) return false;
  try {
    return property.as_int() != 0;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// One column: each element's first value of that name (key null: none).
struct gathered_column {
  const property_key* first_key = nullptr;
  std::vector<column_kind> declared;
  bool untyped = false;
  std::vector<property_ref> values;
};

struct domain_view {
  property_domain which;
  std::size_t count;
};

domain_view domain_view_of(const simple_graph& graph, const std::string& domain) {
  if (domain == "vertex") return {property_domain::vertex, graph.vertex_count()};
  if (domain == "edge") return {property_domain::edge, graph.edge_count()};
  if (domain == "graph") return {property_domain::graph, 1};
  throw py::value_error("domain must be \"vertex\", \"edge\" or \"graph\", not \"" + domain + "\"");
}

using name_filter = std::optional<std::vector<std::string>>;
constexpr std::size_t no_column = static_cast<std::size_t>(-1);

// The columns of the named properties (all, without names), in key order.
std::vector<gathered_column> gather(const simple_graph& graph, const domain_view& domain,
                                    const name_filter& names = std::nullopt) {
  std::vector<gathered_column> columns;
  std::vector<std::size_t> column_of_key;
  const std::vector<property_key>& keys = graph.keys(domain.which);
  for (const property_key& key : keys) {
    if (names && std::find(names->begin(), names->end(), key.name) == names->end()) {
      column_of_key.push_back(no_column);
      continue;
    }
    std::size_t at = 0;
    while (at < columns.size() && columns[at].first_key->name != key.name) ++at;
    if (at == columns.size()) {
      columns.emplace_back();
      columns.back().first_key = &key;
      columns.back().values.assign(domain.count, property_ref{0, nullptr, {}, value_kind::quoted});
    }
    columns[at].declared.push_back(declared_kind(key.type));
    if (key.type.empty()) columns[at].untyped = true;
    column_of_key.push_back(at);
  }
  std::vector<property_ref> buffer;
  for (std::size_t element = 0; element < domain.count; ++element) {
    const property_list list = properties_of(graph, domain.which, element);
    buffer.resize(list.size());
    list.copy_to(buffer.data());
    for (const property_ref& property : buffer) {
      if (column_of_key[property.column] == no_column) continue;
      property_ref& slot = columns[column_of_key[property.column]].values[element];
      if (slot.key == nullptr) slot = property;
    }
  }
  return columns;
}

// An empty data element is no number or boolean: missing, not a failure.
bool blank(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Whether the value converts to the kind; stores the converted value.
struct converted {
  std::int64_t integer = 0;
  double real = 0;
  bool boolean = false;
};

bool convert_value(const property_ref& property, column_kind kind, bool graphviz_words,
                   converted& out) {
  try {
    switch (kind) {
      case column_kind::integer: out.integer = property.as_int(); return true;
      case column_kind::real: out.real = property.as_double(); return true;
      case column_kind::boolean:
        if (graphviz_words) {
          const std::optional<bool> value = graphviz_bool(property);
          if (!value) return false;
          out.boolean = *value;
          return true;
        }
        out.boolean = property.as_bool();
        return true;
      case column_kind::text: return true;
    }
  } catch (const std::invalid_argument&) {
  }
  return false;
}

bool every_value_converts(const gathered_column& column, column_kind kind) {
  converted ignored;
  bool any = false;
  for (const property_ref& property : column.values) {
    if (property.key == nullptr || blank(property.value)) continue;
    if (!convert_value(property, kind, true, ignored)) return false;
    any = true;
  }
  return any;
}

// The declared kinds agree, or are integers and reals (then reals); anything
// else is text. Untyped columns to convert take the first kind all values fit.
column_kind kind_of(const gathered_column& column, bool convert) {
  if (column.untyped) {
    if (convert)
      for (column_kind kind : {column_kind::integer, column_kind::real, column_kind::boolean})
        if (every_value_converts(column, kind)) return kind;
    return column_kind::text;
  }
  column_kind kind = column.declared.front();
  for (column_kind other : column.declared) {
    if (other == kind) continue;
    const bool numbers = (other == column_kind::integer || other == column_kind::real) &&
                         (kind == column_kind::integer || kind == column_kind::real);
    kind = numbers ? column_kind::real : column_kind::text;
  }
  return kind;
}

std::string element_of(const simple_graph& graph, const domain_view& domain, std::size_t element) {
  switch (domain.which) {
    case property_domain::vertex: return "vertex \"" + std::string(graph.vertex_name(element)) + "\"";
    case property_domain::edge:
      return "edge " + std::to_string(element) + " (\"" +
             std::string(graph.vertex_name(graph.edge_source(element))) + "\" to \"" +
             std::string(graph.vertex_name(graph.edge_target(element))) + "\")";
    case property_domain::graph:
    case property_domain::subgraph: break;
  }
  return "the graph";
}

// The first value that does not convert, and how many do not.
struct conversion_failures {
  std::size_t count = 0;
  std::size_t first = 0;
};

template <class Value, class Take>
py::array_t<Value> converted_array(const gathered_column& column, column_kind kind,
                                   bool graphviz_words, Value missing_value, bool* missing,
                                   conversion_failures& failures, Take take) {
  const std::size_t count = column.values.size();
  py::array_t<Value> values(static_cast<py::ssize_t>(count));
  Value* out = values.mutable_data();
  py::gil_scoped_release unlocked;
  converted value;
  for (std::size_t at = 0; at < count; ++at) {
    const property_ref& property = column.values[at];
    const bool present = property.key != nullptr && !blank(property.value);
    const bool fits = present && convert_value(property, kind, graphviz_words, value);
    if (present && !fits && failures.count++ == 0) failures.first = at;
    missing[at] = !fits;
    out[at] = fits ? take(value) : missing_value;
  }
  return values;
}

py::array object_array(std::size_t count) {
  return py::array(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)});
}

// Puts a new reference to the object into an object array's slot.
void place(py::array& array, std::size_t at, const py::handle& object) {
  auto** slots = static_cast<PyObject**>(array.mutable_data());
  Py_XDECREF(slots[at]);
  slots[at] = object.inc_ref().ptr();
}

py::list typed_columns(const simple_graph& graph, const std::string& domain, bool convert,
                       bool strict, const py::object& missing_text, const name_filter& names) {
  const domain_view view = domain_view_of(graph, domain);
  std::vector<gathered_column> columns = gather(graph, view, names);
  py::list result;
  for (const gathered_column& column : columns) {
    const column_kind kind = kind_of(column, convert);
    const bool graphviz_words = column.untyped;
    py::array_t<bool> missing(static_cast<py::ssize_t>(view.count));
    bool* missing_flags = missing.mutable_data();
    conversion_failures failures;
    py::object values;
    switch (kind) {
      case column_kind::integer:
        values = converted_array<std::int64_t>(column, kind, graphviz_words, 0, missing_flags,
                                               failures, [](const converted& v) { return v.integer; });
        break;
      case column_kind::real:
        values = converted_array<double>(column, kind, graphviz_words,
                                         std::numeric_limits<double>::quiet_NaN(), missing_flags,
                                         failures, [](const converted& v) { return v.real; });
        break;
      case column_kind::boolean:
        values = converted_array<bool>(column, kind, graphviz_words, false, missing_flags, failures,
                                       [](const converted& v) { return v.boolean; });
        break;
      case column_kind::text: {
        py::array texts = object_array(view.count);
        for (std::size_t at = 0; at < view.count; ++at) {
          const property_ref& property = column.values[at];
          missing_flags[at] = property.key == nullptr;
          place(texts, at, missing_flags[at] ? missing_text : py::object(text_of(property.value)));
        }
        values = texts;
        break;
      }
    }
    const property_key& key = *column.first_key;
    py::object bad = py::none();
    if (failures.count > 0) {
      const property_ref& first = column.values[failures.first];
      const std::string element = element_of(graph, view, failures.first);
      if (strict)
        throw py::value_error(element + ": the value \"" + std::string(first.value) +
                              "\" of property \"" + key.name + "\" is not " + wanted_of(kind));
      bad = py::make_tuple(failures.count, element, text_of(first.value));
    }
    result.append(py::make_tuple(text_of(key.name), text_of(key.type),
                                 kind_names[static_cast<int>(kind)], values, missing, bad));
  }
  return result;
}

// Vertex names by number, and each edge's source and target names and id, as
// object arrays of str (one str per vertex, shared by its edge ends).
py::tuple name_columns(const simple_graph& graph) {
  const std::size_t vertices = graph.vertex_count();
  const std::size_t edges = graph.edge_count();
  py::array names = object_array(vertices);
  for (std::size_t at = 0; at < vertices; ++at) place(names, at, text_of(graph.vertex_name(at)));
  auto* const* name_slots = static_cast<PyObject* const*>(names.data());
  py::array sources = object_array(edges);
  py::array targets = object_array(edges);
  py::array ids = object_array(edges);
  for (std::size_t at = 0; at < edges; ++at) {
    place(sources, at, name_slots[graph.edge_source(at)]);
    place(targets, at, name_slots[graph.edge_target(at)]);
    place(ids, at, text_of(graph.edge_id(at)));
  }
  return py::make_tuple(names, sources, targets, ids);
}

// {name: list of value texts, None where an element has none}: the columns
// as read, untyped.
py::dict property_columns(const simple_graph& graph, const std::string& domain) {
  const domain_view view = domain_view_of(graph, domain);
  py::dict columns;
  for (const gathered_column& column : gather(graph, view)) {
    py::list values(view.count);
    for (std::size_t at = 0; at < view.count; ++at) {
      const property_ref& property = column.values[at];
      values[at] = property.key == nullptr ? py::object(py::none()) : py::object(text_of(property.value));
    }
    columns[text_of(column.first_key->name)] = values;
  }
  return columns;
}

}  // namespace

void register_table(py::module_& module) {
  module.def("_typed_columns", &typed_columns, py::arg("graph"), py::arg("domain"),
             py::arg("convert") = false, py::arg("strict") = false,
             py::arg("missing_text") = py::none(), py::arg("names") = py::none(),
             "[(name, declared type, kind, values, missing, bad)] for the domain's property "
             "columns (those named, when names is given); kind \"int\", \"float\", \"bool\" or \"text\"; bad None or (count, "
             "element, first value) of the values that do not convert.");
  module.def("_name_columns", &name_columns, py::arg("graph"),
             "(vertex names, edge source names, edge target names, edge ids) as object arrays.");
  module.def("_property_columns", &property_columns, py::arg("graph"), py::arg("domain"));
}

}  // namespace vorlix::python
