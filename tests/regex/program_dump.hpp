// Test helpers: compile a pattern straight into an implementation, and write a
// finished program as one line of state names so tests can assert its shape.
#ifndef VORLIX_TESTS_REGEX_PROGRAM_DUMP_HPP
#define VORLIX_TESTS_REGEX_PROGRAM_DUMP_HPP

#include "regex/parser.hpp"
#include "regex/program.hpp"

#include <vorlix/regex.hpp>

#include <memory>
#include <string>

namespace regex_test {

namespace re = vorlix::re_detail_500;

inline std::shared_ptr<re::basic_regex_implementation> compile(const std::string& pattern,
                                                               vorlix::syntax_flags flags = 0) {
  vorlix::regex_object object(pattern, flags);
  return object.shared_implementation();
}

inline const char* state_name(re::state_kind kind) {
  static const char* const names[] = {
      "group_start",    "group_end",          "literal",        "line_start",
      "line_end",       "any_char",           "match_found",    "word_boundary_test",
      "inside_word",    "word_start",         "word_end",       "text_start",
      "text_end",       "backreference",      "wide_set",       "byte_set",
      "jump",           "alternative",        "repeat",         "grapheme_cluster",
      "text_end_lenient", "continue_point",   "any_char_repeat", "char_repeat",
      "byte_set_repeat", "wide_set_repeat",   "step_back",      "condition_test",
      "case_switch",    "recurse_into_group", "fail_verb",      "accept_verb",
      "commit_verb",    "then_verb"};
  return names[static_cast<int>(kind)];
}

// One word per state; group indexes, literal texts and repeat bounds in brackets.
inline std::string dump(const re::basic_regex_implementation& program) {
  std::string out;
  for (const re::program_state* state = program.first_state(); state != nullptr;
       state = state->next.state) {
    if (!out.empty()) out += ' ';
    out += state_name(state->kind);
    switch (state->kind) {
      case re::state_kind::group_start:
      case re::state_kind::group_end:
        out += '(' + std::to_string(static_cast<const re::group_state*>(state)->index) + ')';
        break;
      case re::state_kind::literal: {
        const auto* literal = static_cast<const re::literal_state*>(state);
        out += '"' + std::string(literal->chars(), literal->length) + '"';
        break;
      }
      case re::state_kind::backreference:
        out += '(' + std::to_string(static_cast<const re::backreference_state*>(state)->index) +
               ')';
        break;
      case re::state_kind::repeat:
      case re::state_kind::any_char_repeat:
      case re::state_kind::char_repeat:
      case re::state_kind::byte_set_repeat:
      case re::state_kind::wide_set_repeat: {
        const auto* repeat = static_cast<const re::repeat_state*>(state);
        out += '{' + std::to_string(repeat->min) + ',' +
               (repeat->max == re::unbounded_repeat ? std::string("inf")
                                                    : std::to_string(repeat->max)) +
               (repeat->greedy ? "" : ",lazy") + (repeat->leading ? ",leading" : "") + '}';
        break;
      }
      default:
        break;
    }
  }
  return out;
}

// The characters (codes 0..255) whose map entry carries any of the bits.
inline std::string map_members(const std::uint8_t* map, std::uint8_t bits) {
  std::string members;
  for (int i = 0; i < 256; ++i)
    if (map[i] & bits) members.push_back(static_cast<char>(i));
  return members;
}

}  // namespace regex_test

#endif
