// The regex workloads shared by the regex benchmarks: a deterministic
// prose-like text, the DOT tokenizer's patterns (and their ECMAScript forms
// for std::regex), ten typical search patterns, and each engine behind one
// face (match_at for anchored tokens at a cursor, find for the next match).
// Every engine must cut the same tokens and count the same matches.
#ifndef VORLIX_BENCH_REGEX_WORKLOADS_HPP
#define VORLIX_BENCH_REGEX_WORKLOADS_HPP

#if VORLIX_BENCH_PCRE2
// Must precede the include: it selects the 8-bit library behind PCRE2's unsuffixed names, matching
// the char text used here.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

#include <vorlix/regex.hpp>

#include "graphviz/dot_patterns.hpp"

#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>

namespace regex_workloads {

namespace rc = vorlix::regex_constants;

// Prose-like lines of words, names, numbers, parenthesised notes, quotes,
// addresses and the odd doubled word; deterministic.
inline const std::string& prose_text() {
  // Built on the first call and kept, so all engines search the same bytes at the same address.
  static const std::string text = [] {
    static const char* const words[] = {
        "the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "alpha", "omega",
        "gamma", "delta", "running", "reading", "string", "thing", "holmes", "watson",
        "baker", "street", "of", "and", "to", "in", "is", "for", "on", "with", "as", "by",
        "network", "server", "client", "packet", "routing", "signal", "value", "frame"};
    static const char* const names[] = {"Sherlock Holmes", "John Watson", "Mary Morstan",
                                        "Irene Adler", "HOLMES", "Baker Street"};
    std::string out;
    // The size is tested before each piece is added, so the text can end slightly above ten
    // million bytes. The extra 200 leave room for the last piece without a reallocation.
    out.reserve(10000000 + 200);
    std::uint64_t state = 12345;
    // A linear congruential generator modulo 2^64, started from a fixed seed. The low bits of such
    // a generator repeat quickly, so the top 31 are used, reduced to 0..bound-1. Adding or
    // removing a call changes all the text after it, and with it the match counts.
    const auto next = [&state](std::uint64_t bound) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return (state >> 33) % bound;
    };
    std::size_t line = 0;
    while (out.size() < 10000000) {
      // The pick is a percentage: 70 plain words, 6 names, 6 decimal numbers, 4 notes in
      // parentheses, 3 quoted words, 2 addresses, 2 doubled words and 7 words with punctuation.
      // These shares decide how often each typical pattern matches.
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
        // Drawn once and written twice, which gives back_reference something to match. Two draws
        // would seldom agree.
        const std::string word = words[next(30)];
        out += word + " " + word;
      } else {
        out += words[next(sizeof words / sizeof *words)];
        out += next(2) ? "," : ";";
      }
      // Counts pieces, not lines: each twelfth piece is followed by a line feed and the others by
      // a space. The line feeds give line_start_word its matches.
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
  // No anchoring flag is passed, so the pattern has to carry its own \A. Giving the cursor as the
  // start of the text as well makes \A hold there instead of only at the start of the file.
  const char* match_at(const char* cursor, const char* end) {
    if (!vorlix::search(cursor, end, results, expression, 0, cursor)) return nullptr;
    return results[0].second;
  }
  // The real start of the text is passed along with the position, so that ^ and \b judge the
  // character before the position instead of treating each resumed search as a new text.
  bool find(const char* text_begin, const char* position, const char* end, const char*& first,
            const char*& last) {
    if (!vorlix::search(position, end, results, expression, 0, text_begin)) return false;
    first = results[0].first;
    last = results[0].second;
    return true;
  }
  vorlix::regex_object expression;
  // Overwritten by each search, and kept as a member so that it need not be constructed per call.
  // One engine object therefore cannot serve two searches at once.
  vorlix::match_results results;
};

#if VORLIX_BENCH_PCRE2
// Both variants run the same matching code. The flag only adds the JIT step in the constructor,
// after which pcre2_match uses the compiled machine code by itself.
template <bool jit>
struct pcre2_engine {
  static constexpr const char* name = jit ? "pcre2_jit" : "pcre2_interpreter";
  explicit pcre2_engine(const std::string& pattern, bool icase = false, bool dot_all = true) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // MULTILINE lets ^ and $ match at line ends inside the text. Without it line_start_word would
    // match at most once, and the line comments in the skip pattern would not end at their line.
    const std::uint32_t options =
        PCRE2_MULTILINE | (dot_all ? PCRE2_DOTALL : 0) | (icase ? PCRE2_CASELESS : 0);
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                         &error, &offset, nullptr);
    if (code == nullptr) throw std::runtime_error("PCRE2 refuses " + pattern);
    if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0)
      throw std::runtime_error("PCRE2 JIT refuses " + pattern);
    // Sized from the pattern's own capture groups and reused for each match, so matching does not
    // create a new result block per call.
    data = pcre2_match_data_create_from_pattern(code, nullptr);
  }
  // The object owns two raw PCRE2 handles, and a copy would free them a second time.
  pcre2_engine(const pcre2_engine&) = delete;
  pcre2_engine& operator=(const pcre2_engine&) = delete;
  ~pcre2_engine() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  const char* match_at(const char* cursor, const char* end) {
    // The subject begins at the cursor, so \A holds there and the offsets count from it. A
    // negative result means no match or an error, and both are reported as null.
    if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(cursor),
                    static_cast<PCRE2_SIZE>(end - cursor), 0, 0, data, nullptr) < 0)
      return nullptr;
    return cursor + pcre2_get_ovector_pointer(data)[1];
  }
  bool find(const char* text_begin, const char* position, const char* end, const char*& first,
            const char*& last) {
    // Here the subject is the whole text and the position is a start offset, so ^ and \b can look
    // behind it. Offsets count from text_begin: a search from 100 that matches 104 to 109 gives
    // text_begin + 104 and text_begin + 109.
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

#endif

struct std_regex_engine {
  static constexpr const char* name = "std_regex";
  // The last argument is accepted for the common interface and ignored, because the ECMAScript dot
  // always stops at line ends. That agrees with the table, where lazy_span alone has an unescaped
  // dot and asks for the same. Without icase, ECMAScript is simply or-ed in twice.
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
    // match_prev_avail says that the character before the position may be read, which ^ and \b
    // need in a resumed search. It must not be set at the start of the text, where there is no
    // such character.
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
  // Both sets below are filled by position, so they must list their patterns in this order.
  std::string skip, identifier, punctuation, number, quoted;
};

// The tokenizer's own patterns; std::regex has no \A (match_continuous
// anchors instead), and in ECMAScript "." stops at line ends and "]" must be
// escaped in a set.
namespace tokenizer = vorlix::read_graphviz_detail::dot_patterns;
inline const dot_patterns perl_dot_patterns = {tokenizer::skip, tokenizer::identifier, tokenizer::punctuation,
                                        tokenizer::number, tokenizer::quoted};
inline const dot_patterns ecmascript_dot_patterns = {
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
      // The skip pattern can match nothing at all, so it yields a position even where no space or
      // comment stands, and the end test can follow directly.
      cursor = skip.match_at(cursor, end);
      if (cursor == end) return tokens;
      // The first pattern that matches wins, not the longest. In "a -> -5;" the punctuation
      // pattern takes "->" but not "-5", since it wants > or - after a minus, so the number
      // pattern gets that one. The result is four tokens: a, ->, -5 and ;.
      const char* next = identifier.match_at(cursor, end);
      if (next == nullptr) next = punctuation.match_at(cursor, end);
      if (next == nullptr) next = number.match_at(cursor, end);
      if (next == nullptr) next = quoted.match_at(cursor, end);
      if (next == nullptr) return -1;
      // Each of the four token patterns takes at least one character, so the cursor moves on and
      // the loop ends.
      cursor = next;
      ++tokens;
    }
  }
  Engine skip, identifier, punctuation, number, quoted;
};

// ---- (b) ten typical patterns ------------------------------------------------

struct typical_pattern {
  const char* name;
  const char* pattern;
  bool icase;
  bool dot_all;
};

// An entry's index is its benchmark argument and its key in the reference counts and ratios.
// Entries added here are picked up through typical_count.
inline const typical_pattern typical_patterns[] = {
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

}  // namespace regex_workloads

#endif
