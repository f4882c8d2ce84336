// The generated GraphML inputs of the XML benchmarks, read once per process,
// and a reporter that remembers each benchmark's time per iteration so that a
// run can end with ratios between benchmarks measured side by side.
#ifndef VORLIX_BENCH_BENCH_INPUTS_HPP
#define VORLIX_BENCH_BENCH_INPUTS_HPP

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline const std::string& generated_graphml(const std::string& size) {
  static std::map<std::string, std::string> loaded;
  std::string& text = loaded[size];
  if (text.empty()) {
    std::ifstream in(std::string(GRAPHML_BENCH_DIR) + "/generated_" + size + ".graphml", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.empty()) std::fprintf(stderr, "missing generated input %s\n", size.c_str());
  }
  return text;
}

// Remembers each benchmark's seconds per iteration, one value per repetition;
// run with --benchmark_repetitions and --benchmark_enable_random_interleaving
// on a busy machine.
class remembering_reporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.run_name.str()].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    ConsoleReporter::ReportRuns(runs);
  }
  // Median seconds per iteration, or 0 when the benchmark did not run.
  double median(const std::string& name) const {
    auto found = seconds.find(name);
    if (found == seconds.end()) return 0;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  }

private:
  std::map<std::string, std::vector<double>> seconds;
};

#endif
