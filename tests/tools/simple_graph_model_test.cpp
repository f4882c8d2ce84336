// simple_graph's properties held against a plain model under random writes:
// elements visited in any order, short and long runs (scanned, followed while
// filled, indexed when met again), repeated and overwritten values of every
// length. The model is a list of (name, value) per element in first-write
// order, which is what the graph promises to hand out, through the iterator
// and through copy_to alike.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorlix::simple_graph;
using model_list = std::vector<std::pair<std::string, std::string>>;

void model_set(model_list& list, const std::string& name, const std::string& value) {
  for (auto& entry : list)
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  list.emplace_back(name, value);
}

// The list as the iterator hands it out, held against copy_to field by field.
model_list listed(const vorlix::property_list& properties) {
  model_list list;
  std::vector<vorlix::property_ref> copied(properties.size());
  properties.copy_to(copied.data());
  std::size_t position = 0;
  for (const vorlix::property_ref property : properties) {
    const vorlix::property_ref& copy = copied[position++];
    EXPECT_EQ(copy.column, property.column);
    EXPECT_EQ(copy.key, property.key);
    EXPECT_EQ(copy.value.data(), property.value.data());
    EXPECT_EQ(copy.value.size(), property.value.size());
    EXPECT_EQ(copy.kind, property.kind);
    list.emplace_back(property.name(), std::string(property.value));
  }
  return list;
}

TEST(SimpleGraphModel, RandomWritesMatchAPlainList) {
  constexpr int vertices = 5;
  constexpr int edges = 3;
  constexpr int names = 70;
  constexpr int writes = 4000;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    simple_graph graph(true);
    for (int vertex = 0; vertex < vertices; ++vertex) graph.add_vertex("v" + std::to_string(vertex));
    for (int edge = 0; edge < edges; ++edge) graph.add_edge(0, static_cast<std::size_t>(edge));
    std::vector<model_list> vertex_model(vertices), edge_model(edges);
    model_list graph_model;
    // Runs of writes to one element, as readers do, broken by jumps elsewhere.
    int element = 0;
    for (int write = 0; write < writes; ++write) {
      if (random() % 8 == 0) element = static_cast<int>(random() % (vertices + edges + 1));
      const std::string name = "p" + std::to_string(random() % names);
      const std::size_t length = random() % 4 == 0 ? 70 + random() % 40 : random() % 6;
      const std::string value(length, static_cast<char>('a' + random() % 3));
      if (element < vertices) {
        graph.set_vertex_property(static_cast<std::size_t>(element), name, value);
        model_set(vertex_model[static_cast<std::size_t>(element)], name, value);
      } else if (element < vertices + edges) {
        graph.set_edge_property(static_cast<std::size_t>(element - vertices), name, value);
        model_set(edge_model[static_cast<std::size_t>(element - vertices)], name, value);
      } else {
        graph.set_graph_property(name, value);
        model_set(graph_model, name, value);
      }
    }
    for (int vertex = 0; vertex < vertices; ++vertex)
      ASSERT_EQ(listed(graph.vertex_properties(static_cast<std::size_t>(vertex))),
                vertex_model[static_cast<std::size_t>(vertex)])
          << "seed " << seed << " vertex " << vertex;
    for (int edge = 0; edge < edges; ++edge)
      ASSERT_EQ(listed(graph.edge_properties(static_cast<std::size_t>(edge))), edge_model[static_cast<std::size_t>(edge)])
          << "seed " << seed << " edge " << edge;
    ASSERT_EQ(listed(graph.graph_properties()), graph_model) << "seed " << seed;
    const simple_graph copy(graph);
    ASSERT_EQ(listed(copy.vertex_properties(0)), vertex_model[0]) << "seed " << seed;
  }
}

TEST(SimpleGraphModel, AnEmptyListCopiesNothing) {
  const simple_graph never_changed(true);
  vorlix::property_ref untouched{7, nullptr, "kept", vorlix::value_kind::quoted};
  never_changed.graph_properties().copy_to(&untouched);
  simple_graph graph(false);
  graph.add_vertex("a");
  graph.vertex_properties(0).copy_to(&untouched);
  EXPECT_EQ(untouched.column, 7u);
  EXPECT_EQ(untouched.value, "kept");
}

}  // namespace
