// Search speed of the regex engine beside PCRE2 (its interpreter, and its JIT
// for reference) and std::regex, in the same run: (a) a DOT-tokenizer loop of
// anchored searches at a cursor over a 10 MB file from gen_dot.py, (b) ten
// typical patterns, every match of each counted over a 10 MB text. Every engine
// must find the same tokens and match counts; the ratios are printed at the end.
#include "regex_workloads.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using regex_workloads::dot_tokenizer;
using regex_workloads::ecmascript_dot_patterns;
using regex_workloads::pcre2_engine;
using regex_workloads::perl_dot_patterns;
using regex_workloads::prose_text;
using regex_workloads::std_regex_engine;
using regex_workloads::typical_count;
using regex_workloads::typical_pattern;
using regex_workloads::typical_patterns;
using regex_workloads::vorlix_engine;

// ---- inputs ------------------------------------------------------------------

const std::string& dot_text() {
  // Loaded once, on the first call, which each benchmark makes before its timed loop.
  static const std::string text = [] {
    const char* override_path = std::getenv("VORLIX_BENCH_DOT");
    const std::string path = override_path ? override_path : "/tmp/vorlix_regex_bench_10MB.dot";
    // The generator runs only when the file cannot be opened. A file left by an earlier run is
    // used again, so a change to the generator shows only after the file is deleted or another
    // path is given in VORLIX_BENCH_DOT.
    if (!std::ifstream(path)) {
      const std::string command = "python3 " VORLIX_SOURCE_DIR
                                  "/../shared/tools/gen_dot.py --size 10MB --out " + path +
                                  " 2>/dev/null";
      if (std::system(command.c_str()) != 0) throw std::runtime_error("gen_dot.py failed");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }();
  return text;
}

// Throughput in bytes per second, filled by ratio_reporter and read by print_ratios. The keys look
// like "dot_tokenizer/vorlix" or "search/vorlix/3", and both sides must build them the same way.
std::map<std::string, double>& rates() {
  static std::map<std::string, double> table;
  return table;
}
// Zero means that no engine has run yet. The first one to finish sets the value, and the later
// ones are compared with it.
long& reference_tokens() {
  static long tokens = 0;
  return tokens;
}

template <class Engine>
void dot_tokenizer_loop(benchmark::State& state) {
  const std::string& text = dot_text();
  // The pattern set follows the engine's syntax. Compiling happens here, outside the timed loop,
  // so the loop measures matching alone.
  dot_tokenizer<Engine> tokenizer(std::is_same<Engine, std_regex_engine>::value
                                      ? ecmascript_dot_patterns
                                      : perl_dot_patterns);
  long tokens = 0;
  for (auto _ : state) {
    tokens = tokenizer.tokenize(text.data(), text.data() + text.size());
    benchmark::DoNotOptimize(tokens);
  }
  // tokenize returns -1 when none of its patterns matches at the cursor.
  if (tokens < 0) state.SkipWithError("an unknown character stopped the tokenizer");
  if (reference_tokens() == 0) reference_tokens() = tokens;
  if (tokens != reference_tokens()) state.SkipWithError("token count differs from vorlix's");
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Keyed by pattern index. Presence in the map marks a count as set, rather than a nonzero value,
// because zero matches is a valid result.
std::map<int, long>& reference_counts() {
  static std::map<int, long> counts;
  return counts;
}

template <class Engine>
void typical_search(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const typical_pattern& p = typical_patterns[which];
  const std::string& text = prose_text();
  Engine engine(p.pattern, p.icase, p.dot_all);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  long matches = 0;
  for (auto _ : state) {
    matches = 0;
    const char* position = begin;
    const char* first = nullptr;
    const char* last = nullptr;
    // The test is <= so that an empty match at the very end is still counted.
    while (position <= end && engine.find(begin, position, end, first, last)) {
      ++matches;
      // An empty match must step one character on, or the same match would be found forever. A
      // match over offsets 3 to 7 resumes at 7, while an empty one at 7 resumes at 8. An empty
      // match at the end moves the position past it and stops the loop.
      position = last == first ? last + 1 : last;
    }
    benchmark::DoNotOptimize(matches);
  }
  auto& reference = reference_counts();
  if (reference.count(which) == 0) reference[which] = matches;
  if (reference[which] != matches) state.SkipWithError("match count differs from vorlix's");
  state.counters["matches"] = static_cast<double>(matches);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Keeps every run's throughput so the ratios can be printed after the run.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
  using ConsoleReporter::ConsoleReporter;
  // With repetitions the median is kept, else the single run.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A run that was skipped with an error stores no rate, so an engine that disagreed on its
      // counts drops out of the ratios.
      if (run.error_occurred) continue;
      // With three repetitions, the three single runs are passed over here, as are the mean and
      // the deviation, and the median row alone is stored.
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median") continue;
      if (!aggregate && run.repetitions > 1) continue;
      const auto found = run.counters.find("bytes_per_second");
      if (found == run.counters.end()) continue;
      // The key is made of the name and argument only. The full run name would also carry settings
      // such as the minimum time, and the lookups in print_ratios would miss.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      rates()[name] = found->second;
    }
  }
};

void print_ratios() {
  const auto& table = rates();
  // A missing entry reads as 0, which the code below takes as "not measured" and leaves out, for
  // instance when a filter excluded that engine.
  const auto rate = [&](const std::string& name) {
    const auto found = table.find(name);
    return found == table.end() ? 0.0 : found->second;
  };
  const char* const peers[] = {"pcre2_interpreter", "pcre2_jit", "std_regex"};
  std::printf("\nvorlix throughput relative to each peer (above 1: vorlix is faster)\n");
  const double ours = rate("dot_tokenizer/vorlix");
  std::printf("(a) DOT tokenizer loop: vorlix %.1f MB/s", ours / 1e6);
  for (const char* peer : peers) {
    const double theirs = rate(std::string("dot_tokenizer/") + peer);
    if (theirs > 0) std::printf(", x%.2f vs %s (%.1f MB/s)", ours / theirs, peer, theirs / 1e6);
  }
  std::printf("\n(b) typical patterns:\n");
  for (const char* peer : peers) {
    // Ratios are averaged through their logarithms, so that a gain and an equal loss cancel: 2.0
    // and 0.5 give exp(0) = 1.0, where a plain mean would give 1.25.
    double log_sum = 0;
    int counted = 0;
    for (int i = 0; i < typical_count; ++i) {
      const std::string suffix = "/" + std::to_string(i);
      const double a = rate(std::string("search/vorlix") + suffix);
      const double b = rate(std::string("search/") + peer + suffix);
      // A pattern counts only if both engines have a rate, which keeps the logarithm finite. The
      // number of patterns used is printed with the mean.
      if (a <= 0 || b <= 0) continue;
      log_sum += std::log(a / b);
      ++counted;
    }
    if (counted != 0)
      std::printf("    geometric mean x%.2f vs %s over %d patterns\n", std::exp(log_sum / counted),
                  peer, counted);
  }
  for (int i = 0; i < typical_count; ++i) {
    const std::string suffix = "/" + std::to_string(i);
    const double a = rate(std::string("search/vorlix") + suffix);
    std::printf("    %-22s vorlix %7.1f MB/s", typical_patterns[i].name, a / 1e6);
    for (const char* peer : peers) {
      const double b = rate(std::string("search/") + peer + suffix);
      if (b > 0) std::printf("  x%6.2f vs %s", a / b, peer);
    }
    std::printf("\n");
  }
}

// Engine::name becomes part of the benchmark name, and print_ratios looks for those exact names.
// Renaming an engine means changing its list of peers too.
template <class Engine>
void register_engine() {
  benchmark::RegisterBenchmark((std::string("dot_tokenizer/") + Engine::name).c_str(),
                               dot_tokenizer_loop<Engine>)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.0);
}

// The range is inclusive, hence the minus one. Each index becomes the name's last part, as in
// "search/vorlix/3".
template <class Engine>
void register_typical() {
  benchmark::RegisterBenchmark((std::string("search/") + Engine::name).c_str(),
                               typical_search<Engine>)
      ->DenseRange(0, typical_count - 1)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.5);
}

}  // namespace

int main(int argc, char** argv) {
  // Vorlix is registered first in both groups so that it sets the reference counts, as the error
  // messages of the two loops assume.
  register_engine<vorlix_engine>();
  register_engine<pcre2_engine<false>>();
  register_engine<pcre2_engine<true>>();
  register_engine<std_regex_engine>();
  register_typical<vorlix_engine>();
  register_typical<pcre2_engine<false>>();
  register_typical<pcre2_engine<true>>();
  register_typical<std_regex_engine>();
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Must follow the run, because the reporter fills the table while the benchmarks report.
  print_ratios();
  benchmark::Shutdown();
  return 0;
}
