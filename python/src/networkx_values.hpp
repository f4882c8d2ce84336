// What the NetworkX conversions share: Python values made from property texts
// as NetworkX's GraphML reader makes them, a cache that lets elements sharing
// a short text share one value object, and the dictionaries of a NetworkX
// graph (nodes, adjacency, predecessors, multigraph keys) filled node by node
// and edge by edge.
#ifndef VORLIX_PYTHON_NETWORKX_VALUES_HPP
#define VORLIX_PYTHON_NETWORKX_VALUES_HPP

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlix::python {

// Every object held by one owning reference.
using owned = pybind11::object;

inline owned steal(PyObject* object) {
  if (object == nullptr) throw pybind11::error_already_set();
  return pybind11::reinterpret_steal<pybind11::object>(object);
}

inline void set_item(PyObject* dict, PyObject* key, PyObject* value) {
  if (PyDict_SetItem(dict, key, value) != 0) throw pybind11::error_already_set();
}

enum class conversion { text, integer, real, boolean, integer_list, real_list, boolean_list, text_list };

// The conversion of a GraphML attr.type; graph-tool's vector_* types and the
// T[] types are lists (a text that is not one stays text).
conversion conversion_of(std::string_view type);

// The value NetworkX's GraphML reader gives for this text and type; the text
// itself where it does not convert (NetworkX raises there).
owned converted(std::string_view text, conversion how);

// Blanks with a line break: the layout around the child elements of a data
// element that holds XML (yEd graphics), which NetworkX does not take as text.
bool only_layout(std::string_view text);

// The values already made for one property's short texts, so that elements
// sharing a text (a colour, a kind, a flag) share one immutable value object,
// which keeps the NetworkX graph smaller than one made value by value.
class shared_values {
public:
  owned value(std::string_view text, conversion how);

private:
  static constexpr std::size_t longest_shared_text = 64;
  static constexpr std::size_t most_shared_values = 4096;
  std::unordered_map<std::string, owned> made;
  conversion made_as = conversion::text;
};

// How a GraphML edge id becomes a multigraph key: NetworkX's edge_key_type,
// called on the id, the id's text kept where it raises ValueError. int and str
// are done here without calling into Python.
class edge_key_rule {
public:
  explicit edge_key_rule(owned key_type);
  owned key_of(std::string_view id) const;

private:
  enum class kind { integer, text, call } how;
  owned key_type;
};

// A GraphML multigraph edge's key as NetworkX's reader chooses it: the id by
// the rule, else the edge's "key" attribute (kept among its values too), else
// none (null: numbered when added).
owned graphml_edge_key(const edge_key_rule& rule, std::string_view id, PyObject* values);

// True when two edges join the same ends (either way round when undirected);
// ends(i) gives edge i's (source, target).
template <class Ends>
bool has_parallel_edges(std::size_t edge_count, bool directed, const Ends& ends) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  pairs.reserve(edge_count);
  for (std::size_t edge = 0; edge < edge_count; ++edge) {
    std::pair<std::size_t, std::size_t> pair = ends(edge);
    if (!directed && pair.second < pair.first) std::swap(pair.first, pair.second);
    pairs.push_back(pair);
  }
  std::sort(pairs.begin(), pairs.end());
  return std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end();
}

// The dictionaries NetworkX keeps for a graph, made directly: G._node,
// G._adj (G._succ) and, directed, G._pred. A name given twice is one node.
class networkx_dicts {
public:
  networkx_dicts(bool directed, bool multigraph) : directed(directed), multigraph(multigraph) {}
  void set_multigraph(bool value) { multigraph = value; }

  // The node's number; a name already added gives that node's number.
  std::size_t add_node(owned name);
  std::size_t node_count() const { return made.size(); }
  PyObject* node_name(std::size_t node) const { return made[node].name.ptr(); }
  PyObject* node_values(std::size_t node) const { return made[node].values.ptr(); }
  // The same for every number of one node: for telling parallel edges.
  std::size_t node_identity(std::size_t node) const {
    return reinterpret_cast<std::size_t>(made[node].successors.ptr());
  }

  // values: the edge's attribute dict, taken in. Multigraph: key is the key
  // asked for (null: the lowest unused number from the count of keys up), an
  // edge with a key already present updates that edge's values. Otherwise id
  // (null: none) becomes the attribute "id".
  void add_edge(std::size_t source, std::size_t target, owned values, PyObject* key, PyObject* id);

  // {"directed", "multigraph", "nodes", "adjacency", "predecessors"}.
  pybind11::dict parts() const;
  void clear();

private:
  struct node {
    owned name, values, successors, predecessors;
  };
  bool directed;
  bool multigraph;
  std::vector<node> made;
  owned nodes = steal(PyDict_New());
  owned adjacency = steal(PyDict_New());
  owned preceding = steal(PyDict_New());
};

// The drop-in GraphML reader's functions (networkx_graphml.cpp), registered
// by register_networkx with the rest of the NetworkX conversion.
void register_networkx_graphml(pybind11::module_& module);

}  // namespace vorlix::python

#endif
