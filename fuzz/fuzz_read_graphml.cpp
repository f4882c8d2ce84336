// read_graphml over arbitrary bytes into a graph that accepts everything:
// every input either reads or throws a library error; nothing else.
#include <vorlix/graph/graphml.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

class accepting_graph : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return directed; }
  vorlix::any create_vertex() override { return vorlix::any(vertices++); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override {
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&,
                              const std::string&) override {}
  void assign_edge_property(const std::string&, vorlix::any, const std::string&,
                            const std::string&) override {}
  unsigned graphml_extensions() const override {
    return vorlix::read_nested_graphs | vorlix::read_hyperedges | vorlix::read_ports;
  }
  bool directed = true;
  int vertices = 0;
  int edges = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool directed : {true, false}) {
    std::istringstream in(text);
    accepting_graph graph;
    graph.directed = directed;
    try {
      vorlix::read_graphml(in, graph, vorlix::all_graphs);
    } catch (const vorlix::graph_exception&) {
    } catch (const vorlix::property_tree::ptree_error&) {
    }
  }
  return 0;
}
