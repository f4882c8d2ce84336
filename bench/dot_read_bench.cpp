// read_graphviz_new into a counting graph beside Graphviz's own reader
// (agmemread) on the same texts: generated 1 MB and 10 MB documents and the
// largest corpus files. Reports bytes per second, our reader's peak heap as a
// multiple of the input size (counter peak_heap_x_input), and at the end the
// ratio of the two readers' fastest times per input.
#include <vorlix/graph/graphviz.hpp>

#include "../tests/support/counting_graphs.hpp"

#include <benchmark/benchmark.h>
#include <graphviz/cgraph.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Live and peak bytes of operator new while tracking is on (single-threaded).
bool tracking = false;
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  if (tracking) {
    live_bytes += malloc_usable_size(block);
    peak_bytes = std::max(peak_bytes, live_bytes);
  }
  return block;
}
__attribute__((noinline)) void operator delete(void* block) noexcept {
  if (block != nullptr && tracking) live_bytes -= std::min(live_bytes, malloc_usable_size(block));
  std::free(block);
}
__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace {

using vorlix::detail::graph::edge_id;

using vorlix_test::counting_dot_graph;

struct input {
  std::string name;
  std::string text;
  bool directed;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The directedness the document asks for, found by reading it once.
bool wants_directed(const std::string& text) {
  counting_dot_graph directed(true);
  try {
    vorlix::detail::graph::read_graphviz_new(text, &directed);
  } catch (const vorlix::undirected_graph_error&) {
    return false;
  } catch (const std::exception&) {
    // A text we reject is still measured, as far as it reads.
  }
  return true;
}

void read_with_vorlix(benchmark::State& state, const input* in) {
  counting_dot_graph graph(in->directed);
  for (auto _ : state) {
    counting_dot_graph each(in->directed);
    vorlix::detail::graph::read_graphviz_new(in->text, &each);
    benchmark::DoNotOptimize(each.edges);
    graph = each;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->text.size()));
  state.counters["nodes"] = static_cast<double>(graph.vertices);
  state.counters["edges"] = static_cast<double>(graph.edges);

  live_bytes = peak_bytes = 0;
  tracking = true;
  {
    counting_dot_graph once(in->directed);
    vorlix::detail::graph::read_graphviz_new(in->text, &once);
  }
  tracking = false;
  state.counters["peak_heap_x_input"] = static_cast<double>(peak_bytes) / in->text.size();
}

void read_with_graphviz(benchmark::State& state, const input* in) {
  int nodes = 0, edges = 0;
  for (auto _ : state) {
    Agraph_t* graph = agmemread(in->text.c_str());
    if (graph == nullptr) {
      state.SkipWithError("agmemread failed");
      return;
    }
    nodes = agnnodes(graph);
    edges = agnedges(graph);
    agclose(graph);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in->text.size()));
  state.counters["nodes"] = nodes;
  state.counters["edges"] = edges;
}

std::vector<input>& inputs() {
  static std::vector<input> all;
  return all;
}

void add_input(const std::string& name, const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return;
  std::string text = read_file(path);
  const bool directed = wants_directed(text);
  inputs().push_back({name, std::move(text), directed});
}

// The console output, then per input the fastest time of each reader, their
// ratio (ours over Graphviz's; the goal is 0.2 or less) and our peak heap as a
// multiple of the input.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;
      const std::size_t slash = name.find('/');
      double& fastest = times_[name.substr(slash + 1)][name.substr(0, slash)];
      const double time = run.GetAdjustedRealTime();
      if (fastest == 0 || time < fastest) fastest = time;
      auto peak = run.counters.find("peak_heap_x_input");
      if (peak != run.counters.end()) peaks_[name.substr(slash + 1)] = peak->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-56s %12s %12s %8s %10s\n", "input", "vorlix ms", "graphviz ms", "ratio",
                "peak x in");
    for (const auto& [input, readers] : times_) {
      auto ours = readers.find("vorlix");
      auto theirs = readers.find("graphviz");
      if (ours == readers.end() || theirs == readers.end()) continue;
      std::printf("%-56s %12.1f %12.1f %8.3f %10.2f\n", input.c_str(), ours->second, theirs->second,
                  ours->second / theirs->second, peaks_[input]);
    }
  }

private:
  std::map<std::string, std::map<std::string, double>> times_;  // input -> reader -> ms
  std::map<std::string, double> peaks_;                          // input -> our peak heap / input
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path generated = DOT_BENCH_GENERATED_DIR;
  add_input("generated_1MB", generated / "generated_1MB.dot");
  add_input("generated_10MB", generated / "generated_10MB.dot");

  // The three largest corpus files.
  std::vector<std::filesystem::path> corpus;
  if (std::filesystem::is_directory(DOT_BENCH_CORPUS_DIR)) {
    for (const auto& entry : std::filesystem::directory_iterator(DOT_BENCH_CORPUS_DIR)) {
      if (entry.path().filename() != "MANIFEST.tsv") corpus.push_back(entry.path());
    }
  }
  std::sort(corpus.begin(), corpus.end(), [](const auto& a, const auto& b) {
    return std::filesystem::file_size(a) > std::filesystem::file_size(b);
  });
  for (std::size_t i = 0; i < corpus.size() && i < 3; ++i)
    add_input(corpus[i].stem().string(), corpus[i]);

  for (const input& in : inputs()) {
    benchmark::RegisterBenchmark(("vorlix/" + in.name).c_str(), read_with_vorlix, &in)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("graphviz/" + in.name).c_str(), read_with_graphviz, &in)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
