// What simple_graph costs: each document is read into simple_graph and into a
// graph that only counts the reader's calls, with the same reader underneath.
// The ratio of the two times is the ready graph's overhead (goal: at most 1.25).
// The walk rows read a graph once and time its accessors: every name, end and
// property, as a writer visits them, through the iterator and through copy_to.
#include <vorlix/graph/simple_graph.hpp>

#include "../tests/support/counting_graphs.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes as they are on disk, so the throughput is computed from the true
// file size.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first call loads both files, whichever is asked for, and the references stay valid until the
// program ends. Any name other than "graphml" selects the DOT text. Nothing here generates the
// files, so they must be in SIMPLE_GRAPH_BENCH_DIR before the run.
const std::string& input(const char* name) {
  static std::string graphml = file_text(SIMPLE_GRAPH_BENCH_DIR "/simple_graph_10MB.graphml");
  static std::string dot = file_text(SIMPLE_GRAPH_BENCH_DIR "/simple_graph_10MB.dot");
  return std::string(name) == "graphml" ? graphml : dot;
}

// This is the baseline for graphml_simple_graph. Both rows build the stream and a fresh graph
// inside the timed loop, so these costs appear on both sides of the ratio.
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
    // The graph is also destroyed within the iteration, so its time includes releasing everything
    // it stored.
    benchmark::DoNotOptimize(graph.edge_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Hands the counting graph straight to the parser's entry point, while dot_simple_graph goes
// through the public read_graphviz. Any work that call adds around the parser thus counts towards
// the ready graph.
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

// The DOT graph, read once for the walk rows.
const vorlix::simple_graph& dot_graph() {
  // The benchmarks that use it ask for it before their loops, so reading the file is not part of
  // the walk times.
  static const vorlix::simple_graph graph = [] {
    vorlix::simple_graph read(true);
    vorlix::read_graphviz(input("dot"), read);
    return read;
  }();
  return graph;
}

void walk_simple_graph(benchmark::State& state) {
  const vorlix::simple_graph& graph = dot_graph();
  // Runs on across iterations, unlike the byte sum, which starts again in each: 10 vertices and 20
  // edges walked 5 times report 150 items.
  std::size_t visited = 0;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
      bytes += graph.vertex_name(vertex).size();
      for (const vorlix::property_ref property : graph.vertex_properties(vertex))
        bytes += property.name().size() + property.value.size();
    }
    for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
      // The ends are numbers, not lengths. They are added only so that the calls have a used
      // result and cannot be optimised away.
      bytes += graph.edge_source(edge) + graph.edge_target(edge);
      for (const vorlix::property_ref property : graph.edge_properties(edge))
        bytes += property.name().size() + property.value.size();
    }
    benchmark::DoNotOptimize(bytes);
    visited += graph.vertex_count() + graph.edge_count();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(visited));
}

// The same walk, each element's properties copied out in one call.
void walk_simple_graph_copy_to(benchmark::State& state) {
  const vorlix::simple_graph& graph = dot_graph();
  // Lives outside the loop and never shrinks, so it stops allocating once it has met the longest
  // property list.
  std::vector<vorlix::property_ref> properties;
  const auto property_bytes = [&properties](const vorlix::property_list& list) {
    // The buffer must have room before copy_to writes through the bare pointer.
    if (properties.size() < list.size()) properties.resize(list.size());
    list.copy_to(properties.data());
    std::size_t bytes = 0;
    // Bounded by the list, not the buffer: after a list of 5, a list of 2 leaves three old entries
    // at positions 2 to 4 that must not be counted.
    for (std::size_t position = 0; position < list.size(); ++position)
      bytes += properties[position].name().size() + properties[position].value.size();
    return bytes;
  };
  std::size_t visited = 0;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
      bytes += graph.vertex_name(vertex).size();
      bytes += property_bytes(graph.vertex_properties(vertex));
    }
    // Sums the same things as walk_simple_graph, so the two rows differ only in how the properties
    // are fetched.
    for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) {
      bytes += graph.edge_source(edge) + graph.edge_target(edge);
      bytes += property_bytes(graph.edge_properties(edge));
    }
    benchmark::DoNotOptimize(bytes);
    visited += graph.vertex_count() + graph.edge_count();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(visited));
}

}  // namespace

// Each counting row stands before the simple_graph row it is compared with. If counting takes 100
// ms, the goal allows simple_graph 125 ms. The two-second minimum steadies both times.
BENCHMARK(graphml_counting)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(graphml_simple_graph)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(dot_counting)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(dot_simple_graph)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(walk_simple_graph)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(walk_simple_graph_copy_to)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
