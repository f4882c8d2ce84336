// What simple_graph costs: each document is read into simple_graph and into a
// graph that only counts the reader's calls, with the same reader underneath.
// The ratio of the two times is the ready graph's overhead (goal: at most 1.25).
#include <vorlix/graph/simple_graph.hpp>

#include "../tests/support/counting_graphs.hpp"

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

void graphml_counting(benchmark::State& state) {
  const std::string& text = input("graphml");
  for (auto _ : state) {
    std::istringstream in(text);
    vorlix_test::counting_graphml_graph graph;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    benchmark::DoNotOptimize(graph.properties);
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
    vorlix_test::counting_dot_graph graph;
    vorlix::detail::graph::read_graphviz_new(text, &graph);
    benchmark::DoNotOptimize(graph.property_bytes);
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
