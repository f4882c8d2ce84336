// vorlix_graph.Graph: the library's simple_graph with Python accessors. Indices
// name vertices, edges and subgraphs as the graph numbers them (from 0, in the
// order the reader created them); every index a caller passes is checked.
#include "bindings.hpp"
#include "graph_access.hpp"
#include "graph_state.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// Positions matter in both arrays: domain_of and kind_of cast the position found straight to the
// enum value, and property_records indexes kind_names by the enum. A reordered or added enumerator
// needs the same change here and in the loop bounds of those two functions.
constexpr const char* domain_names[] = {"graph", "vertex", "edge", "subgraph"};
constexpr const char* kind_names[] = {"bare", "quoted", "html"};

// The match is exact and case-sensitive, so "edge" gives position 2 while "Edge" raises
// ValueError.
property_domain domain_of(const std::string& name) {
  for (int at = 0; at < 4; ++at)
    if (name == domain_names[at]) return static_cast<property_domain>(at);
  throw py::value_error("domain must be \"graph\", \"vertex\", \"edge\" or \"subgraph\", not \"" +
                        name + "\"");
}

// Works like domain_of, over the three value kinds. An empty string matches none of them and
// raises ValueError too, so the setters' default has to be spelled out as "quoted".
value_kind kind_of(const std::string& name) {
  for (int at = 0; at < 3; ++at)
    if (name == kind_names[at]) return static_cast<value_kind>(at);
  throw py::value_error("kind must be \"bare\", \"quoted\" or \"html\", not \"" + name + "\"");
}

// Valid indices run from 0 to count - 1, so a count of 0 refuses every index. Index 3 in a graph
// of three edges raises "edge index 3 out of range: the graph has 3 edges"; "vertex" is the one
// noun whose plural is not made by adding an s. Negative Python integers do not get this far,
// since pybind11 refuses to convert them to std::size_t.
void check_index(std::size_t index, std::size_t count, const char* what) {
  if (index >= count)
    throw py::index_error(std::string(what) + " index " + std::to_string(index) +
                          " out of range: the graph has " + std::to_string(count) + " " +
                          (std::string(what) == "vertex" ? "vertices" : std::string(what) + "s"));
}

// The graph domain leaves the switch and counts as one element, the graph itself. The binding of
// properties answers that domain before it asks for a count.
std::size_t element_count(const simple_graph& graph, property_domain domain) {
  switch (domain) {
    case property_domain::vertex: return graph.vertex_count();
    case property_domain::edge: return graph.edge_count();
    case property_domain::subgraph: return graph.subgraph_count();
    case property_domain::graph: break;
  }
  return 1;
}

// Goes through the list in order and skips a name already present, so for a=1, b=2, a=3 the result
// is {a: 1, b: 2}. Use property_records where repeats, types or kinds matter.
py::dict properties_dict(const property_list& list) {
  py::dict values;
  for (const property_ref& property : list) {
    py::str name = text_of(property.name());
    if (!values.contains(name)) values[name] = text_of(property.value);
  }
  return values;
}

// Calls record_type with its arguments by position, so their order here must stay that of the
// namedtuple fields set up in register_graph: name, value, type, kind. Repeated names each keep
// their own record.
py::list property_records(const property_list& list, const py::object& record_type) {
  py::list records;
  for (const property_ref& property : list)
    records.append(record_type(text_of(property.name()), text_of(property.value),
                               text_of(property.type()),
                               kind_names[static_cast<int>(property.kind)]));
  return records;
}

// Builds the same shape that port_of accepts, (location parts, angle), so a port read from one
// edge can be passed to set_edge_ports for another. The location tuple has exactly location_count
// entries and is empty for a port without location parts.
py::object port_object(const edge_port& port) {
  py::tuple location(port.location_count);
  for (std::size_t at = 0; at < port.location_count; ++at) location[at] = text_of(port.location[at]);
  return py::make_tuple(location, text_of(port.angle));
}

// A port from Python: (location parts, angle), or None for no port.
struct port_holder {
  // The strings are owned here, and view() builds the library's port from them. The holder should
  // therefore outlive the use of that port, as the two named locals in the set_edge_ports binding
  // do.
  std::vector<std::string> location;
  std::string angle;
  edge_port view() const {
    edge_port port;
    port.location_count = location.size();
    // Writes by position without a bound of its own; port_of has already limited the parts to two.
    for (std::size_t at = 0; at < location.size(); ++at) port.location[at] = location[at];
    port.angle = angle;
    return port;
  }
};

port_holder port_of(const py::object& value) {
  port_holder port;
  // None becomes a port with no location parts and an empty angle.
  if (value.is_none()) return port;
  auto [location, angle] = value.cast<std::pair<std::vector<std::string>, std::string>>();
  constexpr std::size_t max_location_parts = 2;
  // Has to come before the move into the holder, because view() later copies as many parts as the
  // holder has. One or two parts pass, as does an empty list; three raise ValueError.
  if (location.size() > max_location_parts)
    throw py::value_error("a port has at most two location parts");
  port.location = std::move(location);
  port.angle = std::move(angle);
  return port;
}

}  // namespace

// Sets up the Property record type first, since the properties binding captures it, then the Graph
// class. Accessors that take an index pass it through check_index before they touch the graph, so
// a bad index becomes an IndexError in Python. A new accessor should do the same.
void register_graph(py::module_& module) {
  py::object record_type = py::module_::import("collections")
                               .attr("namedtuple")("Property", "name value type kind");
  // namedtuple would otherwise record a module worked out from the calling frame. pickle finds a
  // class by its module and name, so this must name the place where Property can be imported from.
  record_type.attr("__module__") = "vorlix_graph";
  module.attr("Property") = record_type;

  // dynamic_attr gives each Graph a __dict__, so Python code can attach its own attributes. The
  // pickle functions below rely on that dictionary being there.
  py::class_<simple_graph> graph(module, "Graph", py::dynamic_attr(), R"doc(
A graph as the readers deliver it: directedness, vertices with their names,
edges with their ids, properties per domain ("graph", "vertex", "edge",
"subgraph") with their declared types and value kinds, edge ports, DOT
subgraphs with their members, GraphML nested-graph parents and hyperedges.
Vertices, edges and subgraphs are numbered from 0 in reading order.)doc");
  graph
      .def(py::init<bool, bool>(), py::arg("directed") = true, py::arg("parallel_edges") = true)
      .def_property_readonly("directed", &simple_graph::directed)
      .def_property_readonly("parallel_edges", &simple_graph::allows_parallel_edges)
      .def_property_readonly("vertex_count", &simple_graph::vertex_count)
      .def_property_readonly("edge_count", &simple_graph::edge_count)
      .def("__len__", &simple_graph::vertex_count)
      .def(py::pickle(
          [](const py::object& self) {
            // The state is a pair: the graph as bytes from graph_state, and the instance's
            // __dict__. The function takes the Python object rather than a simple_graph because
            // the dictionary is reachable only through the object.
            return py::make_tuple(py::bytes(graph_state(self.cast<const simple_graph&>())),
                                  self.attr("__dict__"));
          },
          [](const py::tuple& state) {
            // The size is checked before either item is read.
            if (state.size() != 2) throw py::value_error("not the state of a vorlix_graph.Graph");
            char* data = nullptr;
            Py_ssize_t size = 0;
            // Hands out a pointer into the bytes object without copying, which stays good because
            // the state tuple holds that object during the call. If the first item is not bytes,
            // Python sets a TypeError, and the throw passes it on.
            if (PyBytes_AsStringAndSize(state[0].ptr(), &data, &size) != 0) throw py::error_already_set();
            // When the restoring function returns a pair, pybind11 builds the instance from the
            // first part and installs the second as its __dict__, so attached attributes survive a
            // round trip.
            return std::make_pair(graph_from_state(std::string_view(data, static_cast<std::size_t>(size))),
                                  state[1].cast<py::dict>());
          }))
      .def("__repr__",
           [](const simple_graph& self) {
             return "<vorlix_graph.Graph " + std::string(self.directed() ? "directed" : "undirected") +
                    ", " + std::to_string(self.vertex_count()) + " vertices, " +
                    std::to_string(self.edge_count()) + " edges>";
           })
      .def("vertex_name", [](const simple_graph& self, std::size_t vertex) {
        check_index(vertex, self.vertex_count(), "vertex");
        return text_of(self.vertex_name(vertex));
      }, py::arg("vertex"))
      .def("vertex_number", [](const simple_graph& self, const std::string& name) {
        const std::optional<std::size_t> vertex = self.find_vertex(name);
        // A missing name is an ordinary outcome here, so the empty optional is turned into a
        // KeyError carrying the name that was asked for.
        if (!vertex) throw py::key_error(name);
        return *vertex;
      }, py::arg("name"),
         "The number of the vertex with this name (the first, when names repeat); KeyError if none.")
      .def("vertex_names", [](const simple_graph& self) {
        // The list is created at its full length with unfilled slots, so the loop has to set every
        // index before the list is returned. With no vertices it is simply an empty list.
        py::list names(self.vertex_count());
        for (std::size_t at = 0; at < self.vertex_count(); ++at)
          names[at] = text_of(self.vertex_name(at));
        return names;
      }, "Every vertex's name (GraphML node id, DOT node name), by index.")
      .def("edge", [](const simple_graph& self, std::size_t edge) {
        check_index(edge, self.edge_count(), "edge");
        return py::make_tuple(self.edge_source(edge), self.edge_target(edge));
      }, py::arg("edge"), "The (source, target) vertex indices of an edge.")
      .def("edges", [](const simple_graph& self) {
        // Filled by position like vertex_names, which keeps entry i of the list equal to edge(i).
        py::list pairs(self.edge_count());
        for (std::size_t at = 0; at < self.edge_count(); ++at)
          pairs[at] = py::make_tuple(self.edge_source(at), self.edge_target(at));
        return pairs;
      }, "Every edge as (source, target) vertex indices, by index.")
      .def("edge_id", [](const simple_graph& self, std::size_t edge) {
        check_index(edge, self.edge_count(), "edge");
        return text_of(self.edge_id(edge));
      }, py::arg("edge"), "The GraphML edge id; empty when the document gives none.")
      .def("edge_ids", [](const simple_graph& self) {
        py::list ids(self.edge_count());
        for (std::size_t at = 0; at < self.edge_count(); ++at) ids[at] = text_of(self.edge_id(at));
        return ids;
      })
      .def("graph_properties", [](const simple_graph& self) {
        return properties_dict(self.graph_properties());
      }, "The graph's properties as {name: value text}; the first of a repeated name.")
      .def("vertex_properties", [](const simple_graph& self, std::size_t vertex) {
        check_index(vertex, self.vertex_count(), "vertex");
        return properties_dict(self.vertex_properties(vertex));
      }, py::arg("vertex"))
      .def("edge_properties", [](const simple_graph& self, std::size_t edge) {
        check_index(edge, self.edge_count(), "edge");
        return properties_dict(self.edge_properties(edge));
      }, py::arg("edge"))
      .def("subgraph_properties", [](const simple_graph& self, std::size_t subgraph) {
        check_index(subgraph, self.subgraph_count(), "subgraph");
        return properties_dict(self.subgraph_properties(subgraph));
      }, py::arg("subgraph"))
      .def("properties", [record_type](const simple_graph& self, const std::string& domain,
                                      std::optional<std::size_t> index) {
        // The domain name is checked first, so a misspelt domain is reported even when the index
        // is missing or wrong.
        const property_domain which = domain_of(domain);
        // An index given along with "graph" is ignored, as there is only one graph to ask.
        if (which == property_domain::graph) return property_records(self.graph_properties(), record_type);
        if (!index) throw py::value_error("an index is needed for the domain \"" + domain + "\"");
        // The domain's name doubles as the noun in the error message, which works because the
        // names "vertex", "edge" and "subgraph" are the very words check_index expects.
        check_index(*index, element_count(self, which), domain.c_str());
        return property_records(properties_of(self, which, *index), record_type);
      }, py::arg("domain"), py::arg("index") = py::none(),
         "Every property of an element as Property(name, value, type, kind), in the order set.")
      .def("keys", [](const simple_graph& self, const std::string& domain) {
        py::list keys;
        for (const property_key& key : self.keys(domain_of(domain)))
          keys.append(py::make_tuple(text_of(key.name), text_of(key.type)));
        return keys;
      }, py::arg("domain"), "The property columns of a domain as (name, declared type) pairs.")
      .def("edge_ports", [](const simple_graph& self, std::size_t edge) -> py::object {
        check_index(edge, self.edge_count(), "edge");
        // Tells an edge without any ports, which gives None, from one whose ports were set but are
        // empty, which gives a pair of empty ports.
        if (!self.edge_has_ports(edge)) return py::none();
        return py::make_tuple(port_object(self.edge_source_port(edge)),
                              port_object(self.edge_target_port(edge)));
      }, py::arg("edge"), "None, or the (source, target) ports: each (location parts, angle).")
      .def("vertex_parent", [](const simple_graph& self, std::size_t vertex) {
        check_index(vertex, self.vertex_count(), "vertex");
        return self.vertex_parent(vertex);
      }, py::arg("vertex"), "The vertex whose nested graph holds this one; None at the top level.")
      .def_property_readonly("has_vertex_parents", &simple_graph::has_vertex_parents)
      .def_property_readonly("subgraph_count", &simple_graph::subgraph_count)
      .def("subgraph_name", [](const simple_graph& self, std::size_t subgraph) {
        check_index(subgraph, self.subgraph_count(), "subgraph");
        return text_of(self.subgraph_name(subgraph));
      }, py::arg("subgraph"))
      .def("subgraph_members", [](const simple_graph& self, std::size_t subgraph) {
        check_index(subgraph, self.subgraph_count(), "subgraph");
        py::list members;
        for (std::size_t at = 0; at < self.subgraph_member_count(subgraph); ++at) {
          const subgraph_member member = self.subgraph_member_at(subgraph, at);
          // The flag decides how to read the index: (2, False) is vertex 2, while (2, True) is
          // subgraph 2.
          members.append(py::make_tuple(member.index, member.is_subgraph));
        }
        return members;
      }, py::arg("subgraph"), "The members in delivered order as (index, is_subgraph).")
      .def_property_readonly("hyperedge_count", &simple_graph::hyperedge_count)
      .def("hyperedges", [](const simple_graph& self) {
        py::list hyperedges;
        // The position in the outer list is the hyperedge's number, and one without ends would
        // still take its place as an empty list.
        for (std::size_t edge = 0; edge < self.hyperedge_count(); ++edge) {
          py::list ends;
          for (std::size_t at = 0; at < self.hyperedge_size(edge); ++at) {
            const hyperedge_end end = self.hyperedge_end_at(edge, at);
            ends.append(py::make_tuple(end.vertex, text_of(end.port)));
          }
          hyperedges.append(ends);
        }
        return hyperedges;
      }, "Every hyperedge as a list of (vertex index, port name).")
      .def("edge_index", [](const simple_graph& self) {
        const std::size_t count = self.edge_count();
        py::array_t<std::int64_t> sources(static_cast<py::ssize_t>(count));
        py::array_t<std::int64_t> targets(static_cast<py::ssize_t>(count));
        // The raw pointers are taken while the interpreter lock is still held, because the loop
        // below may not use any Python or NumPy call.
        std::int64_t* source = sources.mutable_data();
        std::int64_t* target = targets.mutable_data();
        {
          // Other Python threads can run during the copy, which touches only the graph and the two
          // buffers. The inner block ends before make_tuple so that the lock is held again when
          // Python objects are created.
          py::gil_scoped_release unlocked;
          for (std::size_t at = 0; at < count; ++at) {
            source[at] = static_cast<std::int64_t>(self.edge_source(at));
            target[at] = static_cast<std::int64_t>(self.edge_target(at));
          }
        }
        return py::make_tuple(sources, targets);
      }, "Two NumPy int64 arrays (sources, targets) of vertex indices, one entry per edge.")
      // Building by hand.
      .def("add_vertex", [](simple_graph& self, const std::string& name) { return self.add_vertex(name); },
           py::arg("name"))
      .def("add_edge", [](simple_graph& self, std::size_t source, std::size_t target) {
        // Both ends are checked before the graph changes, so a bad target leaves no half-made
        // edge. Vertices therefore have to be added before the edges that use them.
        check_index(source, self.vertex_count(), "vertex");
        check_index(target, self.vertex_count(), "vertex");
        return self.add_edge(source, target);
      }, py::arg("source"), py::arg("target"))
      .def("set_edge_id", [](simple_graph& self, std::size_t edge, const std::string& id) {
        check_index(edge, self.edge_count(), "edge");
        self.set_edge_id(edge, id);
      }, py::arg("edge"), py::arg("id"))
      .def("set_graph_property", [](simple_graph& self, const std::string& name,
                                    const std::string& value, const std::string& type,
                                    const std::string& kind) {
        // kind_of runs while the arguments are being evaluated, so an unknown kind raises before
        // the property is set.
        self.set_graph_property(name, value, type, kind_of(kind));
      }, py::arg("name"), py::arg("value"), py::arg("type") = "", py::arg("kind") = "quoted")
      .def("set_vertex_property", [](simple_graph& self, std::size_t vertex, const std::string& name,
                                     const std::string& value, const std::string& type,
                                     const std::string& kind) {
        // The index is checked first and the kind second, both ahead of any change to the graph.
        check_index(vertex, self.vertex_count(), "vertex");
        self.set_vertex_property(vertex, name, value, type, kind_of(kind));
      }, py::arg("vertex"), py::arg("name"), py::arg("value"), py::arg("type") = "",
         py::arg("kind") = "quoted")
      .def("set_edge_property", [](simple_graph& self, std::size_t edge, const std::string& name,
                                   const std::string& value, const std::string& type,
                                   const std::string& kind) {
        check_index(edge, self.edge_count(), "edge");
        self.set_edge_property(edge, name, value, type, kind_of(kind));
      }, py::arg("edge"), py::arg("name"), py::arg("value"), py::arg("type") = "",
         py::arg("kind") = "quoted")
      .def("set_edge_ports", [](simple_graph& self, std::size_t edge, const py::object& source,
                                const py::object& target) {
        check_index(edge, self.edge_count(), "edge");
        // Both ports are converted before the graph is called, so an unusable target port leaves
        // the edge's ports as they were, even if the source port was fine.
        const port_holder from = port_of(source);
        const port_holder to = port_of(target);
        self.set_edge_ports(edge, from.view(), to.view());
      }, py::arg("edge"), py::arg("source"), py::arg("target"),
         "Each port (location parts, angle) or None.")
      .def("set_vertex_parent", [](simple_graph& self, std::size_t vertex, std::size_t parent) {
        check_index(vertex, self.vertex_count(), "vertex");
        // The parent is itself a vertex, so it is checked against the same count and must already
        // exist.
        check_index(parent, self.vertex_count(), "vertex");
        self.set_vertex_parent(vertex, parent);
      }, py::arg("vertex"), py::arg("parent"))
      .def("add_subgraph", [](simple_graph& self, const std::string& name) { return self.add_subgraph(name); },
           py::arg("name"))
      .def("set_subgraph_property", [](simple_graph& self, std::size_t subgraph, const std::string& name,
                                       const std::string& value, const std::string& kind) {
        check_index(subgraph, self.subgraph_count(), "subgraph");
        // Unlike the other property setters, this one takes no declared type.
        self.set_subgraph_property(subgraph, name, value, kind_of(kind));
      }, py::arg("subgraph"), py::arg("name"), py::arg("value"), py::arg("kind") = "quoted")
      .def("add_subgraph_member", [](simple_graph& self, std::size_t subgraph, std::size_t index,
                                     bool is_subgraph) {
        check_index(subgraph, self.subgraph_count(), "subgraph");
        // The index is checked against the numbering that is_subgraph selects. In a graph of five
        // vertices and two subgraphs, index 3 is accepted as a vertex but refused as a subgraph.
        check_index(index, is_subgraph ? self.subgraph_count() : self.vertex_count(),
                    is_subgraph ? "subgraph" : "vertex");
        self.add_subgraph_member(subgraph, subgraph_member{index, is_subgraph});
      }, py::arg("subgraph"), py::arg("index"), py::arg("is_subgraph") = false)
      .def("add_hyperedge", [](simple_graph& self,
                               const std::vector<std::pair<std::size_t, std::string>>& ends) {
        // The ends are gathered and checked in full before the graph is touched, so a bad vertex
        // in the third end raises IndexError with no hyperedge added.
        std::vector<hyperedge_end> taken;
        for (const auto& [vertex, port] : ends) {
          check_index(vertex, self.vertex_count(), "vertex");
          taken.push_back(hyperedge_end{vertex, port});
        }
        return self.add_hyperedge(taken);
      }, py::arg("ends"), "ends: a list of (vertex index, port name).");
}

}  // namespace vorlix::python
