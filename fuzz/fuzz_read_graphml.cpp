// read_graphml over arbitrary bytes into a graph that accepts everything and
// checks every handle it is given: a vertex handle must be one it returned
// from create_vertex, an edge handle one from create_edge. Every input either
// reads or throws a library error; nothing else, and within the heap bound.
#include <vorlix/graph/graphml.hpp>

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using vorlix_fuzz::check;

// Handles are (kind, number) pairs, so a vertex handle given as an edge shows.
struct handle {
  char kind;
  long number;
};

class checking_graph : public vorlix::mutate_graph {
public:
  checking_graph(bool directed, unsigned extensions) : directed(directed), extensions(extensions) {}

  bool graph_is_directed() const override { return directed; }
  vorlix::any create_vertex() override { return vorlix::any(handle{'v', vertices++}); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    vertex(source);
    vertex(target);
    return {vorlix::any(handle{'e', edges++}), true};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any v, const std::string&,
                              const std::string&) override {
    vertex(v);
  }
  void assign_edge_property(const std::string&, vorlix::any e, const std::string&,
                            const std::string&) override {
    edge(e);
  }
  unsigned graphml_extensions() const override { return extensions; }
  void assign_vertex_parent(vorlix::any v, vorlix::any parent) override {
    vertex(v);
    vertex(parent);
  }
  void create_hyperedge(const std::vector<std::pair<vorlix::any, std::string>>& ends) override {
    for (const auto& end : ends) vertex(end.first);
  }
  void assign_edge_ports(vorlix::any e, const std::string&, const std::string&) override { edge(e); }
  void assign_edge_id(vorlix::any e, const std::string&) override { edge(e); }

private:
  void vertex(const vorlix::any& h) const {
    const handle* given = vorlix::any_cast<handle>(&h);
    check(given && given->kind == 'v' && given->number < vertices, "not a vertex handle");
  }
  void edge(const vorlix::any& h) const {
    const handle* given = vorlix::any_cast<handle>(&h);
    check(given && given->kind == 'e' && given->number < edges, "not an edge handle");
  }

  bool directed;
  unsigned extensions;
  long vertices = 0;
  long edges = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const unsigned every_extension = vorlix::read_nested_graphs | vorlix::read_hyperedges | vorlix::read_ports;
  for (const auto& [directed, extensions] : {std::pair{true, every_extension}, std::pair{false, 0u}}) {
    std::istringstream in(text);
    checking_graph graph(directed, extensions);
    const vorlix_fuzz::heap_peak heap;
    try {
      vorlix::read_graphml(in, graph, vorlix::all_graphs);
    } catch (const vorlix::graph_exception&) {
    } catch (const vorlix::property_tree::ptree_error&) {
    }
    heap.require_at_most(size, 160, 1 << 20, "read_graphml");
  }
  return 0;
}
