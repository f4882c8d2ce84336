// The regular-expression engine's public face: compiled expressions, the flag
// values, the error class and the result of a search. A compiled expression is
// immutable and shared between copies of the regex_object that holds it; a
// failed compile leaves the object as it was.
#ifndef VORLIX_REGEX_HPP
#define VORLIX_REGEX_HPP

#include <vorlix/config.hpp>
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/regex_error.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlix {

using syntax_flags = std::uint32_t;
using match_flags = std::uint32_t;

namespace re_detail_500 {
class basic_regex_implementation;
struct named_group_table;
struct match_results_access;
}  // namespace re_detail_500

namespace regex_constants {

// Syntax selection (bits 0 and 1).
constexpr syntax_flags syntax_perl = 0;
constexpr syntax_flags syntax_posix_basic = 0x1;
constexpr syntax_flags syntax_literal = 0x2;
constexpr syntax_flags syntax_mask = 0x3;
// Perl syntax options.
constexpr syntax_flags no_backrefs = 0x100;
constexpr syntax_flags no_extensions = 0x200;
constexpr syntax_flags anchors_at_text_only = 0x400;
constexpr syntax_flags free_spacing = 0x800;
constexpr syntax_flags dot_matches_newline = 0x1000;
constexpr syntax_flags dot_excludes_newline = 0x2000;
// POSIX basic syntax options (the same bits as the Perl ones above).
constexpr syntax_flags no_bracket_classes = 0x100;
constexpr syntax_flags no_brace_bounds = 0x200;
constexpr syntax_flags escaped_plus_question = 0x400;
constexpr syntax_flags escaped_bar = 0x800;
constexpr syntax_flags emacs_extensions = 0x1000;
// Options of every syntax.
constexpr syntax_flags no_escape_in_sets = 0x10000;
constexpr syntax_flags newline_alternation = 0x20000;
constexpr syntax_flags no_exceptions = 0x40000;
constexpr syntax_flags failure_flag = 0x80000;
constexpr syntax_flags ignore_case = 0x100000;
constexpr syntax_flags locale_collation = 0x200000;
constexpr syntax_flags no_subexpressions = 0x400000;
constexpr syntax_flags record_group_positions = 0x800000;
constexpr syntax_flags reject_empty_alternatives = 0x1000000;

constexpr match_flags match_default = 0;
constexpr match_flags begin_not_line_start = 0x1;
constexpr match_flags end_not_line_end = 0x2;
constexpr match_flags begin_not_text_start = 0x4;
constexpr match_flags end_not_text_end = 0x8;
constexpr match_flags begin_not_word_start = 0x10;
constexpr match_flags end_not_word_end = 0x20;
constexpr match_flags dot_no_line_separator = 0x40;
constexpr match_flags dot_no_nul = 0x80;
constexpr match_flags previous_char_available = 0x100;
constexpr match_flags continued_search = 0x200;
constexpr match_flags any_match_will_do = 0x400;
constexpr match_flags no_empty_match = 0x800;
constexpr match_flags anchored_at_start = 0x1000;
constexpr match_flags allow_partial = 0x2000;
constexpr match_flags no_initial_empty_match = 0x4000;
constexpr match_flags must_reach_end = 0x8000;
constexpr match_flags perl_rules = 0x10000;
constexpr match_flags posix_rules = 0x20000;
constexpr match_flags no_group_capture = 0x40000;
constexpr match_flags capture_history = 0x80000;
constexpr match_flags single_line = 0x100000;

}  // namespace regex_constants

class VORLIX_API regex_object {
public:
  regex_object();
  explicit regex_object(const std::string& pattern, syntax_flags flags = 0);
  regex_object(const char* first, const char* last, syntax_flags flags = 0);
  regex_object(const regex_object&);
  regex_object(regex_object&&) noexcept;
  regex_object& operator=(const regex_object&);
  regex_object& operator=(regex_object&&) noexcept;
  ~regex_object();

  // Keeps the traits (locale data) of an earlier compile.
  regex_object& assign(const char* first, const char* last, syntax_flags flags = 0);
  regex_object& assign(const std::string& pattern, syntax_flags flags = 0) {
    return assign(pattern.data(), pattern.data() + pattern.size(), flags);
  }

  int status() const;          // regex_error_code of the compile, 0 when usable
  unsigned mark_count() const; // 1 + capturing groups
  syntax_flags flags() const;

  // The compiled program, null before the first compile; read by the matcher.
  const re_detail_500::basic_regex_implementation* implementation() const noexcept {
    return implementation_.get();
  }
  const std::shared_ptr<re_detail_500::basic_regex_implementation>& shared_implementation()
      const noexcept {
    return implementation_;
  }

private:
  std::shared_ptr<re_detail_500::basic_regex_implementation> implementation_;
};

struct VORLIX_API capture_span {
  const char* first = nullptr;
  const char* second = nullptr;
  bool matched = false;
  std::string str() const;
  std::ptrdiff_t length() const;
};

class VORLIX_API match_results {
public:
  match_results();
  match_results(const match_results&);
  match_results& operator=(const match_results&);
  ~match_results();

  std::size_t size() const;  // 1 + groups, 0 before a match is stored
  const capture_span& operator[](int index) const;  // -2 suffix, -1 prefix, 0 whole, 1..n groups
  const capture_span& prefix() const;
  const capture_span& suffix() const;
  std::string str(int index = 0) const;
  std::ptrdiff_t position(int index = 0) const;  // offset from the search's first

private:
  friend struct re_detail_500::match_results_access;
  // spans_[0] is the suffix, spans_[1] the prefix, spans_[2 + i] group i.
  std::vector<capture_span> spans_;
  capture_span null_span_;
  const char* base_ = nullptr;  // the search's first, for position()
  bool singular_ = true;
  int last_closed_group_ = 0;
  std::shared_ptr<const re_detail_500::named_group_table> named_groups_;
};

bool VORLIX_API search(const char* first, const char* last, match_results& results,
                       const regex_object& expression, match_flags flags,
                       const char* text_origin);
bool VORLIX_API search(const char* first, const char* last, match_results& results,
                       const regex_object& expression, match_flags flags = 0);

}  // namespace vorlix

#endif
