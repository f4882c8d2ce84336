// Well-formed patterns and the programs they compile into: the DOT tokenizer's
// patterns, the shape of groups, alternatives and repeats, set members, escapes,
// quoting, the literal syntax and the options that change what is emitted.
#include "program_dump.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include "graphviz/dot_patterns.hpp"

#include <string>

namespace {

namespace rc = vorlix::regex_constants;
namespace re = vorlix::re_detail_500;
using regex_test::compile;
using regex_test::dump;

// Most tests here compile a pattern and compare the one-line text from dump() with an expected
// string; the rest read fields of the implementation or run the matcher on a set. Tables of rows
// drive the larger tests, and each row streams its pattern so that a failure names it. The DOT
// tests take their patterns from graphviz/dot_patterns.hpp, so the indexes and expected programs
// below have to change together with that array. No test passes state to another.
const char* const* const dot_patterns = vorlix::read_graphviz_detail::dot_patterns::all;

TEST(ParserDotPatterns, CompileWithFlagsZeroAndScanFromTextStart) {
  // The whole match counts as a mark, so a pattern without capturing groups has 1 and a pattern
  // with one such group has 2.
  const unsigned marks[] = {1, 2, 2, 2, 2, 3, 1};
  for (std::size_t i = 0; i < 7; ++i) {
    const auto program = compile(dot_patterns[i]);
    EXPECT_EQ(program->status, 0) << dot_patterns[i];
    EXPECT_EQ(program->restart_kind, re::scan_kind::scan_text_start) << dot_patterns[i];
    EXPECT_EQ(program->mark_count, marks[i]) << dot_patterns[i];
    // Building a string from the bare pointer relies on the NUL stored after the expression; the
    // recorded length leaves that NUL out.
    EXPECT_EQ(std::string(program->expression), dot_patterns[i]);
    EXPECT_EQ(program->expression_length, std::string(dot_patterns[i]).size());
  }
}

TEST(ParserDotPatterns, ProgramsHaveTheExpectedStates) {
  // A repeat state stands before its body, and a jump after the body leads back to it. The first
  // group_start(0) opens the program and has no group_end, whereas the later group_start(0) and
  // group_end(0) enclose a group without capture.
  EXPECT_EQ(dump(*compile(dot_patterns[1])),
            "group_start(0) text_start group_start(1) byte_set group_start(0) "
            "byte_set_repeat{0,inf} byte_set jump group_end(0) group_end(1) match_found");
  EXPECT_EQ(dump(*compile(dot_patterns[6])),
            "group_start(0) text_start literal\"<![CDATA[\" any_char_repeat{0,inf,lazy} any_char "
            "jump literal\"]]>\" match_found");
  // The alternative is followed directly by its first branch, one byte_set; the jump ends that
  // branch, and the two byte_sets after it are the second branch.
  EXPECT_EQ(dump(*compile(dot_patterns[2])),
            "group_start(0) text_start group_start(1) alternative byte_set jump byte_set byte_set "
            "group_end(1) match_found");
}

// The members of the first byte set of a pattern.
std::string first_set(const std::string& pattern, vorlix::syntax_flags flags = 0) {
  // The states live inside the implementation, so this shared pointer must stay in scope for the
  // whole walk.
  const auto program = compile(pattern, flags);
  for (const re::program_state* s = program->first_state(); s; s = s->next.state) {
    if (s->kind == re::state_kind::byte_set)
      return regex_test::map_members(static_cast<const re::byte_set_state*>(s)->map, 1);
  }
  // A marker text rather than an empty string, so a missing set cannot be mistaken for a set
  // without members.
  return "(no byte set)";
}

// The expected members stand in ascending byte order because map_members scans codes 0 to 255,
// whatever order the pattern uses: [\x41-\x43\t] gives the tab before ABC.
TEST(ParserSets, MembersOfEachForm) {
  struct row {
    const char* pattern;
    std::string members;
  };
  // A hyphen at either end of a set is a plain member, and so is a ] in first place, which may
  // even open a range: []-a] runs from 0x5D to 0x61 and yields five characters. Inside a set \b is
  // the backspace character, whereas outside it becomes a word_boundary_test.
  const row rows[] = {
      {"[][{};=,:+()@]", "()+,:;=@[]{}"},
      {"[-]", "-"},
      {"[>-]", "->"},
      {"[a-]", "-a"},
      {"[]-a]", "]^_`a"},
      {"[\\\\]", "\\"},
      {"[\\n]", "\n"},
      {"[\\x41-\\x43\\t]", "\tABC"},
      {"[[:digit:]x]", "0123456789x"},
      {"[\\d\\s]", "\t\n\v\f\r 0123456789"},
      {"[[.hyphen.]a]", "-a"},
      {"[[=a=]]", "Aa"},
      {"[\\w]", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"},
      {"[[{]", "[{"},
      {"[\\q]", "q"},
      {"[\\b]", "\b"},
  };
  for (const row& r : rows) EXPECT_EQ(first_set(r.pattern), r.members) << r.pattern;
  // A negated set holds everything but its members, newline included: 256 - 1 = 255.
  EXPECT_EQ(first_set("[^a]").size(), 255u);
  EXPECT_EQ(first_set("[[:^alpha:]]").size(), 256u - 52u);
  // With ignore_case the set itself holds lower case letters only, unlike the start map of a
  // program, which lists both cases.
  EXPECT_EQ(first_set("[A-Z]", rc::ignore_case), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(first_set("[\\x80-\\xff]").size(), 128u);
  // Plain char may be signed, so the byte is made unsigned before it is compared with 0x80.
  EXPECT_EQ(static_cast<unsigned char>(first_set("[\\x80-\\xff]")[0]), 0x80u);
}

TEST(ParserSets, WordStartAndEndForms) {
  // These two forms look like sets but emit no set state; they become the assertions word_start
  // and word_end.
  EXPECT_EQ(dump(*compile("[[:<:]]a[[:>:]]")),
            "group_start(0) word_start literal\"a\" word_end match_found");
}

TEST(ParserSets, DigraphMakesAWideSet) {
  // An element of two characters cannot be an entry in a map of single bytes, so the whole set, x
  // included, becomes a wide_set.
  const auto program = compile("[[.ch.]x]");
  const re::program_state* set = program->first_state()->next.state;
  ASSERT_EQ(set->kind, re::state_kind::wide_set);
  const auto* wide = static_cast<const re::wide_set_state*>(set);
  // The two singles are "ch" and "x". Since one of them takes two characters, the set is not
  // marked as single_character.
  EXPECT_EQ(wide->singles, 2u);
  EXPECT_FALSE(wide->single_character);
  const vorlix::regex_traits_wrapper& traits = *program->traits;
  const std::string text = "chx";
  // match_wide_set returns the end of the element it matched. In "chx" the element "ch" at offset
  // 0 ends at 2, and "x" at offset 2 ends at 3.
  EXPECT_EQ(re::match_wide_set(*wide, text.data(), text.data() + 3, traits, false, false),
            text.data() + 2);
  EXPECT_EQ(re::match_wide_set(*wide, text.data() + 2, text.data() + 3, traits, false, false),
            text.data() + 3);
  // The "h" at offset 1 begins no element, and a failed match is reported by returning the start
  // pointer unchanged.
  EXPECT_EQ(re::match_wide_set(*wide, text.data() + 1, text.data() + 3, traits, false, false),
            text.data() + 1);
}

// The strings fix the exact order and splitting of states, so a change in how literals are joined
// or repeats are placed shows up here even if matching stays the same.
TEST(ParserShapes, GroupsRepeatsAndAlternatives) {
  struct row {
    const char* pattern;
    vorlix::syntax_flags flags;
    const char* program;
  };
  // A repeat binds to the last character alone, so abc* splits its literal into "ab" and "c", and
  // the + after \Qa.b*\E repeats only the quoted star. Braces that form no valid bound stay
  // literal text, as in a{,3}. A back-reference takes one digit, so \12 is group 1 followed by
  // "2". In \0103 the octal digits 103 give 64 + 3 = 67, the letter C. The possessive a*+ puts its
  // repeat inside a group with index -3.
  const row rows[] = {
      {"", 0, "group_start(0) match_found"},
      {"abc*", 0, "group_start(0) literal\"ab\" char_repeat{0,inf} literal\"c\" jump match_found"},
      {"a{2,3}", 0, "group_start(0) char_repeat{2,3,leading} literal\"a\" jump match_found"},
      {"a{2}", 0, "group_start(0) char_repeat{2,2,leading} literal\"a\" jump match_found"},
      {"a{2,}?", 0,
       "group_start(0) char_repeat{2,inf,lazy,leading} literal\"a\" jump match_found"},
      {"a{,3}", 0, "group_start(0) literal\"a{,3}\" match_found"},
      {"a{", 0, "group_start(0) literal\"a{\" match_found"},
      {"a{2,x}", 0, "group_start(0) literal\"a{2,x}\" match_found"},
      {"x}", 0, "group_start(0) literal\"x}\" match_found"},
      {"(?:ab)*", 0,
       "group_start(0) repeat{0,inf} group_start(0) literal\"ab\" group_end(0) jump match_found"},
      {"(a)+", 0,
       "group_start(0) repeat{1,inf} group_start(1) literal\"a\" group_end(1) jump match_found"},
      {"a*+", 0,
       "group_start(0) group_start(-3) jump char_repeat{0,inf,leading} literal\"a\" jump "
       "group_end(-3) match_found"},
      {"a|b|", 0,
       "group_start(0) alternative literal\"a\" jump alternative literal\"b\" jump match_found"},
      {"(a|b)c", 0,
       "group_start(0) group_start(1) alternative literal\"a\" jump literal\"b\" group_end(1) "
       "literal\"c\" match_found"},
      {"^a$", rc::anchors_at_text_only, "group_start(0) text_start literal\"a\" text_end match_found"},
      {"^a$", 0, "group_start(0) line_start literal\"a\" line_end match_found"},
      {"\\1(a)", 0,
       "group_start(0) backreference(1) group_start(1) literal\"a\" group_end(1) match_found"},
      {"\\12(a)", 0, "group_start(0) backreference(1) literal\"2\" group_start(1) literal\"a\" "
                  "group_end(1) match_found"},
      {"(a)", rc::no_subexpressions, "group_start(0) group_start(0) literal\"a\" group_end(0) "
                                     "match_found"},
      {"\\b\\B\\<\\>\\A\\z\\Z\\G\\X", 0,
       "group_start(0) word_boundary_test inside_word word_start word_end text_start text_end "
       "text_end_lenient continue_point grapheme_cluster match_found"},
      {"a b # note\nc", rc::free_spacing, "group_start(0) literal\"abc\" match_found"},
      {"a b", rc::free_spacing | rc::no_extensions, "group_start(0) literal\"a b\" match_found"},
      {"a\nb", rc::newline_alternation,
       "group_start(0) alternative literal\"a\" jump literal\"b\" match_found"},
      {"AbC", rc::ignore_case, "group_start(0) literal\"abc\" match_found"},
      {"a(b", rc::syntax_literal, "literal\"a(b\" match_found"},
      {"\\Qa.b*\\E+", 0,
       "group_start(0) literal\"a.b\" char_repeat{1,inf} literal\"*\" jump match_found"},
      {"\\Qa\\b", 0, "group_start(0) literal\"a\\b\" match_found"},
      {"\\x41\\x{42}\\0103\\N{space}\\e\\cA", 0,
       "group_start(0) literal\"ABC \x1b\x01\" match_found"},
  };
  for (const row& r : rows) EXPECT_EQ(dump(*compile(r.pattern, r.flags)), r.program) << r.pattern;
}

TEST(ParserShapes, AnyCharacterNewlineModes) {
  const auto mode = [](vorlix::syntax_flags flags) {
    const auto program = compile(".", flags);
    // The any_char state follows the opening group_start(0), hence the single step along next.
    return static_cast<int>(
        static_cast<const re::any_char_state*>(program->first_state()->next.state)->newline_mode);
  };
  EXPECT_EQ(mode(0), 1);
  EXPECT_EQ(mode(rc::dot_matches_newline), 2);
  EXPECT_EQ(mode(rc::dot_excludes_newline), 0);
  // When both flags are given, excluding the newline wins over matching it.
  EXPECT_EQ(mode(rc::dot_excludes_newline | rc::dot_matches_newline), 0);
}

TEST(ParserShapes, EmptyPerlPatternCompiles) {
  const vorlix::regex_object empty(std::string(""));
  EXPECT_EQ(empty.status(), 0);
  // The single mark is the whole match. A can_be_null of 3 is also what the start map tests expect
  // of a* and other patterns that can match without taking a character.
  EXPECT_EQ(empty.mark_count(), 1u);
  EXPECT_EQ(empty.implementation()->can_be_null, 3u);
}

TEST(ParserGroupPositions, RecordedWhenAsked) {
  const auto program = compile("(a(b))c(d)", rc::record_group_positions);
  ASSERT_EQ(program->group_positions.size(), 3u);
  // Each pair holds the offsets of the opening and the closing parenthesis, stored by group
  // number. The inner group closes first, at 4, yet comes second because its parenthesis opens at
  // 2, after the outer one at 0.
  EXPECT_EQ(program->group_positions[0], std::make_pair(std::ptrdiff_t(0), std::ptrdiff_t(5)));
  EXPECT_EQ(program->group_positions[1], std::make_pair(std::ptrdiff_t(2), std::ptrdiff_t(4)));
  EXPECT_EQ(program->group_positions[2], std::make_pair(std::ptrdiff_t(7), std::ptrdiff_t(9)));
  EXPECT_TRUE(compile("(a)")->group_positions.empty());
}

TEST(ParserFlags, CallerFlagsAreKept) {
  const auto flags = rc::ignore_case | rc::free_spacing;
  // The comparison is exact, so the compiler may not add bits of its own to the stored flags.
  EXPECT_EQ(compile("a", flags)->flags, flags);
}

}  // namespace
