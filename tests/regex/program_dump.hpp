// Test helpers: compile a pattern straight into an implementation, and write a
// finished program as one line of state names so tests can assert its shape.
#ifndef VORLIX_TESTS_REGEX_PROGRAM_DUMP_HPP
#define VORLIX_TESTS_REGEX_PROGRAM_DUMP_HPP

#include "regex/parser.hpp"
#include "regex/program.hpp"

#include <vorlix/regex.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace regex_test {

namespace re = vorlix::re_detail_500;

// Programs are turned into text in steps: compile() yields the implementation, states_in_order()
// collects its states, and dump() writes a word for each, with its fields where they matter. The
// buffer is walked by address, not by links, so state_size() has to agree with the layout of every
// state kind; a wrong size would make the walk read the middle of a state as the next one.
// state_name() likewise depends on the order of the enumeration.
inline std::shared_ptr<re::basic_regex_implementation> compile(const std::string& pattern,
                                                               vorlix::syntax_flags flags = 0) {
  vorlix::regex_object object(pattern, flags);
  // Returning shared ownership keeps the program alive after the local regex_object is destroyed.
  return object.shared_implementation();
}

inline const char* state_name(re::state_kind kind) {
  // The kind's numeric value is the index, so a new or moved enumerator needs its name at the same
  // place in this table.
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

// The bytes a state occupies in the buffer, by the layout in program.hpp.
inline std::size_t state_size(const re::program_state* state) {
  using kind = re::state_kind;
  switch (state->kind) {
    case kind::group_start:
    case kind::group_end:
      return sizeof(re::group_state);
    case kind::literal:
      // The characters follow the fixed part of the state and are counted by length, so no
      // terminator is added.
      return sizeof(re::literal_state) + static_cast<const re::literal_state*>(state)->length;
    case kind::any_char:
      return sizeof(re::any_char_state);
    case kind::backreference:
      return sizeof(re::backreference_state);
    case kind::wide_set: {
      const auto* set = static_cast<const re::wide_set_state*>(state);
      const char* element = set->data();
      // The elements are NUL-terminated strings laid end to end, and a range takes two of them.
      // With the singles "ch" and "x" the pointer advances by 3 and then by 2 bytes.
      for (std::uint32_t i = 0; i < set->singles + 2 * set->ranges + set->equivalents; ++i)
        element += std::strlen(element) + 1;
      return static_cast<std::size_t>(element - reinterpret_cast<const char*>(state));
    }
    case kind::byte_set:
      return sizeof(re::byte_set_state);
    case kind::jump:
      return sizeof(re::jump_state);
    case kind::alternative:
      return sizeof(re::alternative_state);
    // The generic repeat and its specialised forms have the same size, so they share one case.
    case kind::repeat:
    case kind::any_char_repeat:
    case kind::char_repeat:
    case kind::byte_set_repeat:
    case kind::wide_set_repeat:
      return sizeof(re::repeat_state);
    case kind::step_back:
      return sizeof(re::step_back_state);
    case kind::condition_test:
      return sizeof(re::condition_test_state);
    case kind::case_switch:
      return sizeof(re::case_switch_state);
    case kind::recurse_into_group:
      return sizeof(re::recurse_state);
    case kind::commit_verb:
      return sizeof(re::commit_state);
    // Kinds that fall through to here are measured as a bare program_state; one that gains fields
    // needs a case of its own.
    default:
      return sizeof(re::program_state);
  }
}

// The states in program order (the order of the buffer, which also holds the
// groups without capture that finishing links past).
inline std::vector<const re::program_state*> states_in_order(
    const re::basic_regex_implementation& program) {
  std::vector<const re::program_state*> states;
  const auto* state = program.first_state();
  // A program without a first state gives an empty list.
  while (state != nullptr) {
    states.push_back(state);
    // match_found closes the program, so the walk must stop before it computes an address beyond
    // it.
    if (state->kind == re::state_kind::match_found) break;
    // A literal can end at any byte, while the next state starts at an aligned address; without
    // the rounding the walk would land in the padding.
    const std::size_t size = re::program_storage::round_up(state_size(state));
    state = reinterpret_cast<const re::program_state*>(reinterpret_cast<const unsigned char*>(state) + size);
  }
  return states;
}

// One word per state; group indexes, literal texts and repeat bounds in brackets.
inline std::string dump(const re::basic_regex_implementation& program) {
  std::string out;
  for (const re::program_state* state : states_in_order(program)) {
    if (!out.empty()) out += ' ';
    out += state_name(state->kind);
    switch (state->kind) {
      case re::state_kind::group_start:
      case re::state_kind::group_end:
        // Negative indexes appear as they are, so a possessive repeat shows group_start(-3).
        out += '(' + std::to_string(static_cast<const re::group_state*>(state)->index) + ')';
        break;
      case re::state_kind::literal: {
        const auto* literal = static_cast<const re::literal_state*>(state);
        // The length is passed explicitly, so characters such as NUL inside a literal are kept.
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
        // Greedy is the unmarked case and only lazy is written out: a{2,}? gives
        // {2,inf,lazy,leading}.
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
  // The counter is an int because an eight-bit one could never reach 256 and the loop would not
  // end.
  for (int i = 0; i < 256; ++i)
    if (map[i] & bits) members.push_back(static_cast<char>(i));
  return members;
}

}  // namespace regex_test

#endif
