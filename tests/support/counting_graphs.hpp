// Graphs for both readers that count what they are given and keep nothing
// else, so that a measurement sees the reader's own work and memory and can
// still check how many vertices, edges and properties arrived (for DOT also
// the bytes of property names and values, and the longest value).
#ifndef VORLIX_TESTS_SUPPORT_COUNTING_GRAPHS_HPP
#define VORLIX_TESTS_SUPPORT_COUNTING_GRAPHS_HPP

#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>

#include <algorithm>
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
  explicit counting_dot_graph(bool directed = true) : directed_(directed) {}
  bool graph_is_directed() const override { return directed_; }
  void create_node(const std::string&) override { ++vertices; }
  void create_edge(const vorlix::detail::graph::edge_id&, const std::string&,
                   const std::string&) override {
    ++edges;
  }
  void assign_node_property(const std::string& name, const std::string&,
                            const std::string& value) override {
    count(name, value);
  }
  void assign_edge_property(const std::string& name, const vorlix::detail::graph::edge_id&,
                            const std::string& value) override {
    count(name, value);
  }
  void assign_graph_property(const std::string& name, const std::string& value) override {
    count(name, value);
  }
  void graph_done() override {}
  std::size_t vertices = 0;
  std::size_t edges = 0;
  std::size_t properties = 0;
  std::size_t property_bytes = 0;  // names and values
  std::size_t longest_value = 0;

private:
  void count(const std::string& name, const std::string& value) {
    ++properties;
    property_bytes += name.size() + value.size();
    longest_value = std::max(longest_value, value.size());
  }
  bool directed_;
};

}  // namespace vorlix_test

#endif
