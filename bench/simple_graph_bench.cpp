// What simple_graph costs: each document is read into simple_graph and into a
// graph that only counts the reader's calls, with the same reader underneath.
// The ratio of the two times is the ready graph's overhead (goal: at most 1.25).
#include <vorlix/graph/simple_graph.hpp>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string& input(const char* name) {
  static std::string graphml = file_text(SIMPLE_GRAPH_BENCH_DIR "/simple_graph_10MB.graphml");
  static std::string dot = file_text(SIMPLE_GRAPH_BENCH_DIR "/simple_graph_10MB.dot");
  return std::string(name) == "graphml" ? graphml : dot;
}

// Handles are indices in any, as simple_graph's; everything else is counted.
class counting_graphml : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  vorlix::any create_vertex() override { return vorlix::any(vertices++); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override {
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string&, const std::string& value,
                             const std::string&) override {
    bytes += value.size();
  }
  void assign_vertex_property(const std::string&, vorlix::any, const std::string& value,
                              const std::string&) override {
    bytes += value.size();
  }
  void assign_edge_property(const std::string&, vorlix::any, const std::string& value,
                            const std::string&) override {
    bytes += value.size();
  }
  std::size_t vertices = 0, edges = 0, bytes = 0;
};

class counting_dot : public vorlix::detail::graph::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  void create_node(const std::string&) override { ++vertices; }
  void create_edge(const vorlix::detail::graph::edge_id&, const std::string&,
                   const std::string&) override {
    ++edges;
  }
  void assign_node_property(const std::string&, const std::string&,
                            const std::string& value) override {
    bytes += value.size();
  }
  void assign_edge_property(const std::string&, const vorlix::detail::graph::edge_id&,
                            const std::string& value) override {
    bytes += value.size();
  }
  void assign_graph_property(const std::string&, const std::string& value) override {
    bytes += value.size();
  }
  void graph_done() override {}
  std::size_t vertices = 0, edges = 0, bytes = 0;
};

void graphml_counting(benchmark::State& state) {
  const std::string& text = input("graphml");
  for (auto _ : state) {
    std::istringstream in(text);
    counting_graphml graph;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    benchmark::DoNotOptimize(graph.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void graphml_simple_graph(benchmark::State& state) {
  const std::string& text = input("graphml");
  for (auto _ : state) {
    std::istringstream in(text);
    vorlix::simple_graph graph(true);
    vorlix::read_graphml(in, graph);
    benchmark::DoNotOptimize(graph.edge_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void dot_counting(benchmark::State& state) {
  const std::string& text = input("dot");
  for (auto _ : state) {
    counting_dot graph;
    vorlix::detail::graph::read_graphviz_new(text, &graph);
    benchmark::DoNotOptimize(graph.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void dot_simple_graph(benchmark::State& state) {
  const std::string& text = input("dot");
  for (auto _ : state) {
    vorlix::simple_graph graph(true);
    vorlix::read_graphviz(text, graph);
    benchmark::DoNotOptimize(graph.edge_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(graphml_counting)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(graphml_simple_graph)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(dot_counting)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(dot_simple_graph)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
