// The finishing pass: restart kinds, specialised and leading repeats, start
// maps, storage layout, and the four late errors. Programs for lookbehind and
// recursion are assembled state by state through the builder, as the extended
// syntax would emit them.
#include "program_dump.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace rc = vorlix::regex_constants;
namespace re = vorlix::re_detail_500;
using re::state_kind;
using regex_test::compile;
using regex_test::dump;
using regex_test::map_members;

// Programs come from two sources here: patterns compiled as usual, and programs written by
// hand_builder into the implementation held by a hand_program. While a program is being built,
// links are distances between states; finishing turns them into pointers, so fields are read
// through target.state only afterwards. A refused program is seen either as a regex_error or, with
// no_exceptions, as a status with no states left. The start map tests use all_codes() for patterns
// that may begin with any byte.
std::string all_codes() {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  return all;
}

TEST(ProgramRestartKind, FromTheFirstStateAfterGroups) {
  struct row {
    const char* pattern;
    re::scan_kind kind;
  };
  // Enclosing groups do not hide the anchor, as ((\Aab)) shows. An alternative does: in \Aa|b the
  // second branch can match anywhere, so each position has to be tried.
  const row rows[] = {
      {"\\Aab", re::scan_kind::scan_text_start},
      {"((\\Aab))", re::scan_kind::scan_text_start},
      {"^ab", re::scan_kind::scan_line_starts},
      {"\\<ab", re::scan_kind::scan_word_starts},
      {"\\Gab", re::scan_kind::scan_search_start},
      {"ab", re::scan_kind::scan_any_position},
      {"\\Aa|b", re::scan_kind::scan_any_position},
      {"\\bab", re::scan_kind::scan_any_position},
  };
  for (const row& r : rows) EXPECT_EQ(compile(r.pattern)->restart_kind, r.kind) << r.pattern;
}

TEST(ProgramRepeats, SingleStateBodiesAreSpecialised) {
  struct row {
    const char* pattern;
    const char* program;
  };
  // A body is specialised when it is one single-character state. The two-character literal in
  // (?:ab)* keeps the generic repeat, and so does [[.ch.]]*, whose element takes two characters.
  const row rows[] = {
      {"a*", "group_start(0) char_repeat{0,inf,leading} literal\"a\" jump match_found"},
      {"(?:ab)*",
       "group_start(0) repeat{0,inf} group_start(0) literal\"ab\" group_end(0) jump match_found"},
      {"[ab]*", "group_start(0) byte_set_repeat{0,inf,leading} byte_set jump match_found"},
      {".*", "group_start(0) any_char_repeat{0,inf,leading} any_char jump match_found"},
      {"[[.ch.]]*", "group_start(0) repeat{0,inf} wide_set jump match_found"},
      // Links lead past groups without capture, so (?:a)* repeats the one literal.
      {"x(?:a)*", "group_start(0) literal\"x\" char_repeat{0,inf} group_start(0) literal\"a\" "
                  "group_end(0) jump match_found"},
      // Leading: only past anchors and groups, and never with a back-reference.
      {"^\\A(?:a+)b", "group_start(0) line_start text_start group_start(0) "
                      "char_repeat{1,inf,leading} literal\"a\" jump group_end(0) literal\"b\" "
                      "match_found"},
      {"(a)*\\1", "group_start(0) repeat{0,inf} group_start(1) literal\"a\" group_end(1) jump "
                  "backreference(1) match_found"},
      {"a*(b)\\1", "group_start(0) char_repeat{0,inf} literal\"a\" jump group_start(1) "
                   "literal\"b\" group_end(1) backreference(1) match_found"},
  };
  for (const row& r : rows) EXPECT_EQ(dump(*compile(r.pattern)), r.program) << r.pattern;
}

TEST(ProgramRepeats, IdsFollowProgramOrder) {
  const auto program = compile("a*(b+)c?");
  std::string ids;
  // All three bodies are single literals, so looking at char_repeat alone finds every repeat: a*
  // has id 0, b+ has 1 and c? has 2.
  for (const re::program_state* s = program->first_state(); s; s = s->next.state) {
    if (s->kind == state_kind::char_repeat)
      ids += std::to_string(static_cast<const re::repeat_state*>(s)->id);
  }
  EXPECT_EQ(ids, "012");
}

TEST(ProgramStartMaps, WholeProgramMapAndCanBeNull) {
  struct row {
    const char* pattern;
    vorlix::syntax_flags flags;
    // A std::string and not a C string, because all_codes() begins with a NUL.
    std::string members;
    std::uint32_t can_be_null;
  };
  // The map is a filter and may admit bytes with which no match starts: a+b lists b as well. A
  // back-reference could begin with anything, so \1(a) admits all codes. \z matches only where no
  // byte is left, so its map is empty and can_be_null carries the information.
  const row rows[] = {
      {"a|b", 0, "ab", 0},
      {"a?b", 0, "ab", 0},
      {"a+b", 0, "ab", 0},
      {"a*", 0, all_codes(), 3},
      {"", 0, all_codes(), 3},
      {"abc", 0, "a", 0},
      {"B", rc::ignore_case, "Bb", 0},
      {"[A-C]x", rc::ignore_case, "ABCabc", 0},
      {"$", 0, "\n\f\r\x85", 3},
      {"\\z", 0, "", 3},
      {"\\Z", 0, "\n\r", 3},
      {"\\<\\w", 0, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz", 0},
      {"\\>-", 0, "-", 0},
      {"(?:x|\\<y)", 0, "xy", 0},
      {"\\1(a)", 0, all_codes(), 3},
      {"\\A\\s", 0, "\t\n\v\f\r ", 0},
  };
  for (const row& r : rows) {
    const auto program = compile(r.pattern, r.flags);
    // The mask 3 covers the bits of both branches and leaves out map_ready_bit, which is set in
    // entry 0 and would otherwise make NUL appear as a member.
    EXPECT_EQ(map_members(program->start_map, 3), r.members) << r.pattern;
    EXPECT_EQ(program->can_be_null, r.can_be_null) << r.pattern;
    EXPECT_TRUE(program->start_map[0] & re::map_ready_bit) << r.pattern;
  }
}

TEST(ProgramStartMaps, BranchBitsOfARepeat) {
  const auto program = compile("a*b");
  const auto* repeat = static_cast<const re::repeat_state*>(program->first_state()->next.state);
  ASSERT_EQ(repeat->kind, state_kind::char_repeat);
  // The first branch enters the body, so it needs an a; the second leaves the repeat and needs the
  // b that follows. Neither can succeed without a character, hence the can_be_null of 0.
  EXPECT_EQ(map_members(repeat->start_map, re::first_branch_bit), "a");
  EXPECT_EQ(map_members(repeat->start_map, re::second_branch_bit), "b");
  EXPECT_EQ(repeat->can_be_null, 0u);
}

TEST(ProgramStorage, StatesAreEightAlignedAndTheBufferGrowsByDoubling) {
  const auto program = compile(std::string(3000, 'x') + "[ab]y*");
  for (const re::program_state* s = program->first_state(); s; s = s->next.state)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % 8, 0u);
  // 3000 characters of x plus the six of [ab]y* make 3006; the NUL sits just behind them and is
  // not counted.
  EXPECT_EQ(program->expression_length, 3006u);
  EXPECT_EQ(program->expression[3006], '\0');
}

TEST(ProgramStorage, EveryBranchTargetIsAStateOfTheProgram) {
  // Alternatives closed right after a literal once pointed into its padding.
  const char* const patterns[] = {"(?:a|bc)d", "a|b", "(ab|c)*x", "[ab]|cde|f?", "(?:x*|yz)+q",
                                  "\\A\"(?:[^\"\\\\]|(?:[\\\\].))*\"", "a*+b"};
  for (const char* pattern : patterns) {
    const auto program = compile(pattern);
    // The states are gathered in full before any target is checked, since alternatives and repeats
    // point forwards.
    std::vector<const re::program_state*> states;
    for (const re::program_state* s = program->first_state(); s; s = s->next.state)
      states.push_back(s);
    for (const re::program_state* s : states) {
      switch (s->kind) {
        case state_kind::jump:
        case state_kind::alternative:
        case state_kind::repeat:
        case state_kind::char_repeat:
        case state_kind::any_char_repeat:
        case state_kind::byte_set_repeat:
        case state_kind::wide_set_repeat: {
          // Alternatives and repeats are read as jump_state as well, which works because they all
          // keep their branch target in that part.
          const re::program_state* target = static_cast<const re::jump_state*>(s)->target.state;
          EXPECT_NE(std::find(states.begin(), states.end(), target), states.end()) << pattern;
          break;
        }
        default:
          break;
      }
    }
  }
}

TEST(ProgramStorage, LinksLeadPastGroupsWithoutCapture) {
  // Such groups stay in the buffer (dump shows them) but no link leads to one:
  // only the first state, where every attempt begins, is such a group.
  const char* const patterns[] = {"(?:a|(?:bc))*(?:d)", "(?:(?:x)+|y(?:z))q", "(?i:a)(?:b)"};
  for (const char* pattern : patterns) {
    const auto program = compile(pattern);
    // The test for null is needed because match_found, the last state, has no successor.
    const auto plain = [](const re::program_state* s) {
      return s != nullptr &&
             (s->kind == state_kind::group_start || s->kind == state_kind::group_end) &&
             static_cast<const re::group_state*>(s)->index == 0;
    };
    std::size_t linked = 0;
    for (const re::program_state* s = program->first_state(); s; s = s->next.state) {
      ++linked;
      EXPECT_FALSE(plain(s->next.state)) << pattern;
      // The patterns contain nothing but literals, so no other specialised repeat can occur among
      // their states.
      if (s->kind == state_kind::jump || s->kind == state_kind::alternative ||
          s->kind == state_kind::repeat || s->kind == state_kind::char_repeat) {
        EXPECT_FALSE(plain(static_cast<const re::jump_state*>(s)->target.state)) << pattern;
      }
    }
    // Following links must visit fewer states than walking the buffer, which proves that the
    // skipped groups are really still stored.
    EXPECT_LT(linked, regex_test::states_in_order(*program).size()) << pattern;
  }
}

// Assembles a program state by state, as the extended syntax would emit it.
class hand_builder : public re::basic_regex_creator {
public:
  explicit hand_builder(re::basic_regex_implementation& target) : basic_regex_creator(target) {}

  std::ptrdiff_t state(state_kind kind, std::size_t size) {
    // Offsets are handed out instead of pointers because appending may move the buffer, after
    // which a pointer would dangle.
    return offset_of(append_state(kind, size));
  }
  std::ptrdiff_t group(state_kind kind, std::int32_t index) {
    const std::ptrdiff_t at = state(kind, sizeof(re::group_state));
    as<re::group_state>(at)->index = index;
    return at;
  }
  std::ptrdiff_t literal(const std::string& text) {
    // The result is the state that took the last character, or -1 for an empty text. Callers link
    // to it as the start of a branch, so the characters have to end up in one literal.
    std::ptrdiff_t at = -1;
    for (char c : text) at = offset_of(append_literal(c));
    return at;
  }
  // The target is not set here: the caller links the repeat to the state after its body, and the
  // jump closing the body back to the repeat.
  std::ptrdiff_t repeat(std::size_t min, std::size_t max) {
    const std::ptrdiff_t at = state(state_kind::repeat, sizeof(re::repeat_state));
    as<re::repeat_state>(at)->min = min;
    as<re::repeat_state>(at)->max = max;
    as<re::repeat_state>(at)->greedy = true;
    return at;
  }
  // The returned offset is that of the recurse state, not of the group_start before it, so a
  // branch to the whole construct must use end() taken before the call.
  std::ptrdiff_t recurse(std::int64_t group_number) {
    group(state_kind::group_start, 0);
    const std::ptrdiff_t at = state(state_kind::recurse_into_group, sizeof(re::recurse_state));
    // Until finishing, this target holds a group number and not a distance; finishing replaces it
    // with a pointer to that group's start.
    as<re::recurse_state>(at)->target.offset = group_number;
    state(state_kind::case_switch, sizeof(re::case_switch_state));
    group(state_kind::group_end, 0);
    return at;
  }
  // Points a jump, alternative or repeat at the state at `to`.
  void link(std::ptrdiff_t from, std::ptrdiff_t to) { as<re::jump_state>(from)->target.offset = to - from; }
  std::ptrdiff_t end() const { return program_end(); }
  std::ptrdiff_t insert(std::ptrdiff_t at, state_kind kind, std::size_t size) {
    return offset_of(insert_state(at, kind, size));
  }
  void finish(const std::string& pattern, unsigned marks) {
    // No parser counts the groups here, so the caller supplies the number, in which the whole
    // match is included.
    data_.mark_count = marks;
    finalize(pattern.data(), pattern.data() + pattern.size());
  }
  template <class T>
  T* as(std::ptrdiff_t at) {
    // The cast is unchecked, so T has to fit the kind of the state, and the pointer should be used
    // before anything else is appended.
    return static_cast<T*>(state_at(at));
  }
};

// Tests declare this before their builder, so the implementation the builder refers to is
// destroyed after it.
struct hand_program {
  explicit hand_program(vorlix::syntax_flags flags = 0) {
    data.traits = std::make_shared<vorlix::regex_traits_wrapper>();
    data.flags = flags;
  }
  re::basic_regex_implementation data;
};

// (?<=BODY) around a body written by `body`; returns the step_back's offset.
template <class Body>
std::ptrdiff_t lookbehind(hand_builder& b, Body body) {
  b.group(state_kind::group_start, 0);
  b.group(state_kind::group_start, -1);
  // The jump leads over the step_back and the body to the end of the group. It can be linked only
  // after the body is written, when the position of group_end is known.
  const std::ptrdiff_t jump = b.state(state_kind::jump, sizeof(re::jump_state));
  const std::ptrdiff_t step = b.state(state_kind::step_back, sizeof(re::step_back_state));
  body();
  b.link(jump, b.group(state_kind::group_end, -1));
  return step;
}

// Hands back the text of the late error, having checked that it carries bad_pattern and position
// 0. "(finished)" means that nothing was thrown. The default of one mark suits patterns without
// capturing groups.
std::string finishing_error(const std::string& pattern, hand_builder& b, unsigned marks = 1) {
  try {
    b.finish(pattern, marks);
  } catch (const vorlix::regex_error& error) {
    EXPECT_EQ(error.code(), rc::bad_pattern);
    EXPECT_EQ(error.position(), 0);
    return error.what();
  }
  return "(finished)";
}

TEST(ProgramLookbehind, FixedWidthIsStored) {
  hand_program p;
  hand_builder b(p.data);
  const std::ptrdiff_t step = lookbehind(b, [&] {
    b.literal("ab");
    const std::ptrdiff_t r = b.repeat(3, 3);
    b.state(state_kind::any_char, sizeof(re::any_char_state));
    // The jump closes the loop. The repeat's own target is set afterwards, to the end of the
    // program so far, which is where group_end will be appended.
    b.link(b.state(state_kind::jump, sizeof(re::jump_state)), r);
    b.link(r, b.end());
  });
  b.finish("(?<=ab.{3})", 1);
  EXPECT_EQ(p.data.status, 0);
  // Two characters of "ab" plus three times one any_char make 2 + 3 = 5.
  EXPECT_EQ(b.as<re::step_back_state>(step)->width, 5);
}

TEST(ProgramLookbehind, AlternativesOfEqualWidthAreFixed) {
  hand_program p;
  hand_builder b(p.data);
  std::ptrdiff_t alternative = 0;
  std::ptrdiff_t jump = 0;
  const std::ptrdiff_t step = lookbehind(b, [&] {
    alternative = b.state(state_kind::alternative, sizeof(re::alternative_state));
    b.literal("ab");
    jump = b.state(state_kind::jump, sizeof(re::jump_state));
    // The alternative points at its second branch, the first one following it directly; the jump
    // then takes the first branch past "cd".
    b.link(alternative, b.literal("cd"));
    b.link(jump, b.end());
  });
  b.finish("(?<=ab|cd)", 1);
  // Both branches are two characters wide, so the assertion has one width although it contains a
  // choice.
  EXPECT_EQ(b.as<re::step_back_state>(step)->width, 2);
}

TEST(ProgramLookbehind, VariableWidthFails) {
  const std::string message = "Invalid lookbehind assertion encountered in the regular expression.";
  {
    hand_program p;
    hand_builder b(p.data);
    lookbehind(b, [&] {
      // The branches are one and two characters wide, so there is no single distance to step back.
      const std::ptrdiff_t alternative = b.state(state_kind::alternative, sizeof(re::alternative_state));
      b.literal("a");
      const std::ptrdiff_t jump = b.state(state_kind::jump, sizeof(re::jump_state));
      b.link(alternative, b.literal("bc"));
      b.link(jump, b.end());
    });
    EXPECT_EQ(finishing_error("(?<=a|bc)", b), message);
    EXPECT_EQ(p.data.status, rc::bad_pattern);
    // A refused program keeps neither its expression nor its length, only the status that explains
    // the failure.
    EXPECT_EQ(p.data.expression, nullptr);
    EXPECT_EQ(p.data.expression_length, 0u);
  }
  {
    hand_program p;
    hand_builder b(p.data);
    lookbehind(b, [&] {
      // A repeat with min 1 and no upper bound has no fixed width; in the passing test above min
      // and max are both 3.
      const std::ptrdiff_t r = b.repeat(1, re::unbounded_repeat);
      b.literal("a");
      b.link(b.state(state_kind::jump, sizeof(re::jump_state)), r);
      b.link(r, b.end());
    });
    EXPECT_EQ(finishing_error("(?<=a+)", b), message);
  }
}

TEST(ProgramRecursion, MissingGroupFails) {
  hand_program p;
  hand_builder b(p.data);
  b.group(state_kind::group_start, 0);
  // The program has no group 1, so the number has nothing to resolve to.
  b.recurse(1);
  EXPECT_EQ(finishing_error("(?1)", b),
            "Encountered a forward reference to a recursive sub-expression that does not exist.");
}

TEST(ProgramRecursion, RecursionThatConsumesNothingFails) {
  hand_program p;
  hand_builder b(p.data);
  b.group(state_kind::group_start, 0);
  b.group(state_kind::group_start, 1);
  // Group 1 calls itself before it has taken any character, so a match attempt would never
  // advance.
  b.recurse(1);
  b.group(state_kind::group_end, 1);
  EXPECT_EQ(finishing_error("((?1))", b, 2), "Encountered an infinite recursion.");
}

TEST(ProgramRecursion, RecursionBehindAnAlternativeCompiles) {
  hand_program p;
  hand_builder b(p.data);
  b.group(state_kind::group_start, 0);
  b.group(state_kind::group_start, 1);
  const std::ptrdiff_t alternative = b.state(state_kind::alternative, sizeof(re::alternative_state));
  b.literal("a");
  const std::ptrdiff_t jump = b.state(state_kind::jump, sizeof(re::jump_state));
  // This is the offset of the group_start that recurse() writes first; the value recurse() returns
  // lies one state further on and would make the branch skip that group.
  const std::ptrdiff_t second = b.end();
  const std::ptrdiff_t recurse = b.recurse(1);
  b.link(alternative, second);
  b.link(jump, b.group(state_kind::group_end, 1));
  b.finish("(a|(?1))", 2);
  EXPECT_EQ(p.data.status, 0);
  EXPECT_TRUE(p.data.has_recursion);
  const auto* call = b.as<re::recurse_state>(recurse);
  // The group number stored by recurse() has by now become a pointer to the start of group 1.
  ASSERT_EQ(call->target.state->kind, state_kind::group_start);
  EXPECT_EQ(static_cast<const re::group_state*>(call->target.state)->index, 1);
  // The branch that recurses can begin only as group 1 itself does, so it adds nothing to the a of
  // the first branch.
  EXPECT_EQ(map_members(p.data.start_map, 3), "a");
}

TEST(ProgramRecursion, NamedConditionWithoutGroupFails) {
  hand_program p;
  hand_builder b(p.data);
  b.group(state_kind::group_start, 0);
  const std::ptrdiff_t condition =
      b.state(state_kind::condition_test, sizeof(re::condition_test_state));
  // No group answers to this condition, and the message speaks of a marked sub-expression, unlike
  // the one for a missing recursion target.
  b.as<re::condition_test_state>(condition)->index = -0x40000001 - 1;
  b.recurse(0);
  EXPECT_EQ(finishing_error("(?(<n>)(?R))", b),
            "Encountered a forward reference to a marked sub-expression that does not exist.");
}

TEST(ProgramRecursion, NoExceptionsKeepsTheStatus) {
  hand_program p(rc::no_exceptions);
  hand_builder b(p.data);
  b.group(state_kind::group_start, 0);
  b.recurse(3);
  // With no_exceptions finish() returns normally, so the caller has to look at the status; the
  // states are gone, as the null first state shows.
  b.finish("(?3)", 1);
  EXPECT_EQ(p.data.status, rc::bad_pattern);
  EXPECT_EQ(p.data.first_state(), nullptr);
}

// A state inserted, or a link pointing, outside the program refuses the
// pattern instead of touching memory outside it.
std::string internal_error(const std::function<void()>& build) {
  // The failing step is passed as a callable because the refusal can come from an insertion as
  // well as from finishing. The code is unknown_error, while the four late errors use bad_pattern.
  try {
    build();
  } catch (const vorlix::regex_error& error) {
    EXPECT_EQ(error.code(), rc::unknown_error);
    return error.what();
  }
  return "(built)";
}

#ifdef NDEBUG
// This test exists only in builds with NDEBUG, in which assert() is disabled and the refusal has
// to arrive as an error.
TEST(ProgramBounds, OutOfBoundsInsertAndLinksAreRefused) {
  const std::string message =
      "Internal logic failed while compiling the expression, probably you added a repeat to "
      "something non-repeatable!";
  {
    hand_program p;
    hand_builder b(p.data);
    b.group(state_kind::group_start, 0);
    EXPECT_EQ(internal_error([&] { b.insert(-8, state_kind::jump, sizeof(re::jump_state)); }),
              message);
    EXPECT_EQ(p.data.status, rc::unknown_error);
    // The same builder is used again after the first refusal, and an insertion beyond the end has
    // to be refused in the same way as one before the start.
    EXPECT_EQ(internal_error([&] { b.insert(b.end() + 8, state_kind::jump, sizeof(re::jump_state)); }),
              message);
  }
  // The distances lead before the program, far beyond its end, and three bytes into the jump
  // itself, where no state begins.
  for (const std::ptrdiff_t wrong : {std::ptrdiff_t(-64), std::ptrdiff_t(4096), std::ptrdiff_t(3)}) {
    hand_program p;
    hand_builder b(p.data);
    b.group(state_kind::group_start, 0);
    const std::ptrdiff_t jump = b.state(state_kind::jump, sizeof(re::jump_state));
    b.link(jump, jump + wrong);
    EXPECT_EQ(internal_error([&] { b.finish("x", 1); }), message) << wrong;
    EXPECT_EQ(p.data.first_state(), nullptr);
  }
  {
    hand_program p(rc::no_exceptions);
    hand_builder b(p.data);
    b.group(state_kind::group_start, 0);
    // Nothing is thrown here, so the refused insertion shows only in the status.
    b.insert(-8, state_kind::jump, sizeof(re::jump_state));
    EXPECT_EQ(p.data.status, rc::unknown_error);
  }
}
#endif

}  // namespace
