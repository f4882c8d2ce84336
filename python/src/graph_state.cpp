// A Graph as one bytes object and back, for pickle (Dask, multiprocessing):
// everything the graph keeps, in a compact form of variable-length integers
// and length-prefixed texts. Restoring replays the building operations in
// the original order, so columns, property orders and indices come back the
// same; a state that does not parse or names a missing element is refused.
#include "graph_state.hpp"
#include "graph_access.hpp"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vorlix::python {

namespace {

// graph_state walks a graph once and appends its parts to a state_writer; graph_from_state takes
// them off a state_reader in the same order and rebuilds the graph with them. The bytes carry no
// field tags, so the two functions must mirror each other step by step: a field added or moved in
// one needs the same change in the other. Elements are named by index, so whatever an index points
// to is restored before it is used. This text opens the state, and reading stops at once if it
// differs.
constexpr std::string_view state_magic = "vorlix-graph-state-1";
// Both directions loop over this array, so its order is part of the format. The reader also uses
// each enumerator's value as an index into an array of this length.
constexpr property_domain domains[] = {property_domain::graph, property_domain::vertex,
                                       property_domain::edge, property_domain::subgraph};
// One bit each, joined into a single number: a directed graph that keeps whitespace but allows no
// parallel edges is written as 1 | 4 = 5.
constexpr unsigned char directed_flag = 1;
constexpr unsigned char parallel_flag = 2;
constexpr unsigned char whitespace_flag = 4;
constexpr unsigned seven_bits = 0x7f;
constexpr unsigned more_bit = 0x80;
// The highest value_kind the reader accepts. A kind with a greater value would still be written,
// but its state would then be refused, so raise this along with the enum.
constexpr std::uint64_t max_kind = 2;

class state_writer {
public:
  // Seven bits to a byte, lowest first, with the top bit set on all but the last. 300 becomes 172
  // (44 with the top bit) and then 2; zero still takes one byte.
  void number(std::uint64_t value) {
    while (value > seven_bits) {
      out.push_back(static_cast<char>((value & seven_bits) | more_bit));
      value >>= 7;
    }
    out.push_back(static_cast<char>(value));
  }
  // The length prefix lets a text hold any byte, zero included, and marks an empty text by a
  // single 0.
  void text(std::string_view value) {
    number(value.size());
    out.append(value);
  }
  void port(const edge_port& end) {
    number(end.location_count);
    for (std::size_t at = 0; at < end.location_count; ++at) text(end.location[at]);
    text(end.angle);
  }
  void properties(const property_list& list) {
    number(list.size());
    for (const property_ref& property : list) {
      // The column is the position of the key in its domain's key list, so name and type are
      // written once per graph and not with each value.
      number(property.column);
      text(property.value);
      number(static_cast<std::uint64_t>(property.kind));
    }
  }
  std::string out;
};

[[noreturn]] void refuse() { throw py::value_error("not the state of a vorlix_graph.Graph"); }

class state_reader {
public:
  explicit state_reader(std::string_view state) : rest(state) {}
  // Undoes state_writer::number: 172, 2 gives 44 + (2 << 7) = 300. Input that ends within a number
  // is refused, and so is a tenth byte that still announces another.
  std::uint64_t number() {
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      if (rest.empty()) refuse();
      const auto byte = static_cast<unsigned char>(rest.front());
      rest.remove_prefix(1);
      value |= static_cast<std::uint64_t>(byte & seven_bits) << shift;
      if ((byte & more_bit) == 0) return value;
    }
    refuse();
  }
  // Reads a number that must be below count, so the result can index directly. With a count of 0
  // every value is refused.
  std::size_t index(std::size_t count) {
    const std::uint64_t value = number();
    if (value >= count) refuse();
    return static_cast<std::size_t>(value);
  }
  std::string_view text() {
    const std::uint64_t size = number();
    // Checked before the cut, since remove_prefix past the end of a view is undefined behaviour.
    if (size > rest.size()) refuse();
    const std::string_view value = rest.substr(0, size);
    rest.remove_prefix(size);
    return value;
  }
  // The parts stay views into the state, which outlives their use.
  edge_port port() {
    edge_port end;
    // The count may equal the array's length, hence the + 1; anything larger would write past the
    // end of location in the loop below.
    end.location_count = index(std::size(end.location) + 1);
    for (std::size_t at = 0; at < end.location_count; ++at) end.location[at] = text();
    end.angle = text();
    return end;
  }
  bool done() const { return rest.empty(); }

private:
  std::string_view rest;
};

// Reads one list as written by state_writer::properties and hands each entry to set, which knows
// the element it belongs to. Columns are looked up in keys, so the keys of the domain must have
// been read before.
template <class Set>
void restore_properties(state_reader& in, const std::vector<property_key>& keys, Set set) {
  const std::uint64_t count = in.number();
  for (std::uint64_t at = 0; at < count; ++at) {
    const property_key& key = keys[in.index(keys.size())];
    const std::string_view value = in.text();
    set(key, value, static_cast<value_kind>(in.index(max_kind + 1)));
  }
}

}  // namespace

std::string graph_state(const simple_graph& graph) {
  state_writer out;
  out.text(state_magic);
  out.number((graph.directed() ? directed_flag : 0) | (graph.allows_parallel_edges() ? parallel_flag : 0) |
             (graph.keeps_data_whitespace() ? whitespace_flag : 0));
  for (property_domain domain : domains) {
    out.number(graph.keys(domain).size());
    for (const property_key& key : graph.keys(domain)) {
      out.text(key.name);
      out.text(key.type);
    }
  }
  out.number(graph.vertex_count());
  // Vertices have no stored number: their position in this sequence is the index that edges,
  // parents, members and hyperedges refer to.
  for (std::size_t at = 0; at < graph.vertex_count(); ++at) out.text(graph.vertex_name(at));
  out.number(graph.edge_count());
  for (std::size_t at = 0; at < graph.edge_count(); ++at) {
    out.number(graph.edge_source(at));
    out.number(graph.edge_target(at));
    out.text(graph.edge_id(at));
  }
  out.properties(graph.graph_properties());
  for (std::size_t at = 0; at < graph.vertex_count(); ++at) out.properties(graph.vertex_properties(at));
  for (std::size_t at = 0; at < graph.edge_count(); ++at) out.properties(graph.edge_properties(at));
  // Gathered first because the count has to precede the entries. Only edges with ports take space,
  // each entry naming its edge.
  std::vector<std::size_t> ported;
  for (std::size_t at = 0; at < graph.edge_count(); ++at)
    if (graph.edge_has_ports(at)) ported.push_back(at);
  out.number(ported.size());
  for (std::size_t edge : ported) {
    out.number(edge);
    out.port(graph.edge_source_port(edge));
    out.port(graph.edge_target_port(edge));
  }
  std::vector<std::pair<std::size_t, std::size_t>> parents;
  // The test in the loop condition skips the scan altogether for a graph without parents, which
  // leaves a count of 0.
  for (std::size_t at = 0; graph.has_vertex_parents() && at < graph.vertex_count(); ++at)
    if (const std::optional<std::size_t> parent = graph.vertex_parent(at)) parents.emplace_back(at, *parent);
  out.number(parents.size());
  for (const auto& [vertex, parent] : parents) {
    out.number(vertex);
    out.number(parent);
  }
  out.number(graph.subgraph_count());
  // All names come before any members, because a subgraph may contain one with a higher index,
  // which the reader must already have added.
  for (std::size_t at = 0; at < graph.subgraph_count(); ++at) out.text(graph.subgraph_name(at));
  for (std::size_t at = 0; at < graph.subgraph_count(); ++at) {
    out.properties(graph.subgraph_properties(at));
    out.number(graph.subgraph_member_count(at));
    for (std::size_t member = 0; member < graph.subgraph_member_count(at); ++member) {
      const subgraph_member entry = graph.subgraph_member_at(at, member);
      out.number(entry.index);
      // Tells whether the index counts subgraphs or vertices.
      out.number(entry.is_subgraph ? 1 : 0);
    }
  }
  out.number(graph.hyperedge_count());
  for (std::size_t at = 0; at < graph.hyperedge_count(); ++at) {
    out.number(graph.hyperedge_size(at));
    for (std::size_t end = 0; end < graph.hyperedge_size(at); ++end) {
      const hyperedge_end entry = graph.hyperedge_end_at(at, end);
      out.number(entry.vertex);
      out.text(entry.port);
    }
  }
  // A member of a local is not moved implicitly on return, so without std::move the whole state
  // would be copied.
  return std::move(out.out);
}

simple_graph graph_from_state(std::string_view state) {
  state_reader in(state);
  if (in.text() != state_magic) refuse();
  const std::uint64_t flags = in.number();
  simple_graph graph((flags & directed_flag) != 0, (flags & parallel_flag) != 0);
  graph.set_keep_data_whitespace((flags & whitespace_flag) != 0);
  std::vector<property_key> keys[std::size(domains)];
  for (property_domain domain : domains) {
    const std::uint64_t count = in.number();
    for (std::uint64_t at = 0; at < count; ++at) {
      property_key key;
      key.name = in.text();
      key.type = in.text();
      // Declares the column even if no element has a value for it; the property lists alone would
      // not mention such a key.
      graph.key_index(domain, key.name, key.type);
      keys[static_cast<int>(domain)].push_back(std::move(key));
    }
  }
  const std::uint64_t vertices = in.number();
  // Nothing is reserved from the count. Each vertex takes at least one byte, so a count larger
  // than the state can hold ends in a refusal when the bytes run out.
  for (std::uint64_t at = 0; at < vertices; ++at) graph.add_vertex(in.text());
  const std::uint64_t edges = in.number();
  for (std::uint64_t at = 0; at < edges; ++at) {
    // Source and target are read in separate statements because C++ leaves the evaluation order of
    // call arguments open.
    const std::size_t source = in.index(graph.vertex_count());
    const std::size_t target = in.index(graph.vertex_count());
    const std::size_t edge = graph.add_edge(source, target);
    const std::string_view id = in.text();
    // An empty text stands for an edge without an id, so none is set.
    if (!id.empty()) graph.set_edge_id(edge, id);
  }
  // The explicit return type keeps this a reference; a deduced one would copy the key list on each
  // call.
  const auto& by_domain = [&](property_domain domain) -> const std::vector<property_key>& {
    return keys[static_cast<int>(domain)];
  };
  restore_properties(in, by_domain(property_domain::graph),
                     [&](const property_key& key, std::string_view value, value_kind kind) {
                       graph.set_graph_property(key.name, value, key.type, kind);
                     });
  // No count precedes these lists: there is one per vertex, in index order, and a vertex without
  // properties has just a 0. The edges below follow the same scheme.
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
    restore_properties(in, by_domain(property_domain::vertex),
                       [&](const property_key& key, std::string_view value, value_kind kind) {
                         graph.set_vertex_property(vertex, key.name, value, key.type, kind);
                       });
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge)
    restore_properties(in, by_domain(property_domain::edge),
                       [&](const property_key& key, std::string_view value, value_kind kind) {
                         graph.set_edge_property(edge, key.name, value, key.type, kind);
                       });
  const std::uint64_t ported = in.number();
  for (std::uint64_t at = 0; at < ported; ++at) {
    const std::size_t edge = in.index(graph.edge_count());
    const edge_port source = in.port();
    const edge_port target = in.port();
    graph.set_edge_ports(edge, source, target);
  }
  const std::uint64_t parents = in.number();
  for (std::uint64_t at = 0; at < parents; ++at) {
    const std::size_t vertex = in.index(graph.vertex_count());
    graph.set_vertex_parent(vertex, in.index(graph.vertex_count()));
  }
  const std::uint64_t subgraphs = in.number();
  for (std::uint64_t at = 0; at < subgraphs; ++at) graph.add_subgraph(in.text());
  for (std::size_t subgraph = 0; subgraph < graph.subgraph_count(); ++subgraph) {
    restore_properties(in, by_domain(property_domain::subgraph),
                       [&](const property_key& key, std::string_view value, value_kind kind) {
                         graph.set_subgraph_property(subgraph, key.name, value, kind);
                       });
    const std::uint64_t members = in.number();
    for (std::uint64_t at = 0; at < members; ++at) {
      const std::uint64_t index = in.number();
      const bool is_subgraph = in.index(2) == 1;
      // The limit depends on the flag, which follows the index in the state, so the index is read
      // unchecked and tested here.
      if (index >= (is_subgraph ? graph.subgraph_count() : graph.vertex_count())) refuse();
      graph.add_subgraph_member(subgraph, subgraph_member{static_cast<std::size_t>(index), is_subgraph});
    }
  }
  const std::uint64_t hyperedges = in.number();
  std::vector<hyperedge_end> ends;
  for (std::uint64_t at = 0; at < hyperedges; ++at) {
    // The vector is reused, and without this a hyperedge would also get the ends of the one
    // before.
    ends.clear();
    const std::uint64_t size = in.number();
    for (std::uint64_t end = 0; end < size; ++end) {
      const std::size_t vertex = in.index(graph.vertex_count());
      ends.push_back(hyperedge_end{vertex, in.text()});
    }
    graph.add_hyperedge(ends);
  }
  // Bytes left over after the last hyperedge mean the state was not written by graph_state.
  if (!in.done()) refuse();
  return graph;
}

}  // namespace vorlix::python
