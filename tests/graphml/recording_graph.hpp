// A GraphML mutate_graph that writes every call it receives as one line, so
// tests can compare the exact call sequence. Vertices and edges are numbered
// in creation order; edges can be refused.
#ifndef VORLIX_TESTS_GRAPHML_RECORDING_GRAPH_HPP
#define VORLIX_TESTS_GRAPHML_RECORDING_GRAPH_HPP

#include <vorlix/graph/graphml.hpp>

#include <string>
#include <vector>

namespace vorlix_test {

// Handles are the running numbers wrapped in an any; later calls pass them back and name() turns
// them into text again. Two vertices and an edge between them log "vertex v0", "vertex v1" and
// "edge e0 v0 v1".
class recording_graph : public vorlix::mutate_graph {
public:
  explicit recording_graph(bool directed = true) : directed(directed) {}

  bool graph_is_directed() const override {
    // The question is logged too, so asking it more often or at another moment changes the
    // sequence.
    calls.push_back("directed?");
    return directed;
  }
  vorlix::any create_vertex() override {
    calls.push_back("vertex v" + std::to_string(vertices));
    return vorlix::any(vertices++);
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    const std::string ends = name(source, "v") + " " + name(target, "v");
    // A refused edge takes no number, so the next accepted one continues without a gap.
    if (refuse_edges) {
      calls.push_back("refuse " + ends);
      return {vorlix::any(), false};
    }
    calls.push_back("edge e" + std::to_string(edges) + " " + ends);
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string& name_, const std::string& value,
                             const std::string& type) override {
    calls.push_back("graph " + name_ + "=" + value + " (" + type + ")");
  }
  void assign_vertex_property(const std::string& name_, vorlix::any vertex,
                              const std::string& value, const std::string& type) override {
    calls.push_back(name(vertex, "v") + " " + name_ + "=" + value + " (" + type + ")");
  }
  void assign_edge_property(const std::string& name_, vorlix::any edge, const std::string& value,
                            const std::string& type) override {
    calls.push_back(name(edge, "e") + " " + name_ + "=" + value + " (" + type + ")");
  }

  bool directed;
  bool refuse_edges = false;
  // Mutable because graph_is_directed is const and still has to log.
  mutable std::vector<std::string> calls;

protected:
  static std::string name(const vorlix::any& handle, const char* prefix) {
    // The pointer form of the cast yields null when no int is held, so an empty handle is printed
    // as a marker instead of throwing.
    const int* number = vorlix::any_cast<int>(&handle);
    return number ? prefix + std::to_string(*number) : std::string("<empty>");
  }

private:
  int vertices = 0;
  int edges = 0;
};

}  // namespace vorlix_test

#endif
