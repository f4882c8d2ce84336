// Graphs for both readers that count what they are given and keep nothing
// else, so that a measurement sees the reader's own work and memory and can
// still check how many vertices, edges and properties arrived.
#ifndef VORLIX_TESTS_SUPPORT_COUNTING_GRAPHS_HPP
#define VORLIX_TESTS_SUPPORT_COUNTING_GRAPHS_HPP

#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>

#include <cstddef>
#include <string>
#include <utility>

namespace vorlix_test {

class counting_graphml_graph : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  vorlix::any create_vertex() override { return vorlix::any(vertices++); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override {
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {
    ++properties;
  }
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&,
                              const std::string&) override {
    ++properties;
  }
  void assign_edge_property(const std::string&, vorlix::any, const std::string&,
                            const std::string&) override {
    ++properties;
  }
  std::size_t vertices = 0;
  std::size_t edges = 0;
  std::size_t properties = 0;
};

class counting_dot_graph : public vorlix::detail::graph::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  void create_node(const std::string&) override { ++vertices; }
  void create_edge(const vorlix::detail::graph::edge_id&, const std::string&,
                   const std::string&) override {
    ++edges;
  }
  void assign_node_property(const std::string&, const std::string&, const std::string&) override {
    ++properties;
  }
  void assign_edge_property(const std::string&, const vorlix::detail::graph::edge_id&,
                            const std::string&) override {
    ++properties;
  }
  void assign_graph_property(const std::string&, const std::string&) override { ++properties; }
  void graph_done() override {}
  std::size_t vertices = 0;
  std::size_t edges = 0;
  std::size_t properties = 0;
};

}  // namespace vorlix_test

#endif
