// The regex engine over arbitrary bytes: byte 0 picks syntax options, byte 1
// match options, then come the pattern, a zero byte and the subject. A compile
// either gives a usable expression or a regex_error whose code and position
// make sense; a search (and the continued searches after it) either ends with
// spans inside the subject, each after the last, or with the engine's effort
// or stack error. Searches are kept to subjects for which the
// effort bound is small, so that a slow input is a finding, not the bound.
#include <vorlix/regex.hpp>

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

namespace rc = vorlix::regex_constants;
using vorlix_fuzz::check;

const vorlix::syntax_flags syntax_choices[8] = {
    rc::ignore_case,       rc::free_spacing,   rc::dot_matches_newline, rc::anchors_at_text_only,
    rc::syntax_posix_basic, rc::no_extensions, rc::no_escape_in_sets,   rc::dot_excludes_newline};
const vorlix::match_flags match_choices[8] = {
    rc::begin_not_line_start, rc::end_not_line_end,  rc::any_match_will_do, rc::no_empty_match,
    rc::anchored_at_start,    rc::allow_partial,     rc::posix_rules,       rc::must_reach_end};

template <class Flags>
Flags chosen(std::uint8_t bits, const Flags (&choices)[8]) {
  Flags flags = 0;
  for (int i = 0; i < 8; ++i)
    if (bits & (1u << i)) flags |= choices[i];
  return flags;
}

bool inside(const vorlix::capture_span& span, const char* first, const char* last) {
  return first <= span.first && span.first <= span.second && span.second <= last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const vorlix::syntax_flags syntax = chosen(data[0], syntax_choices);
  const vorlix::match_flags matching = chosen(data[1], match_choices);
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t zero = input.find('\0');
  const std::string pattern = input.substr(0, zero);
  std::string subject = zero == std::string::npos ? std::string() : input.substr(zero + 1);
  // Effort bound S*S*N + 100000 (and N*N below 10^8): keep it near 10^7.
  const std::size_t s = pattern.size() < 2 ? 1 : pattern.size();
  std::size_t room = std::size_t(10000000) / (s * s);
  if (room > 3000) room = 3000;
  if (subject.size() > room) subject.resize(room);

  const vorlix_fuzz::heap_peak heap;
  {
    vorlix::regex_object expression;
    try {
      expression = vorlix::regex_object(pattern, syntax);
    } catch (const vorlix::regex_error& error) {
      check(error.code() > rc::ok && error.code() <= rc::unknown_error, "error code out of range");
      check(error.position() >= 0 && static_cast<std::size_t>(error.position()) <= pattern.size(),
            "error position outside the pattern");
      return 0;
    }
    check(expression.status() == 0 && expression.mark_count() >= 1, "compiled but unusable");
    check(expression.mark_count() <= pattern.size() + 1, "more groups than the pattern can hold");
    const char* const first = subject.data();
    const char* const last = first + subject.size();
    vorlix::match_results found;
    try {
      // The first match, then a few more by continued searches, each one
      // starting where the one before ended (one on after an empty one).
      const char* previous_end = first;
      bool empty = false;
      for (int round = 0; round < 4; ++round) {
        const vorlix::match_flags flags = round == 0 ? matching : matching | rc::continued_search;
        if (!vorlix::search(first, last, found, expression, flags)) break;
        check(found.size() == expression.mark_count(), "result size is not the group count");
        check(found[0].matched && inside(found[0], first, last), "whole match outside the subject");
        for (int group = 1; group < static_cast<int>(found.size()); ++group)
          check(!found[group].matched || inside(found[group], first, last), "group outside the subject");
        check(found.prefix().second == found[0].first, "prefix");
        check(found.suffix().first == found[0].second && found.suffix().second == last, "suffix");
        if (round == 0) {
          check(found.prefix().first == first, "prefix start");
        } else {
          check(found.prefix().first == previous_end, "continued prefix start");
          check(found[0].first >= previous_end + (empty ? 1 : 0), "continued search went back");
        }
        previous_end = found[0].second;
        empty = found[0].first == found[0].second;
      }
    } catch (const vorlix::regex_error& error) {
      check(error.code() == rc::too_complex || error.code() == rc::out_of_stack, "search failed otherwise");
    }
  }
  // A compile holds at most 1024 bytes per pattern byte (an empty
  // alternative takes over 600); the backtrack stack may take its 1024 extra
  // blocks of 4 KiB.
  heap.require_at_most(size, 1024, 8 << 20, "the regex engine");
  return 0;
}
