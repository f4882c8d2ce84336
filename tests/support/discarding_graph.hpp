// A GraphML mutate_graph that keeps nothing: every vertex and edge handle is
// the same small value. Measurements use it so that what they see is the
// reader's own work and memory, not the caller's graph.
#ifndef VORLIX_TESTS_SUPPORT_DISCARDING_GRAPH_HPP
#define VORLIX_TESTS_SUPPORT_DISCARDING_GRAPH_HPP

#include <vorlix/graph/graphml.hpp>

#include <string>
#include <utility>

namespace vorlix_test {

class discarding_graph : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  vorlix::any create_vertex() override { return vorlix::any(0); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override { return {vorlix::any(0), true}; }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&, const std::string&) override {}
  void assign_edge_property(const std::string&, vorlix::any, const std::string&, const std::string&) override {}
};

}  // namespace vorlix_test

#endif
