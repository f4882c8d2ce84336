// Search speed of the regex engine beside PCRE2 (its interpreter, and its JIT
// for reference) and std::regex, in the same run: (a) a DOT-tokenizer loop of
// anchored searches at a cursor over a 10 MB file from gen_dot.py, (b) ten
// typical patterns, every match of each counted over a 10 MB text. Every engine
// must find the same tokens and match counts; the ratios are printed at the end.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <vorlix/regex.hpp>

#include <benchmark/benchmark.h>

#include "graphviz/dot_patterns.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace rc = vorlix::regex_constants;

// ---- inputs ------------------------------------------------------------------

const std::string& dot_text() {
  static const std::string text = [] {
    const char* override_path = std::getenv("VORLIX_BENCH_DOT");
    const std::string path = override_path ? override_path : "/tmp/vorlix_regex_bench_10MB.dot";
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

// Prose-like lines of words, names, numbers, parenthesised notes, quotes,
// addresses and the odd doubled word; deterministic.
const std::string& prose_text() {
  static const std::string text = [] {
    static const char* const words[] = {
        "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "alpha", "omega",
        "gamma", "delta", "running", "reading", "string", "thing", "holmes", "watson",
        "baker", "street", "of", "and", "to", "in", "is", "for", "on", "with", "as", "by",
        "network", "server", "client", "packet", "routing", "signal", "value", "frame"};
    static const char* const names[] = {"Sherlock Holmes", "John Watson", "Mary Morstan",
                                        "Irene Adler", "HOLMES", "Baker Street"};
    std::string out;
    out.reserve(10000000 + 200);
    std::uint64_t state = 12345;
    const auto next = [&state](std::uint64_t bound) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return (state >> 33) % bound;
    };
    std::size_t line = 0;
    while (out.size() < 10000000) {
      const auto pick = next(100);
      if (pick < 70) {
        out += words[next(sizeof words / sizeof *words)];
      } else if (pick < 76) {
        out += names[next(sizeof names / sizeof *names)];
      } else if (pick < 82) {
        out += std::to_string(next(1000)) + "." + std::to_string(next(100));
      } else if (pick < 86) {
        out += "(" + std::string(words[next(10)]) + " " + words[next(30)] + ")";
      } else if (pick < 89) {
        out += "\"" + std::string(words[next(30)]) + "\"";
      } else if (pick < 91) {
        out += std::string(words[next(30)]) + "@" + words[next(30)] + (next(2) ? ".com" : ".org");
      } else if (pick < 93) {
        const std::string word = words[next(30)];
        out += word + " " + word;
      } else {
        out += words[next(sizeof words / sizeof *words)];
        out += next(2) ? "," : ";";
      }
      line += 1;
      out += line % 12 == 0 ? '\n' : ' ';
    }
    return out;
  }();
  return text;
}

// ---- the engines behind one face -------------------------------------------

// A compiled pattern of each engine: match_at reports where a match starting
// exactly at cursor ends (the tokenizer's use), find the next match at or after
// position (with text_begin the start of the whole text).
struct vorlix_engine {
  static constexpr const char* name = "vorlix";
  explicit vorlix_engine(const std::string& pattern, bool icase = false, bool dot_all = true)
      : expression(pattern, (icase ? rc::ignore_case : 0) |
                                (dot_all ? 0 : rc::dot_excludes_newline)) {}
  const char* match_at(const char* cursor, const char* end) {
    if (!vorlix::search(cursor, end, results, expression, 0, cursor)) return nullptr;
    return results[0].second;
  }
  bool find(const char* text_begin, const char* position, const char* end, const char*& first,
            const char*& last) {
    if (!vorlix::search(position, end, results, expression, 0, text_begin)) return false;
    first = results[0].first;
    last = results[0].second;
    return true;
  }
  vorlix::regex_object expression;
  vorlix::match_results results;
};

template <bool jit>
struct pcre2_engine {
  static constexpr const char* name = jit ? "pcre2_jit" : "pcre2_interpreter";
  explicit pcre2_engine(const std::string& pattern, bool icase = false, bool dot_all = true) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    const std::uint32_t options =
        PCRE2_MULTILINE | (dot_all ? PCRE2_DOTALL : 0) | (icase ? PCRE2_CASELESS : 0);
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                         &error, &offset, nullptr);
    if (code == nullptr) throw std::runtime_error("PCRE2 refuses " + pattern);
    if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0)
      throw std::runtime_error("PCRE2 JIT refuses " + pattern);
    data = pcre2_match_data_create_from_pattern(code, nullptr);
  }
  pcre2_engine(const pcre2_engine&) = delete;
  pcre2_engine& operator=(const pcre2_engine&) = delete;
  ~pcre2_engine() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  const char* match_at(const char* cursor, const char* end) {
    if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(cursor),
                    static_cast<PCRE2_SIZE>(end - cursor), 0, 0, data, nullptr) < 0)
      return nullptr;
    return cursor + pcre2_get_ovector_pointer(data)[1];
  }
  bool find(const char* text_begin, const char* position, const char* end, const char*& first,
            const char*& last) {
    if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text_begin),
                    static_cast<PCRE2_SIZE>(end - text_begin),
                    static_cast<PCRE2_SIZE>(position - text_begin), 0, data, nullptr) < 0)
      return false;
    const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(data);
    first = text_begin + spans[0];
    last = text_begin + spans[1];
    return true;
  }
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
};

struct std_regex_engine {
  static constexpr const char* name = "std_regex";
  explicit std_regex_engine(const std::string& pattern, bool icase = false, bool = true)
      : expression(pattern, std::regex::ECMAScript | std::regex::multiline |
                                (icase ? std::regex::icase : std::regex::ECMAScript)) {}
  const char* match_at(const char* cursor, const char* end) {
    if (!std::regex_search(cursor, end, results, expression, std::regex_constants::match_continuous))
      return nullptr;
    return results[0].second;
  }
  bool find(const char* text_begin, const char* position, const char* end, const char*& first,
            const char*& last) {
    if (!std::regex_search(position, end, results, expression,
                           position == text_begin ? std::regex_constants::match_default
                                                  : std::regex_constants::match_prev_avail))
      return false;
    first = results[0].first;
    last = results[0].second;
    return true;
  }
  std::regex expression;
  std::cmatch results;
};

// ---- (a) the DOT tokenizer loop ------------------------------------------------

struct dot_patterns {
  std::string skip, identifier, punctuation, number, quoted;
};

// The tokenizer's own patterns; std::regex has no \A (match_continuous
// anchors instead), and in ECMAScript "." stops at line ends and "]" must be
// escaped in a set.
namespace tokenizer = vorlix::read_graphviz_detail::dot_patterns;
const dot_patterns perl_dot_patterns = {tokenizer::skip, tokenizer::identifier, tokenizer::punctuation,
                                        tokenizer::number, tokenizer::quoted};
const dot_patterns ecmascript_dot_patterns = {
    "(?:(?:\\s+)|(?://.*?$)|(?:/\\*[\\s\\S]*?\\*/)|(?:^#.*?$)|(?:[\\\\][\\n]))*",
    "([[:alpha:]_](?:\\w*))", "([\\]\\[{};=,:+()@]|[-][>-])",
    "([-]?(?:(?:\\.\\d+)|(?:\\d+(?:\\.\\d*)?)))", "(\"(?:[^\"\\\\]|(?:[\\\\][\\s\\S]))*\")"};

template <class Engine>
struct dot_tokenizer {
  explicit dot_tokenizer(const dot_patterns& p)
      : skip(p.skip), identifier(p.identifier), punctuation(p.punctuation), number(p.number),
        quoted(p.quoted) {}
  // Tokens cut from the text, or -1 when the text holds an unknown character.
  long tokenize(const char* cursor, const char* end) {
    long tokens = 0;
    for (;;) {
      cursor = skip.match_at(cursor, end);
      if (cursor == end) return tokens;
      const char* next = identifier.match_at(cursor, end);
      if (next == nullptr) next = punctuation.match_at(cursor, end);
      if (next == nullptr) next = number.match_at(cursor, end);
      if (next == nullptr) next = quoted.match_at(cursor, end);
      if (next == nullptr) return -1;
      cursor = next;
      ++tokens;
    }
  }
  Engine skip, identifier, punctuation, number, quoted;
};

std::map<std::string, double>& rates() {
  static std::map<std::string, double> table;
  return table;
}
long& reference_tokens() {
  static long tokens = 0;
  return tokens;
}

template <class Engine>
void dot_tokenizer_loop(benchmark::State& state) {
  const std::string& text = dot_text();
  dot_tokenizer<Engine> tokenizer(std::is_same<Engine, std_regex_engine>::value
                                      ? ecmascript_dot_patterns
                                      : perl_dot_patterns);
  long tokens = 0;
  for (auto _ : state) {
    tokens = tokenizer.tokenize(text.data(), text.data() + text.size());
    benchmark::DoNotOptimize(tokens);
  }
  if (tokens < 0) state.SkipWithError("an unknown character stopped the tokenizer");
  if (reference_tokens() == 0) reference_tokens() = tokens;
  if (tokens != reference_tokens()) state.SkipWithError("token count differs from vorlix's");
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// ---- (b) ten typical patterns ------------------------------------------------

struct typical_pattern {
  const char* name;
  const char* pattern;
  bool icase;
  bool dot_all;
};

const typical_pattern typical_patterns[] = {
    {"literal", "quick brown", false, true},
    {"word_alternation", "alpha|omega|gamma|delta", false, true},
    {"class_repeat_suffix", "[a-z]+ing", false, true},
    {"decimal_number", "[0-9]+\\.[0-9]+", false, true},
    {"capitalised_pair", "[A-Z][a-z]+ [A-Z][a-z]+", false, true},
    {"lazy_span", "\\(.*?\\)", false, false},
    {"back_reference", "\\b(\\w+) \\1\\b", false, true},
    {"case_insensitive_word", "holmes", true, true},
    {"address", "\\w+@\\w+\\.(?:com|org)", false, true},
    {"line_start_word", "^[a-z]+", false, true},
};
constexpr int typical_count = sizeof typical_patterns / sizeof *typical_patterns;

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
    while (position <= end && engine.find(begin, position, end, first, last)) {
      ++matches;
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
      if (run.error_occurred) continue;
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median") continue;
      if (!aggregate && run.repetitions > 1) continue;
      const auto found = run.counters.find("bytes_per_second");
      if (found == run.counters.end()) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      rates()[name] = found->second;
    }
  }
};

void print_ratios() {
  const auto& table = rates();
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
    double log_sum = 0;
    int counted = 0;
    for (int i = 0; i < typical_count; ++i) {
      const std::string suffix = "/" + std::to_string(i);
      const double a = rate(std::string("search/vorlix") + suffix);
      const double b = rate(std::string("search/") + peer + suffix);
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

template <class Engine>
void register_engine() {
  benchmark::RegisterBenchmark((std::string("dot_tokenizer/") + Engine::name).c_str(),
                               dot_tokenizer_loop<Engine>)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.0);
}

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
  print_ratios();
  benchmark::Shutdown();
  return 0;
}
