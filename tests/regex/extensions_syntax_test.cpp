// The extended syntax at compile time: the programs the "(?" forms, verbs,
// \g \k \K \R and the POSIX basic syntax produce, the group-name hash and
// table, and every error with its code, position and message.
#include "program_dump.hpp"

#include "regex/parser.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace rc = vorlix::regex_constants;
namespace re = vorlix::re_detail_500;
using regex_test::compile;
using regex_test::dump;
using vorlix::regex_error;
using vorlix::regex_object;

// The first state of that kind (the program must hold one).
const re::program_state* first_of(const re::basic_regex_implementation& program,
                                  re::state_kind kind) {
  // Follows next links only and leaves other links, such as a recursion's target, alone. The state
  // returned belongs to the program, which must outlive it.
  const re::program_state* state = program.first_state();
  while (state->kind != kind) state = state->next.state;
  return state;
}

std::uint32_t hash_of(const std::string& name) {
  return re::name_hash(name.data(), name.data() + name.size());
}

// The hashes here lie between 0x40000000 and 0x7FFFFFFF. Cast to a signed 32-bit index they stay
// positive and far above small group numbers, so the one index of a back reference or condition
// can carry either a number or a name.
TEST(NameHash, ValuesAndRange) {
  EXPECT_EQ(hash_of(""), 0x40000000u);
  EXPECT_EQ(hash_of("name"), 0x49C64CF0u);
  EXPECT_EQ(hash_of("a"), 0x5E377A1Bu);
  // Characters above 127 count as unsigned.
  EXPECT_EQ(hash_of("\xE9t\xE9"), 0x7BE840D5u);
}

TEST(NamedGroups, SortedByHashAndLookedUpByName) {
  // "a" hashes above "name"; equal names keep their order.
  const auto program = compile("(?<a>x)(?'name'y)(?<a>z)\\k<a>\\k'name'\\k{a}");
  // The groups are numbered 1, 2 and 3 in the pattern, but the hash of "name", 0x49C64CF0, is
  // below that of "a", 0x5E377A1B, so the table holds them in the order 2, 1, 3.
  const auto& entries = program->named_groups->entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].index, 2);
  EXPECT_EQ(entries[0].hash, hash_of("name"));
  EXPECT_EQ(entries[1].index, 1);
  EXPECT_EQ(entries[2].index, 3);
  // Two groups are called "a"; the lookup gives the first of the equal entries, group 1. An
  // unknown name gives -1.
  EXPECT_EQ(program->named_groups->find(hash_of("a")), 1);
  EXPECT_EQ(program->named_groups->find(hash_of("b")), -1);
  EXPECT_EQ(program->mark_count, 4u);
  // A named back reference keeps the hash as its index, not the group number, and the dump prints
  // it signed: 1580694043 for "a". The spellings \k<a> and \k{a} give the same state.
  EXPECT_EQ(dump(*program),
            "group_start(0) group_start(1) literal\"x\" group_end(1) group_start(2) literal\"y\" "
            "group_end(2) group_start(3) literal\"z\" group_end(3) backreference(" +
                std::to_string(static_cast<std::int32_t>(hash_of("a"))) + ") backreference(" +
                std::to_string(static_cast<std::int32_t>(hash_of("name"))) + ") backreference(" +
                std::to_string(static_cast<std::int32_t>(hash_of("a"))) + ") match_found");
}

// One pattern and the dump of its program; nothing is matched. The name ends up in the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct shape_row {
  const char* name;
  const char* pattern;
  vorlix::syntax_flags flags;
  const char* program;
};

// How to read the indexes: above 0 they are capturing groups, and 0 is a group without capture or
// the opening of a Perl-syntax program, which the POSIX basic rows lack. Below 0, -1 is a positive
// assertion, -2 a negative one, -3 an atomic group, -4 a conditional and -5 the \K mark. In
// (a)(?(1)b) the jump is followed directly by group_end(-4): that is the empty second branch.
const shape_row shape_rows[] = {
    {"comment_emits_nothing", "a(?#note)b", 0, "group_start(0) literal\"ab\" match_found"},
    {"comment_to_the_end", "a(?#note", 0, "group_start(0) literal\"a\" match_found"},
    {"lookahead", "(?=a)b", 0,
     "group_start(0) group_start(-1) jump literal\"a\" group_end(-1) literal\"b\" match_found"},
    {"negative_lookahead_empty", "(?!)", 0,
     "group_start(0) group_start(-2) jump group_end(-2) match_found"},
    {"lookbehind_steps_back", "(?<!ab)c", 0,
     "group_start(0) group_start(-2) jump step_back literal\"ab\" group_end(-2) literal\"c\" "
     "match_found"},
    {"atomic", "(?>a)", 0, "group_start(0) group_start(-3) jump literal\"a\" group_end(-3) match_found"},
    {"branch_reset_numbers_alternatives_alike", "(?|(a)|(b)(c))(d)", 0,
     "group_start(0) group_start(0) alternative group_start(1) literal\"a\" group_end(1) jump "
     "group_start(1) literal\"b\" group_end(1) group_start(2) literal\"c\" group_end(2) "
     "group_end(0) group_start(3) literal\"d\" group_end(3) match_found"},
    {"option_group_scoped_to_enclosing_group", "(a(?i)b)c", 0,
     "group_start(0) group_start(1) literal\"a\" case_switch literal\"b\" case_switch "
     "group_end(1) literal\"c\" match_found"},
    {"option_group_with_body", "(?i:a)b", 0,
     "group_start(0) group_start(0) case_switch literal\"a\" case_switch group_end(0) "
     "literal\"b\" match_found"},
    {"option_group_without_case_change", "(?s:.)(?x) a", 0,
     "group_start(0) group_start(0) any_char group_end(0) literal\"a\" match_found"},
    {"recursion_wrapper", "(a)(?1)", 0,
     "group_start(0) group_start(1) literal\"a\" group_end(1) group_start(0) recurse_into_group "
     "case_switch group_end(0) match_found"},
    {"conditional_gets_an_empty_second_branch", "(a)(?(1)b)", 0,
     "group_start(0) group_start(1) literal\"a\" group_end(1) group_start(-4) alternative "
     "condition_test literal\"b\" jump group_end(-4) match_found"},
    {"conditional_on_assertion", "(?(?=a)a|b)", 0,
     "group_start(0) group_start(-4) alternative group_start(-1) jump literal\"a\" "
     "group_end(-1) literal\"a\" jump literal\"b\" group_end(-4) match_found"},
    {"verbs", "(*ACCEPT)(*F)(*FAIL)(*COMMIT)(*PRUNE)(*SKIP)(*THEN)", 0,
     "group_start(0) accept_verb fail_verb fail_verb commit_verb commit_verb commit_verb "
     "then_verb match_found"},
    {"reset_start", "a\\Kb", 0, "group_start(0) literal\"a\" group_start(-5) literal\"b\" match_found"},
    {"line_ending_is_an_atomic_group", "\\R", rc::free_spacing | rc::no_escape_in_sets,
     "group_start(0) group_start(-3) jump alternative literal\"\r\" char_repeat{0,1} literal\"\n\" "
     "jump jump byte_set group_end(-3) match_found"},
    {"relative_back_reference", "(a)(b)\\g{-1}\\g2\\k1", 0,
     "group_start(0) group_start(1) literal\"a\" group_end(1) group_start(2) literal\"b\" "
     "group_end(2) backreference(2) backreference(2) backreference(1) match_found"},
    {"no_extensions_reads_g_as_a_letter", "\\g\\k", rc::no_extensions,
     "group_start(0) literal\"gk\" match_found"},
    {"posix_group_and_back_reference", "\\(a\\)\\1", rc::syntax_posix_basic,
     "group_start(1) literal\"a\" group_end(1) backreference(1) match_found"},
    {"posix_plus_and_parens_are_literal", "(a+)", rc::syntax_posix_basic,
     "literal\"(a+)\" match_found"},
    {"posix_star_first_is_literal", "*a\\(*\\)", rc::syntax_posix_basic,
     "literal\"*a\" group_start(1) literal\"*\" group_end(1) match_found"},
    {"posix_star_after_caret_is_literal", "^*", rc::syntax_posix_basic,
     "line_start literal\"*\" match_found"},
    {"posix_escaped_plus_question", "a\\+b\\?", rc::syntax_posix_basic | rc::escaped_plus_question,
     "char_repeat{1,inf,leading} literal\"a\" jump char_repeat{0,1} literal\"b\" jump match_found"},
    {"posix_escaped_bar", "a\\|b", rc::syntax_posix_basic | rc::escaped_bar,
     "alternative literal\"a\" jump literal\"b\" match_found"},
    {"posix_brace_bounds_literal", "a\\{2\\}", rc::syntax_posix_basic | rc::no_brace_bounds,
     "literal\"a{2}\" match_found"},
    {"emacs_repeats_and_extensions", "a+b?(?:c)", rc::syntax_posix_basic | rc::emacs_extensions,
     "char_repeat{1,inf,leading} literal\"a\" jump char_repeat{0,1} literal\"b\" jump "
     "group_start(0) "
     "literal\"c\" group_end(0) match_found"},
    {"emacs_anchors", "\\`\\b\\B\\<\\>\\'", rc::syntax_posix_basic | rc::emacs_extensions,
     "text_start word_boundary_test inside_word word_start word_end text_end match_found"},
    {"emacs_classes", "\\w\\W\\ss\\S_", rc::syntax_posix_basic | rc::emacs_extensions,
     "byte_set byte_set byte_set byte_set match_found"},
};

class ExtensionShapes : public ::testing::TestWithParam<shape_row> {};

TEST_P(ExtensionShapes, Program) {
  const shape_row& row = GetParam();
  EXPECT_EQ(dump(*compile(row.pattern, row.flags)), row.program);
}

INSTANTIATE_TEST_SUITE_P(Table, ExtensionShapes, ::testing::ValuesIn(shape_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtensionPrograms, CountsAndFlags) {
  // mark_count includes the whole match. The alternatives of a branch reset share numbers, so both
  // groups here are group 1 and the count is 2.
  EXPECT_EQ(compile("(?|(a)|(b))")->mark_count, 2u);
  // Numbering goes on after the alternative with the most groups: a and b use 1 and 2, c reuses 1,
  // and d becomes 3, which makes 4 with the whole match.
  EXPECT_EQ(compile("(?|(a)(b)|(c))(d)")->mark_count, 4u);
  EXPECT_EQ(compile("(?<n>a)", rc::no_subexpressions)->mark_count, 1u);
  EXPECT_FALSE(compile("(*FAIL)(*ACCEPT)")->forbid_quick_accept);
  for (const char* verb : {"(*COMMIT)", "(*PRUNE)", "(*SKIP)", "(*THEN)"})
    EXPECT_TRUE(compile(verb)->forbid_quick_accept) << verb;
  EXPECT_TRUE(compile("(a)(?1)")->has_recursion);
  // The lookbehind's width is the body's.
  const auto behind = compile("(?<=ab|cd)");
  // Three links lead past group_start(0), group_start(-1) and jump to step_back.
  const re::program_state* state = behind->first_state()->next.state->next.state->next.state;
  ASSERT_EQ(state->kind, re::state_kind::step_back);
  EXPECT_EQ(static_cast<const re::step_back_state*>(state)->width, 2);
  // A recursion in it adds the called group's width.
  const auto called = compile("(ab|cd)(?<=x(?1))");
  // One for the x and two for group 1, whose alternatives are equally wide.
  EXPECT_EQ(static_cast<const re::step_back_state*>(first_of(*called, re::state_kind::step_back))
                ->width,
            3);
  // POSIX basic ignores the Perl dot options: its dot follows the match flags.
  const auto dot = compile(".", rc::syntax_posix_basic | rc::emacs_extensions);
  // The dot is the first state, since a POSIX basic program has no group_start(0) in front.
  EXPECT_EQ(static_cast<const re::any_char_state*>(dot->first_state())->newline_mode, 1);
}

TEST(ExtensionPrograms, ConditionValues) {
  const auto condition_of = [](const std::string& pattern) {
    const auto program = compile(pattern);
    return static_cast<const re::condition_test_state*>(
               first_of(*program, re::state_kind::condition_test))
        ->index;
  };
  // One integer holds these kinds of condition: a group number as it is, a name as its hash, 9999
  // for DEFINE, 0 for a plain R, and -n - 1 for a recursion into group n, so R1 gives -2.
  EXPECT_EQ(condition_of("(a)(?(1)b)"), 1);
  EXPECT_EQ(condition_of("(?<n>a)(?(<n>)b)"), static_cast<std::int32_t>(hash_of("n")));
  EXPECT_EQ(condition_of("(?'n'a)(?('n')b)"), static_cast<std::int32_t>(hash_of("n")));
  EXPECT_EQ(condition_of("(?(DEFINE)a)"), 9999);
  EXPECT_EQ(condition_of("(?(R)a)"), 0);
  EXPECT_EQ(condition_of("(a)(?(R1)a)"), -2);
  // The cast to 64 bits comes before the minus: negating the unsigned 32-bit hash would wrap round
  // to a large positive value.
  EXPECT_EQ(condition_of("(?<n>a(?(R&n)b))"), -static_cast<std::int64_t>(hash_of("n")) - 1);
}

TEST(ExtensionPrograms, RecursionTargets) {
  const auto target_of = [](const std::string& pattern) {
    const auto program = compile(pattern);
    const auto* recurse = static_cast<const re::recurse_state*>(
        first_of(*program, re::state_kind::recurse_into_group));
    // A call links to the start state of the group it enters, so the group number is read from
    // that state. Index 0 is the opening of the whole pattern.
    return static_cast<const re::group_state*>(recurse->target.state)->index;
  };
  EXPECT_EQ(target_of("a(?R)?"), 0);
  EXPECT_EQ(target_of("a(?0)?"), 0);
  EXPECT_EQ(target_of("(a)(b(?1))"), 1);
  // Relative numbers count from the groups opened so far: after one group, +1 is 2. In the next
  // check, after two groups, -1 would be 2 and -2 is 1.
  EXPECT_EQ(target_of("(a)(?+1)(b)"), 2);
  EXPECT_EQ(target_of("(a)(b)(?-2)"), 1);
  EXPECT_EQ(target_of("(a)(?<x>b)(?&x)"), 2);
  EXPECT_EQ(target_of("(a)(?<x>b)(?P>x)"), 2);
}

TEST(ExtensionPrograms, NullableGroupCalledTwiceIsNoInfiniteRecursion) {
  // Regression: a group entered on one branch of a start-map walk counted as
  // entered on every later branch.
  EXPECT_NO_THROW(compile("(?<B>)(?&B)(?&B)"));
  // Group t calls s, and s is called again later: the second entry comes after the first was left,
  // so no call is nested in itself.
  EXPECT_NO_THROW(compile("(?(DEFINE)(?<s>x?)(?<t>(?&s)y))(?&t)(?&s)"));
  // Group 1 calls itself before it has consumed anything, which is the infinite recursion that
  // compiling refuses.
  EXPECT_THROW(compile("((?1))"), regex_error);
}

// ---- errors (the table of codes, positions and messages is with the core ones) ----

TEST(ExtensionErrors, FragmentPointsAtTheParen) {
  try {
    regex_object compiled("abc(?(1)a|b|c)");
    FAIL();
  } catch (const regex_error& error) {
    // The conditional opens at offset 3 and the mark stands at offset 5, where the condition
    // begins, not at the second bar, which is what adds the third branch.
    EXPECT_STREQ(error.what(),
                 "More than one alternation operator | was encountered inside a conditional "
                 "expression.  The error occurred while parsing the regular expression: "
                 "'abc(?>>>HERE>>>(1)a|b|c)'.");
  }
}

TEST(ExtensionErrors, FinishingErrorsOfRecursion) {
  for (const char* pattern : {"(?1)", "(?&none)", "(a)(?+1)"}) {
    // The patterns call a number, a name and a relative number that have no group. A call may come
    // before its group, as in (a)(?+1)(b), so these can be refused only once the whole pattern has
    // been read, and the message carries no fragment.
    try {
      regex_object compiled(pattern);
      FAIL() << pattern;
    } catch (const regex_error& error) {
      EXPECT_EQ(error.code(), rc::bad_pattern);
      EXPECT_STREQ(error.what(),
                   "Encountered a forward reference to a recursive sub-expression that does not "
                   "exist.");
    }
  }
  try {
    regex_object compiled("(a)(?1)(?(R&none)b)");
    FAIL();
  } catch (const regex_error& error) {
    EXPECT_STREQ(error.what(),
                 "Encountered a forward reference to a marked sub-expression that does not "
                 "exist.");
  }
  // A recursion in a lookbehind adds the called group's width, which must be fixed.
  for (const char* pattern : {"(a+)(?<=b(?1))", "(a(?1)?)(?<=(?1))", "a(?<=(?R))"}) {
    // In turn: a group of variable width, a group whose width depends on an optional call of
    // itself, and a whole pattern that contains the very lookbehind asking for its width.
    try {
      regex_object compiled(pattern);
      FAIL() << pattern;
    } catch (const regex_error& error) {
      EXPECT_EQ(error.code(), rc::bad_pattern);
      EXPECT_STREQ(error.what(), "Invalid lookbehind assertion encountered in the regular expression.");
    }
  }
}

TEST(ExtensionErrors, LineEndingCountsTwoNestingLevels) {
  // 397 groups leave room for \R's atomic group; 398 do not.
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "\\R" +
           std::string(static_cast<std::size_t>(depth), ')');
  };
  // With the two levels of \R, 397 groups make 399 and 398 make 400, which is refused.
  EXPECT_NO_THROW(regex_object(nested(397)));
  try {
    regex_object compiled(nested(398));
    FAIL();
  } catch (const regex_error& error) {
    EXPECT_EQ(error.code(), rc::too_complex);
    // The position is the offset of \R, right after the 398 opening parentheses.
    EXPECT_EQ(error.position(), 398);
  }
}

TEST(ExtensionErrors, NoExceptionsKeepsTheFirstCode) {
  // With no_exceptions the constructor returns even for a bad pattern, and the code is read from
  // status(). The third branch of the conditional is the first error.
  const regex_object compiled("(?(1)a|b|c)(?=)", rc::no_exceptions);
  EXPECT_EQ(compiled.status(), rc::bad_pattern);
}

}  // namespace
