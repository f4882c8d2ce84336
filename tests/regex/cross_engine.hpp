// The cross-engine tester: patterns generated from a small grammar (literals,
// sets, classes, alternation, groups, greedy, lazy and possessive repeats and
// bounds, anchors, lookaround, back-references) and subjects over the same
// alphabet, each searched by this engine and by PCRE2's interpreter; the
// first match and every group span must agree. Shared by the fixed-seed test
// and the fuzz target, which draws the generator's choices from its input.
//
// Left out, because the difference is prescribed: verbs, recursion, \K, \Q,
// POSIX classes, line separators in subjects ($ is tested at the end of the
// text only), lookbehinds whose width is not fixed, repeats of anchors and
// assertions, empty positive assertions, and searches that reach this
// engine's effort bound or PCRE2's match limits.
#ifndef VORLIX_TESTS_REGEX_CROSS_ENGINE_HPP
#define VORLIX_TESTS_REGEX_CROSS_ENGINE_HPP

#include <vorlix/regex.hpp>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace regex_cross {

// Choices from a seeded generator (xorshift64*), for the fixed-seed test.
class seeded_choices {
public:
  explicit seeded_choices(std::uint64_t seed) : state_(seed | 1) {}
  unsigned pick(unsigned count) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<unsigned>((state_ * 0x2545F4914F6CDD1Dull) >> 33) % count;
  }

private:
  std::uint64_t state_;
};

// Choices read from bytes, for the fuzz target: 0 once they run out, which
// always ends the generation.
class byte_choices {
public:
  byte_choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned pick(unsigned count) { return at_ == size_ ? 0 : data_[at_++] % count; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct generated_case {
  std::string pattern;
  std::string subject;
  bool icase = false;
};

template <class Choices>
class case_generator {
public:
  // Subjects hold up to longest_subject characters.
  case_generator(Choices& choices, unsigned longest_subject)
      : choices_(choices), longest_subject_(longest_subject) {}

  generated_case next() {
    generated_case made;
    made.icase = pick(4) == 0;
    icase_ = made.icase;
    groups_ = 0;
    out_.clear();
    alternation(0);
    made.pattern = out_;
    const unsigned length = pick(longest_subject_ + 1);
    for (unsigned i = 0; i < length; ++i) made.subject += letter();
    return made;
  }

private:
  static constexpr unsigned max_depth = 3;

  unsigned pick(unsigned count) { return choices_.pick(count); }
  char letter() {
    static const char plain[] = "abc ";
    static const char mixed[] = "abc AB";
    return icase_ ? mixed[pick(6)] : plain[pick(4)];
  }

  // Each step tells whether what it wrote can match the empty text.
  bool alternation(unsigned depth) {
    const unsigned branches = 1 + (pick(3) == 0 ? 1 + pick(2) : 0);
    bool nullable = false;
    for (unsigned i = 0; i < branches; ++i) {
      if (i != 0) out_ += '|';
      nullable = sequence(depth, 0) || nullable;
    }
    return nullable;
  }

  // At least `least` items, so that an assertion is never empty.
  bool sequence(unsigned depth, unsigned least) {
    const unsigned items = least + pick(4);
    bool nullable = true;
    for (unsigned i = 0; i < items; ++i) nullable = item(depth) && nullable;
    return nullable;
  }

  bool item(unsigned depth) {
    switch (pick(depth < max_depth ? 12 : 7)) {
      case 0:
      case 1:
        out_ += letter();
        return repeat(false);
      case 2:
        out_ += '.';
        return repeat(false);
      case 3:
        set();
        return repeat(false);
      case 4: {
        static const char* const classes[] = {"\\w", "\\W", "\\d", "\\D", "\\s", "\\S"};
        out_ += classes[pick(6)];
        return repeat(false);
      }
      case 5: {
        static const char* const anchors[] = {"^", "$", "\\b", "\\B", "\\A", "\\z"};
        out_ += anchors[pick(6)];
        return true;
      }
      case 6:
        if (groups_ == 0) {
          out_ += letter();
          return false;
        }
        out_ += '\\';
        out_ += static_cast<char>('1' + pick(groups_ < 9 ? groups_ : 9));
        repeat(false);
        return true;
      case 7:
      case 8: {
        static const char* const openers[] = {"(", "(?:", "(?>"};
        const unsigned kind = pick(3);
        if (kind == 0) ++groups_;
        out_ += openers[kind];
        const bool nullable = alternation(depth + 1);
        out_ += ')';
        return repeat(nullable) || nullable;
      }
      case 9:
      case 10:
        out_ += pick(2) ? "(?=" : "(?!";
        sequence(depth + 1, 1);
        out_ += ')';
        return true;
      default:
        lookbehind();
        return true;
    }
  }

  // A lookbehind of fixed width: single-character items, an exact bound, and
  // alternatives of one width.
  void lookbehind() {
    out_ += pick(2) ? "(?<=" : "(?<!";
    const unsigned width = 1 + pick(3);
    const unsigned branches = 1 + pick(2);
    for (unsigned b = 0; b < branches; ++b) {
      if (b != 0) out_ += '|';
      unsigned left = width;
      while (left != 0) {
        switch (pick(4)) {
          case 0:
            out_ += '.';
            break;
          case 1:
            set();
            break;
          default:
            out_ += letter();
            break;
        }
        if (left >= 2 && pick(4) == 0) {
          out_ += "{2}";
          left -= 2;
        } else {
          --left;
        }
      }
    }
    out_ += ')';
  }

  void set() {
    out_ += '[';
    if (pick(3) == 0) out_ += '^';
    const unsigned members = 1 + pick(3);
    for (unsigned i = 0; i < members; ++i) {
      switch (pick(5)) {
        case 0: {
          static const char* const ranges[] = {"a-b", "b-c", "a-c", "A-b"};
          out_ += ranges[pick(icase_ ? 4 : 3)];
          break;
        }
        case 1:
          out_ += pick(2) ? "\\w" : "\\s";
          break;
        default:
          out_ += letter();
          break;
      }
    }
    out_ += ']';
  }

  // Whether the repeat can take no iteration. A body that can match empty
  // gets only bounds whose empty iterations both engines treat alike: an
  // empty iteration ends the repetition here, also below the minimum or
  // before a finite maximum, where PCRE2 runs the iterations a bound asks for.
  bool repeat(bool nullable_body) {
    bool none_allowed = true;
    switch (pick(8)) {
      case 0:
        out_ += '*';
        break;
      case 1:
        out_ += '+';
        none_allowed = false;
        break;
      case 2:
        out_ += '?';
        break;
      case 3: {
        const unsigned low = pick(nullable_body ? 2 : 3);
        out_ += '{' + std::to_string(low);
        switch (pick(3)) {
          case 0:
            break;
          case 1:
            out_ += ',';
            break;
          default:
            out_ += ',' + std::to_string(nullable_body ? 1 : low + pick(3));
            break;
        }
        out_ += '}';
        none_allowed = low == 0;
        break;
      }
      default:
        return false;
    }
    switch (pick(4)) {
      case 0:
        out_ += '?';
        break;
      case 1:
        out_ += '+';
        break;
      default:
        break;
    }
    return none_allowed;
  }


  Choices& choices_;
  unsigned longest_subject_;
  std::string out_;
  unsigned groups_ = 0;
  bool icase_ = false;
};

// The outcome of one engine in one notation: "compile error", "skipped"
// (a bound or limit was reached), "no match", or the spans of the whole
// match and every group, "-" for a group that did not take part.
inline std::string spans_text(const std::vector<std::ptrdiff_t>& spans) {
  std::string text;
  for (std::size_t i = 0; i < spans.size(); i += 2) {
    if (i != 0) text += ' ';
    if (spans[i] < 0)
      text += '-';
    else
      text += std::to_string(spans[i]) + "," + std::to_string(spans[i + 1]);
  }
  return text;
}

const char* const skipped = "skipped";

inline std::string ours(const generated_case& c) {
  namespace rc = vorlix::regex_constants;
  vorlix::syntax_flags flags = rc::anchors_at_text_only | rc::dot_excludes_newline;
  if (c.icase) flags |= rc::ignore_case;
  vorlix::regex_object expression;
  try {
    expression.assign(c.pattern, flags);
  } catch (const vorlix::regex_error&) {
    return "compile error";
  }
  vorlix::match_results results;
  const char* first = c.subject.data();
  try {
    if (!vorlix::search(first, first + c.subject.size(), results, expression)) return "no match";
  } catch (const vorlix::regex_error&) {
    return skipped;  // the effort bound or the stack limit
  }
  std::vector<std::ptrdiff_t> spans;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const vorlix::capture_span& group = results[static_cast<int>(i)];
    spans.push_back(group.matched ? group.first - first : -1);
    spans.push_back(group.matched ? group.second - first : -1);
  }
  return spans_text(spans);
}

inline std::string pcre2(const generated_case& c) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Without its start-of-match optimisations: PCRE2 10.42's miss matches such
  // as b(bb|.?\1?){2} over "bca" that its matcher itself finds.
  const std::uint32_t options =
      PCRE2_DOLLAR_ENDONLY | PCRE2_NO_START_OPTIMIZE | (c.icase ? PCRE2_CASELESS : 0u);
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern.data()),
                                   c.pattern.size(), options, &error, &offset, nullptr);
  if (code == nullptr) return "compile error";
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const int found = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(c.subject.data()),
                                c.subject.size(), 0, 0, data, nullptr);
  std::string text;
  if (found == PCRE2_ERROR_NOMATCH) {
    text = "no match";
  } else if (found < 0) {
    text = skipped;  // match, depth or heap limit
  } else {
    std::uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    std::vector<std::ptrdiff_t> spans;
    for (std::uint32_t i = 0; i <= groups; ++i) {
      const bool set = i < static_cast<std::uint32_t>(found) && vector[2 * i] != PCRE2_UNSET;
      spans.push_back(set ? static_cast<std::ptrdiff_t>(vector[2 * i]) : -1);
      spans.push_back(set ? static_cast<std::ptrdiff_t>(vector[2 * i + 1]) : -1);
    }
    text = spans_text(spans);
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return text;
}

// Empty when the engines agree (or a bound made the case uncomparable), else
// the case and both outcomes.
inline std::string disagreement(const generated_case& c) {
  const std::string mine = ours(c);
  const std::string theirs = pcre2(c);
  if (mine == theirs || mine == skipped || theirs == skipped) return std::string();
  return "pattern /" + c.pattern + "/" + (c.icase ? "i" : "") + " subject \"" + c.subject +
         "\"\n    ours  " + mine + "\n    pcre2 " + theirs + "\n";
}

}  // namespace regex_cross

#endif
