// Compile speed of the regex engine: the seven DOT tokenizer patterns (what one
// DOT read compiles) and ten typical patterns, each beside std::regex and, when
// built with it, PCRE2 compiling the same text.
#include <vorlix/regex.hpp>

#include <benchmark/benchmark.h>

#include "graphviz/dot_patterns.hpp"

#include <atomic>
#include <cstdlib>
#include <new>
#include <regex>
#include <string>
#include <vector>

#ifdef VORLIX_BENCH_PCRE2
// PCRE2's header needs the code unit width before it is included. With 8, the unsuffixed names
// mean the 8-bit library, so pattern lengths below are counted in bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

// Heap allocations are counted so that the report shows how many a compile makes.
// The replacement pair is malloc/free on both sides, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<long> allocations{0};

// Adds one per call, whatever the size. Relaxed order is enough because only the total is read and
// nothing else is synchronised through it. A request for zero bytes asks malloc for one, since
// malloc(0) may return null and that would be taken for a failure here.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Frees do not lower the counter: it holds the number of allocations made so far, not the number
// of live blocks.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// The list is built on the first call and then shared. Callers fetch it before their timed loop,
// so copying the strings is neither timed nor counted.
const std::vector<std::string>& dot_patterns() {
  using vorlix::read_graphviz_detail::dot_patterns::all;
  static const std::vector<std::string> patterns(std::begin(all), std::end(all));
  return patterns;
}

// std::regex (ECMAScript) has no \A or \Q...\E: the same patterns in its spelling.
const std::vector<std::string>& dot_patterns_ecmascript() {
  // [\s\S] is used where line ends must match too, because the ECMAScript dot stops at them.
  static const std::vector<std::string> patterns = {
      "^(?:(?:\\s+)|(?://[\\s\\S]*?$)|(?:/\\*[\\s\\S]*?\\*/)|(?:^#[\\s\\S]*?$)|(?:[\\\\][\\n]))*",
      "^([[:alpha:]_](?:\\w*))",
      "^([\\][{};=,:+()@]|[-][>-])",
      "^([-]?(?:(?:\\.\\d+)|(?:\\d+(?:\\.\\d*)?)))",
      "^(\"(?:[^\"\\\\]|(?:[\\\\][\\s\\S]))*\")",
      "^<(/?)(?:[^!?'\"]|(?:'[^']*?')|(?:\"[^\"]*?\"))*?(/?)>",
      "^<!\\[CDATA\\[[\\s\\S]*?\\]\\]>",
  };
  return patterns;
}

struct typical_pattern {
  const char* name;
  const char* pattern;
};

// Patterns of the kinds a caller writes; each is valid in all three engines.
const typical_pattern typical[] = {
    {"literal", "graphviz"},
    {"alternation", "digraph|subgraph|strict|node|edge"},
    {"identifier", "[A-Za-z_][A-Za-z0-9_]*"},
    {"number", "-?(?:\\.[0-9]+|[0-9]+(?:\\.[0-9]*)?)"},
    {"quoted", "\"(?:[^\"\\\\]|\\\\.)*\""},
    {"lazy_comment", "/\\*.*?\\*/"},
    {"date", "([0-9]{4})-([0-9]{2})-([0-9]{2})"},
    {"email", "[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}"},
    {"backreference", "(['\"])[^'\"]*\\1"},
    {"classes", "\\s*(\\w+)\\s*=\\s*(\\d+|\\w+)\\s*;?"},
};

// One iteration compiles the whole list, so rates are given per pattern: with seven patterns, 1000
// iterations report 7000 items, and the allocation total is divided by 7000 as well.
void BM_vorlix_dot_patterns(benchmark::State& state) {
  const auto& patterns = dot_patterns();
  // The snapshot has to come after the patterns are built. The counter covers the whole program,
  // and their strings would otherwise be charged to the compiles.
  const long before = allocations.load();
  for (auto _ : state) {
    for (const std::string& pattern : patterns) {
      // The object is destroyed at the end of each pass, so the time covers tearing down the
      // compiled form as well as building it.
      vorlix::regex_object compiled(pattern);
      benchmark::DoNotOptimize(compiled);
    }
  }
  const auto compiles = state.iterations() * static_cast<std::int64_t>(patterns.size());
  state.SetItemsProcessed(compiles);
  state.counters["allocs_per_compile"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(compiles);
}
BENCHMARK(BM_vorlix_dot_patterns);

void BM_std_regex_dot_patterns(benchmark::State& state) {
  const auto& patterns = dot_patterns_ecmascript();
  for (auto _ : state) {
    for (const std::string& pattern : patterns) {
      std::regex compiled(pattern);
      benchmark::DoNotOptimize(compiled);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(patterns.size()));
}
BENCHMARK(BM_std_regex_dot_patterns);

void BM_vorlix_typical(benchmark::State& state) {
  // Copied to a string before the snapshot and the loop, so that the regex constructor alone is
  // measured.
  const std::string pattern = typical[state.range(0)].pattern;
  state.SetLabel(typical[state.range(0)].name);
  const long before = allocations.load();
  for (auto _ : state) {
    vorlix::regex_object compiled(pattern);
    benchmark::DoNotOptimize(compiled);
  }
  state.counters["allocs_per_compile"] = static_cast<double>(allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
// DenseRange includes both ends, so 0 to 9 covers the ten entries of the table. A new entry needs
// a higher bound in each of the typical rows.
BENCHMARK(BM_vorlix_typical)->DenseRange(0, 9);

void BM_std_regex_typical(benchmark::State& state) {
  const std::string pattern = typical[state.range(0)].pattern;
  state.SetLabel(typical[state.range(0)].name);
  for (auto _ : state) {
    std::regex compiled(pattern);
    benchmark::DoNotOptimize(compiled);
  }
}
BENCHMARK(BM_std_regex_typical)->DenseRange(0, 9);

#ifdef VORLIX_BENCH_PCRE2
void pcre2_compile_all(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The null compile context makes PCRE2 allocate with malloc directly. Those blocks bypass the
    // counting operator new, which is why the PCRE2 rows report no allocation counter.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     0, &error, &offset, nullptr);
    benchmark::DoNotOptimize(code);
    pcre2_code_free(code);
  }
}

void BM_pcre2_dot_patterns(benchmark::State& state) {
  const auto& patterns = dot_patterns();
  for (auto _ : state) pcre2_compile_all(patterns);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(patterns.size()));
}
BENCHMARK(BM_pcre2_dot_patterns);

void BM_pcre2_typical(benchmark::State& state) {
  // A list of one lets this row share the compile loop with the DOT row.
  const std::vector<std::string> one{typical[state.range(0)].pattern};
  state.SetLabel(typical[state.range(0)].name);
  for (auto _ : state) pcre2_compile_all(one);
}
BENCHMARK(BM_pcre2_typical)->DenseRange(0, 9);
#endif

}  // namespace

BENCHMARK_MAIN();
