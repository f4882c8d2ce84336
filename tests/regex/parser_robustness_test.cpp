// Random patterns over the syntax characters: each either compiles into a
// program whose every reference lands on one of its states, or is refused with
// regex_error; with no_exceptions the same pattern gives the same code.
#include "program_dump.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

namespace rc = vorlix::regex_constants;
namespace re = vorlix::re_detail_500;

// Generated patterns of 0 to 14 characters are compiled under five flag sets, and each is compiled
// twice: once with exceptions and once with no_exceptions, thrown_code carrying the first result
// over to the second. Programs that compile go to references_land_on_states, which gathers the
// states along the next links, requires match_found as the last and then looks up every branch
// target in that list. Gathering comes first because a target may lie ahead of the state that
// refers to it.
bool references_land_on_states(const re::basic_regex_implementation& program) {
  std::vector<const re::program_state*> states;
  for (const re::program_state* s = program.first_state(); s; s = s->next.state)
    states.push_back(s);
  if (states.empty() || states.back()->kind != re::state_kind::match_found) return false;
  for (const re::program_state* s : states) {
    switch (s->kind) {
      case re::state_kind::jump:
      case re::state_kind::alternative:
      case re::state_kind::repeat:
      case re::state_kind::char_repeat:
      case re::state_kind::any_char_repeat:
      case re::state_kind::byte_set_repeat:
      case re::state_kind::wide_set_repeat: {
        const re::program_state* target = static_cast<const re::jump_state*>(s)->target.state;
        if (std::find(states.begin(), states.end(), target) == states.end()) return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

TEST(ParserRobustness, RandomPatternsCompileSoundlyOrFailCleanly) {
  static const char alphabet[] = "ab()|*+?{},0123[]^-$.\\dswQEpxc:=n\x80\xff";
  // The fixed seed makes the engine repeat its sequence on each run; the distributions may still
  // map it to other patterns under another standard library.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> length(0, 14);
  // sizeof counts the terminating NUL, so the last usable index is sizeof - 2.
  std::uniform_int_distribution<int> pick(0, sizeof(alphabet) - 2);
  const vorlix::syntax_flags flag_sets[] = {0, rc::ignore_case, rc::free_spacing,
                                            rc::no_extensions, rc::syntax_literal};
  int compiled = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string pattern;
    for (int n = length(random); n > 0; --n) pattern.push_back(alphabet[pick(random)]);
    const vorlix::syntax_flags flags = flag_sets[round % 5];
    // Zero stands for success, which lets the same variable be compared with status() whether or
    // not the first compilation threw.
    int thrown_code = 0;
    try {
      const vorlix::regex_object object(pattern, flags);
      ASSERT_TRUE(references_land_on_states(*object.implementation())) << pattern;
      ++compiled;
    } catch (const vorlix::regex_error& error) {
      thrown_code = error.code();
      ASSERT_NE(thrown_code, 0) << pattern;
      ASSERT_GE(error.position(), 0) << pattern;
      // The position may equal the pattern's size, for an error noticed only at its end.
      ASSERT_LE(error.position(), static_cast<std::int64_t>(pattern.size())) << pattern;
    }
    const vorlix::regex_object quiet(pattern, flags | rc::no_exceptions);
    ASSERT_EQ(quiet.status(), thrown_code) << pattern;
  }
  // The alphabet is chosen so that both outcomes are common.
  EXPECT_GT(compiled, 2000);
  EXPECT_LT(compiled, 18000);
}

}  // namespace
