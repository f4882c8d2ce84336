// Values as NetworkX's GraphML reader makes them, and a NetworkX graph's
// dictionaries filled directly (not through NetworkX's Python methods, whose
// per-edge calls are most of the time of a conversion).
#include "networkx_values.hpp"

#include "graph_access.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// A plain decimal that fits in 64 bits, without calling into Python.
bool plain_integer(std::string_view text, long long& value) {
  constexpr std::size_t safe_digits = 18;  // below 10^18: no overflow check needed
  std::size_t at = 0;
  bool negative = false;
  // One leading sign is skipped, so "+5" gives 5, while "-" alone leaves no digits and is refused
  // below.
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t digits = text.size() - at;
  // A refusal isn't an error: converted() then hands the text to Python's own parser, which takes
  // longer numbers, blanks and underscores.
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
  // The parser needs a terminating NUL, which a string_view doesn't promise, hence the copy with
  // one byte to spare.
  char buffer[longest + 1];
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  value = PyOS_string_to_double(buffer, &end, nullptr);
  // -1.0 is both the error result and the value of "-1", so only a pending Python error tells them
  // apart. It is cleared because the caller tries other parsers next.
  if (value == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  // The parser stops at the first character it can't use: for "1.5 " it ends after 3 of 4
  // characters, so the text is refused here and left to float().
  return end == buffer + text.size();
}

// Only ASCII letters of the text are folded; the second argument must already be in lower case.
bool equals_without_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(lower[at])) return false;
  }
  return true;
}

// The lowest number from the count of keys up that is not a key yet, as
// NetworkX numbers the edges of a multigraph.
owned unused_key(PyObject* keys) {
  // Starting at the count can land on a key chosen explicitly: with keys "a" and 2 the count is 2,
  // which is taken, so the result is 3. The search ends because the dict holds finitely many keys.
  for (Py_ssize_t number = PyDict_Size(keys);; ++number) {
    owned key = steal(PyLong_FromSsize_t(number));
    const int present = PyDict_Contains(keys, key.ptr());
    if (present < 0) throw py::error_already_set();
    if (present == 0) return key;
  }
}

// The property_ref readings over a bare text (the name only shows in their
// errors, which end in the text kept instead).
const property_key unnamed_key;

// C's hexadecimal form, which float() does not read.
std::optional<double> hexadecimal_real(std::string_view text) {
  const property_ref property{0, &unnamed_key, text, value_kind::quoted};
  try {
    return property.as_double();
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

owned member_object(long long value) { return steal(PyLong_FromLongLong(value)); }
owned member_object(double value) { return steal(PyFloat_FromDouble(value)); }
// The bool overload keeps flags as True and False; list_or_text() picks among these overloads by
// its element type.
owned member_object(bool value) { return py::bool_(value); }
owned member_object(const std::string& value) { return text_of(value); }

// A new list each time: lists are mutable, so elements never share one.
template <class T>
owned list_or_text(std::string_view text) {
  const property_ref property{0, &unnamed_key, text, value_kind::quoted};
  std::vector<T> members;
  try {
    // The text is read completely before a Python list exists, so a member that doesn't parse
    // turns the whole value into text, not into a shortened list.
    members = property.as_list<T>();
  } catch (const std::invalid_argument&) {
    return text_of(text);
  }
  owned list = steal(PyList_New(static_cast<Py_ssize_t>(members.size())));
  // PyList_SET_ITEM takes over the reference, hence release(). The T(...) matters for bool:
  // std::vector<bool> yields a proxy, which has to become a real bool to select its overload.
  for (std::size_t at = 0; at < members.size(); ++at)
    PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(at), member_object(T(members[at])).release().ptr());
  return list;
}

}  // namespace

// "vector_bool" becomes "boolean" and so a boolean list, and "int[]" an integer list. The bool
// spelling is accepted only behind the prefix, so "bool[]" stays text, as does a bare "[]", which
// has no member type.
conversion conversion_of(std::string_view type) {
  constexpr std::string_view vector_prefix = "vector_";
  constexpr std::string_view list_suffix = "[]";
  std::string_view member = type;
  bool list = false;
  if (member.substr(0, vector_prefix.size()) == vector_prefix) {
    member.remove_prefix(vector_prefix.size());
    list = true;
    if (member == "bool") member = "boolean";
  } else if (member.size() > list_suffix.size() && member.substr(member.size() - list_suffix.size()) == list_suffix) {
    member.remove_suffix(list_suffix.size());
    list = true;
  }
  if (list) {
    if (member == "int" || member == "long") return conversion::integer_list;
    if (member == "float" || member == "double") return conversion::real_list;
    if (member == "boolean") return conversion::boolean_list;
    if (member == "string") return conversion::text_list;
    return conversion::text;
  }
  if (type == "int" || type == "long") return conversion::integer;
  if (type == "float" || type == "double") return conversion::real;
  if (type == "boolean") return conversion::boolean;
  return conversion::text;
}

// Each numeric case tries the cheap parser first, then Python's, and ends with the text itself. A
// failed Python parser leaves an error set, which must be cleared before a value is returned, or
// it would surface in a later, unrelated call.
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
      // Tried last, after both decimal readings: plain_real() stops at the "x" of a text such as
      // "0x1p3", and float() refuses it.
      if (const std::optional<double> hexadecimal = hexadecimal_real(text)) return steal(PyFloat_FromDouble(*hexadecimal));
      return std::move(source);
    }
    case conversion::integer_list: return list_or_text<long long>(text);
    case conversion::real_list: return list_or_text<double>(text);
    case conversion::boolean_list: return list_or_text<bool>(text);
    case conversion::text_list: return list_or_text<std::string>(text);
    // "1", "0" and both words in any letter case convert; another text, such as "yes", stays a
    // str.
    case conversion::boolean:
      if (text == "1" || equals_without_case(text, "true")) return py::bool_(true);
      if (text == "0" || equals_without_case(text, "false")) return py::bool_(false);
      return text_of(text);
    case conversion::text: break;
  }
  return text_of(text);
}

// A line break is required: "\n  " is layout, but an empty text or blanks alone count as a value.
bool only_layout(std::string_view text) {
  bool line_break = false;
  for (const char c : text) {
    if (c == '\n') line_break = true;
    else if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return line_break;
}

owned shared_values::value(std::string_view text, conversion how) {
  const bool mutable_value = how == conversion::integer_list || how == conversion::real_list ||
                             how == conversion::boolean_list || how == conversion::text_list;
  // Lists bypass the cache because a change made through one element would show in the others.
  // Long texts bypass it too, so the cache doesn't hold on to them.
  if (text.size() > longest_shared_text || mutable_value) return converted(text, how);
  // The cache is keyed by text alone, so "1" cached as an integer would otherwise be returned
  // where a boolean is wanted.
  if (how != made_as) {  // a name declared with two types: a cache per type is not worth it
    made.clear();
    made_as = how;
  }
  const auto found = made.find(std::string(text));
  if (found != made.end()) return found->second;
  owned result = converted(text, how);
  // A full cache evicts nothing: texts already in it are still shared, and new ones are converted
  // on each call.
  if (made.size() < most_shared_values) made.emplace(std::string(text), result);
  return result;
}

// The parameter hides the member of the same name and has been moved from, so the body must go
// through this->. Types are compared by identity, so a subclass of int or str is called like any
// other callable.
edge_key_rule::edge_key_rule(owned key_type) : how(kind::call), key_type(std::move(key_type)) {
  if (this->key_type.ptr() == reinterpret_cast<PyObject*>(&PyLong_Type)) how = kind::integer;
  if (this->key_type.ptr() == reinterpret_cast<PyObject*>(&PyUnicode_Type)) how = kind::text;
}

owned edge_key_rule::key_of(std::string_view id) const {
  // Under the integer rule "7" becomes 7, while an id such as "e1" doesn't convert and stays text.
  if (how == kind::integer) return converted(id, conversion::integer);
  py::str text = text_of(id);
  if (how == kind::text) return std::move(text);
  PyObject* key = PyObject_CallOneArg(key_type.ptr(), text.ptr());
  if (key != nullptr) return steal(key);
  // Only ValueError means "keep the text"; other exceptions from the callable reach the caller.
  if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
  PyErr_Clear();
  return std::move(text);
}

owned graphml_edge_key(const edge_key_rule& rule, std::string_view id, PyObject* values) {
  static const py::str key_name("key");
  if (!id.empty()) return rule.key_of(id);
  PyObject* key = PyDict_GetItemWithError(values, key_name.ptr());
  if (key == nullptr && PyErr_Occurred()) throw py::error_already_set();
  // The borrowed pointer gains its own reference here. A null one gives an empty object, which
  // add_edge() answers with a numbered key.
  return py::reinterpret_borrow<py::object>(key);
}

// Returns a new number on each call, even for a repeated name: adding "a", "b", "a" gives 0, 1, 2,
// where 0 and 2 refer to the same dicts. Callers can therefore index by their own order of nodes.
std::size_t networkx_dicts::add_node(owned name) {
  if (PyObject* values = PyDict_GetItemWithError(nodes.ptr(), name.ptr())) {
    node again{name, py::reinterpret_borrow<py::object>(values),
               py::reinterpret_borrow<py::object>(PyDict_GetItem(adjacency.ptr(), name.ptr())),
               py::none()};
    if (directed) again.predecessors =
        py::reinterpret_borrow<py::object>(PyDict_GetItem(preceding.ptr(), name.ptr()));
    made.push_back(std::move(again));
    return made.size() - 1;
  }
  if (PyErr_Occurred()) throw py::error_already_set();
  node added{std::move(name), steal(PyDict_New()), steal(PyDict_New()), py::none()};
  set_item(nodes.ptr(), added.name.ptr(), added.values.ptr());
  set_item(adjacency.ptr(), added.name.ptr(), added.successors.ptr());
  if (directed) {
    added.predecessors = steal(PyDict_New());
    set_item(preceding.ptr(), added.name.ptr(), added.predecessors.ptr());
  }
  made.push_back(std::move(added));
  return made.size() - 1;
}

void networkx_dicts::add_edge(std::size_t source, std::size_t target, owned values, PyObject* key,
                              PyObject* id) {
  static const py::str id_name("id");
  PyObject* from = made[source].successors.ptr();
  // When undirected, the reverse entry goes into the target's own adjacency, so the edge is found
  // from both ends.
  PyObject* back = directed ? made[target].predecessors.ptr() : made[target].successors.ptr();
  PyObject* source_name = made[source].name.ptr();
  PyObject* target_name = made[target].name.ptr();
  if (!multigraph) {
    if (id != nullptr) set_item(values.ptr(), id_name.ptr(), id);
    // Both directions hold the same dict object, so a change to the attributes shows from either
    // end. A later edge between these ends replaces the earlier dict.
    set_item(from, target_name, values.ptr());
    set_item(back, source_name, values.ptr());
    return;
  }
  PyObject* keys = PyDict_GetItem(from, target_name);  // borrowed
  // Owns a newly made key dict while the raw pointer is in use. Storing that one dict in both
  // directions lets a later undirected edge, given the other way round, find the same keys.
  owned keys_held;
  if (keys == nullptr) {
    keys_held = steal(PyDict_New());
    keys = keys_held.ptr();
    set_item(from, target_name, keys);
    set_item(back, source_name, keys);
  }
  owned chosen = key != nullptr ? py::reinterpret_borrow<py::object>(key) : unused_key(keys);
  if (PyObject* existing = PyDict_GetItemWithError(keys, chosen.ptr())) {
    // Values are merged: {"w": 1} followed by {"c": 2} under the same key leaves one edge with
    // both attributes.
    if (PyDict_Update(existing, values.ptr()) != 0) throw py::error_already_set();
  } else {
    if (PyErr_Occurred()) throw py::error_already_set();
    set_item(keys, chosen.ptr(), values.ptr());
  }
}

// The result refers to the live dicts, not to copies, so nodes and edges added afterwards appear
// in it too.
py::dict networkx_dicts::parts() const {
  py::dict result;
  result["directed"] = directed;
  result["multigraph"] = multigraph;
  result["nodes"] = nodes;
  result["adjacency"] = adjacency;
  result["predecessors"] = directed ? preceding : py::none();
  return result;
}

// New dicts are assigned instead of emptying the old ones, so a result of parts() handed out
// before keeps its content. Node numbers given out earlier are no longer valid; the directed and
// multigraph settings stay.
void networkx_dicts::clear() {
  made.clear();
  nodes = steal(PyDict_New());
  adjacency = steal(PyDict_New());
  preceding = steal(PyDict_New());
}

}  // namespace vorlix::python
