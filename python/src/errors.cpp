// The library's errors as Python exceptions: vorlix_graph.Error and below it
// one class per library error class, in the same hierarchy. str() of an
// exception is the library's what() unchanged (for a GraphML file mixing
// directed and undirected edges followed by what names the first edge that
// mixes them); line and column are set where the error knows them and are
// None otherwise.
#include "bindings.hpp"

#include <vorlix/graph/exceptions.hpp>
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/graph/read_file.hpp>
#include <vorlix/property_tree/xml_parser.hpp>
#include <vorlix/regex.hpp>

#include <cstring>
#include <optional>
#include <string>
#include <typeinfo>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// Python name, Python base (null: Error itself), docstring.
struct error_class {
  // The name serves three times: as the key in class_table() that raise() looks up, as the
  // attribute on the module, and as the last part of the qualified Python name. A rename here must
  // be repeated in the matching raise() call in translate().
  const char* name;
  const char* base;
  const char* doc;
};

// Order matters: register_errors() walks the rows from the top and looks each base up among the
// classes already made, so a base must stand above the rows that name it. PtreeError, for example,
// comes before FileParserError, and that before XmlParserError. A new row also needs a catch
// clause in translate(), or its library error arrives as some other exception.
constexpr error_class error_classes[] = {
    {"Error", nullptr, "Base class of every error vorlix_graph raises for a document."},
    {"GraphException", "Error", "A graph reader error (graph_exception)."},
    {"ParseError", "GraphException", "A GraphML document the reader refuses (parse_error)."},
    {"DirectedGraphError", "GraphException",
     "A directed edge where the graph is undirected (directed_graph_error)."},
    {"UndirectedGraphError", "GraphException",
     "An undirected edge where the graph is directed (undirected_graph_error)."},
    {"BadParallelEdge", "GraphException",
     "A repeated edge in a graph that refuses parallel edges (bad_parallel_edge)."},
    {"GraphFormatError", "GraphException",
     "An input that is neither GraphML nor DOT, or a DOT graph index that does not exist "
     "(graph_format_error)."},
    {"BadGraphvizSyntax", "GraphException",
     "DOT text the reader refuses (bad_graphviz_syntax); line and column where known."},
    {"BadLexicalCast", "Error", "A DOT value that does not convert (bad_lexical_cast)."},
    {"RegexError", "Error", "A regular expression that does not compile (regex_error)."},
    {"PtreeError", "Error", "A property tree error (ptree_error)."},
    {"PtreeBadPath", "PtreeError", "A required element or attribute is missing (ptree_bad_path)."},
    {"PtreeBadData", "PtreeError", "A value that does not convert (ptree_bad_data)."},
    {"FileParserError", "PtreeError", "An input that cannot be read (file_parser_error); line."},
    {"XmlParserError", "FileParserError", "Malformed XML (xml_parser_error); line."},
};

// Created at import and kept for the life of the interpreter (never freed, so
// that no Python object is released after the interpreter is gone).
py::dict& class_table() {
  static py::dict* classes = new py::dict();
  return *classes;
}

void raise(const char* name, const char* message, std::optional<std::uint64_t> line = {},
           std::optional<std::uint64_t> column = {}) {
  // The lookup fails with a Python KeyError if register_errors() has not stored a class under this
  // name, so the names used in translate() must match the table exactly.
  py::object type = class_table()[name];
  // A message quoting input that is not UTF-8 shows those bytes as \xNN.
  PyObject* text = PyUnicode_DecodeUTF8(message, static_cast<Py_ssize_t>(std::strlen(message)),
                                        "backslashreplace");
  // A null result means Python has already set its own error; error_already_set carries that one
  // onward instead.
  if (text == nullptr) throw py::error_already_set();
  // The decoder hands back a new reference, which the steal takes over without counting it twice.
  // The class is then called with the text as its single argument, which is what makes str()
  // return the message.
  py::object error = type(py::reinterpret_steal<py::object>(text));
  // Set on the instance, these hide the class-level None defaults from register_errors(). Both are
  // written even when unknown, so the attributes exist in either case.
  error.attr("line") = line ? py::cast(*line) : py::none();
  error.attr("column") = column ? py::cast(*column) : py::none();
  // Python takes its own references to the type and the instance, so the local handles may drop
  // theirs on return.
  PyErr_SetObject(type.ptr(), error.ptr());
}

std::optional<std::uint64_t> known(std::uint64_t value) {
  // Zero stands for an unknown position, so it becomes None in Python: known(5) gives 5, known(0)
  // gives an empty optional.
  if (value == 0) return std::nullopt;
  return value;
}

// A directedness error names the edge of a GraphML file that mixes both kinds.
void raise_directedness(const char* name, const graph_exception& error) {
  const auto* mixed = dynamic_cast<const graphml_mixed_edges*>(&error);
  if (mixed == nullptr) {
    raise(name, error.what());
    return;
  }
  const std::string message = std::string(error.what()) + " (" + mixed->description() + ")";
  raise(name, message.c_str(), known(mixed->edge_line()), known(mixed->edge_column()));
}

// Most derived classes first, so each error is raised as its own class.
void translate(std::exception_ptr pending) {
  using property_tree::file_parser_error;
  using property_tree::ptree_bad_data;
  using property_tree::ptree_bad_path;
  using property_tree::ptree_error;
  using property_tree::xml_parser::xml_parser_error;
  try {
    std::rethrow_exception(pending);
  } catch (const xml_parser_error& error) {
    raise("XmlParserError", error.what(), known(error.line_number()));
  } catch (const file_parser_error& error) {
    raise("FileParserError", error.what(), known(error.line_number()));
  } catch (const ptree_bad_path& error) {
    raise("PtreeBadPath", error.what());
  } catch (const ptree_bad_data& error) {
    raise("PtreeBadData", error.what());
  } catch (const ptree_error& error) {
    raise("PtreeError", error.what());
  } catch (const bad_graphviz_syntax& error) {
    raise("BadGraphvizSyntax", error.what(), known(error.line()), known(error.column()));
  } catch (const graph_format_error& error) {
    raise("GraphFormatError", error.what());
  } catch (const parse_error& error) {
    raise("ParseError", error.what());
  } catch (const directed_graph_error& error) {
    raise_directedness("DirectedGraphError", error);
  } catch (const undirected_graph_error& error) {
    raise_directedness("UndirectedGraphError", error);
  } catch (const bad_parallel_edge& error) {
    raise("BadParallelEdge", error.what());
  } catch (const graph_exception& error) {
    raise("GraphException", error.what());
  } catch (const regex_error& error) {
    raise("RegexError", error.what());
  } catch (const bad_lexical_cast& error) {
    raise("BadLexicalCast", error.what());
  }
}

// Throws one instance of the named library class: lets the tests see every
// class cross into Python, the ones no document reaches included.
[[noreturn]] void throw_library_error(const std::string& name) {
  using namespace property_tree;
  if (name == "parse_error") throw parse_error("test");
  if (name == "directed_graph_error") throw directed_graph_error();
  if (name == "undirected_graph_error") throw undirected_graph_error();
  if (name == "bad_parallel_edge") throw bad_parallel_edge("a", "b");
  // The 3 and 4 are nonzero so that known() keeps them and both attributes reach Python as
  // numbers.
  if (name == "bad_graphviz_syntax") throw bad_graphviz_syntax("test", 3, 4);
  if (name == "graph_exception") throw graph_exception();
  if (name == "graph_format_error") throw graph_format_error("test");
  if (name == "bad_lexical_cast") throw bad_lexical_cast(typeid(std::string), typeid(int));
  if (name == "regex_error") throw regex_error(regex_constants::unmatched_paren);
  if (name == "ptree_error") throw ptree_error("test");
  if (name == "ptree_bad_path") throw ptree_bad_path("test", string_path("a/b", '/'));
  if (name == "ptree_bad_data") throw ptree_bad_data("test", "data");
  if (name == "file_parser_error") throw file_parser_error("test", "file", 5);
  if (name == "xml_parser_error") throw xml_parser::xml_parser_error("test", "", 6);
  throw std::invalid_argument("no library error class " + name);
}

}  // namespace

void register_errors(py::module_& module) {
  py::dict& classes = class_table();
  for (const error_class& entry : error_classes) {
    // PyExc_Exception is a reference owned by the interpreter, so borrowing adds a count that this
    // handle later gives back. Stealing it would release a reference that was not ours.
    py::object base = entry.base == nullptr ? py::reinterpret_borrow<py::object>(PyExc_Exception)
                                            : py::object(classes[entry.base]);
    // A fresh dictionary per class becomes that class's namespace. The None entries make line and
    // column readable even on an instance created from Python code, which does not pass through
    // raise().
    py::dict members;
    members["__doc__"] = entry.doc;
    members["line"] = py::none();
    members["column"] = py::none();
    // PyErr_NewException splits this at the last dot into module and class name, so tracebacks
    // show vorlix_graph.ParseError rather than the name of the extension module.
    const std::string qualified = std::string("vorlix_graph.") + entry.name;
    PyObject* type = PyErr_NewException(qualified.c_str(), base.ptr(), members.ptr());
    if (type == nullptr) throw py::error_already_set();
    py::object owned = py::reinterpret_steal<py::object>(type);
    // The table entry is what later rows use as their base and what raise() looks up; the module
    // attribute is what Python code catches. Both must hold the same object, or an except clause
    // would not match.
    classes[entry.name] = owned;
    module.attr(entry.name) = owned;
  }
  // Registered after the loop, once the classes it raises exist. pybind11 tries newer translators
  // first, so this runs ahead of the built-in ones, which would turn regex_error, a
  // std::runtime_error, into a plain RuntimeError.
  py::register_exception_translator(translate);
  module.def("_throw_library_error", &throw_library_error, py::arg("name"));
}

}  // namespace vorlix::python
