// Malformed patterns: the code, the position and the message of every error
// the core and the extended syntax raise, the composed fragment, the nesting
// limit and the behaviour with no_exceptions.
#include "program_dump.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace rc = vorlix::regex_constants;
using vorlix::regex_error;
using vorlix::regex_object;

// One malformed pattern with everything its error must report. Rows are filled by position and
// every field is given.
struct error_row {
  // Becomes the last part of the test name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  std::string pattern;
  // Syntax flags for the compile; 0 stands for the default syntax, in which most rows are written.
  vorlix::syntax_flags flags;
  rc::regex_error_code code;
  // Zero-based offset into the pattern after C++ has read the literal, so "\\" counts as one
  // character: "ab\\" has three, and its error at 3 is at the end.
  std::int64_t position;
  // Compared by content as a std::string, so rows may share one of the constants below or spell
  // the text out.
  const char* message;  // the text before the quoted fragment
};

// Shared by the rows whose "[:" or "[=" inside a set is not closed. A set cut off right after "["
// has a similar text that begins with "Character set", so the two are not interchangeable.
const char* const unterminated_class =
    "Character class declaration starting with [ terminated prematurely - either no ] was found "
    "or the set had no content.";

// The extended syntax reports much under this one text, from unknown letters and unclosed names to
// unknown verbs, so in those rows the position carries much of the check.
const char* const bad_extension = "Invalid or unterminated Perl (?...) sequence.";
// Used for the relative forms: a zero distance, a missing ")" and a distance that reaches before
// the first group, as in "(a)(?-2)".
const char* const bad_recursion = "An invalid or unterminated recursive sub-expression.";
// Used where the group is given by its number, "(?2x)", as opposed to a relative distance.
const char* const bad_recursion_group =
    "The recursive sub-expression refers to an invalid marking group, or is unterminated.";
// Raised when the pattern ends inside an open group, so the position equals the pattern's length:
// "(a" gives 2 and "(?im" gives 4.
const char* const unmatched_paren = "Unmatched marking parenthesis ( or \\(.";
// Used for a zero, a relative number before the first group, and a name not defined so far. A
// plain number above the group count, "(a)\g{2}", gets a different text and the offset of the
// pattern's end.
const char* const bad_backreference =
    "Invalid back reference: specified capturing group does not exist.";
// Also expected for an unclosed "\k<n", since both spellings report the same text.
const char* const incomplete_g = "Incomplete \\g escape found.";

// Positions follow the kind of error, so count them for a new row. In "a**" the second star is at
// 2 and the error at 3, just past it; after a possessive repeat, as in "a*+*", the error is at the
// refused operator itself, also 3. Comments in between are counted: in "a++#c\n+" the last plus is
// at 6. "[z-a]" is reported after its "]" at 5, while an unknown escape such as "\N{foo}" is
// reported at its backslash.
const error_row error_rows[] = {
    {"star_first", "*a", 0, rc::bad_repeat, 0,
     "The repeat operator \"*\" cannot start a regular expression."},
    {"plus_first", "+", 0, rc::bad_repeat, 0,
     "The repeat operator \"+\" cannot start a regular expression."},
    {"question_first", "?a", 0, rc::bad_repeat, 0,
     "The repeat operator \"?\" cannot start a regular expression."},
    {"two_stars", "a**", 0, rc::bad_repeat, 3,
     "Invalid preceding regular expression prior to repetition operator."},
    {"repeat_of_anchor", "^*", 0, rc::bad_repeat, 2,
     "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_then_repeat", "a*+*", 0, rc::bad_repeat, 3,
     "Invalid preceding regular expression prior to repetition operator."},
    // A comment between a possessive repeat and another repeat compiles to
    // nothing, so the second repeat is refused as if written right after.
    {"possessive_line_comment_plus", "a++#c\n+", rc::free_spacing, rc::bad_repeat, 6,
     "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_line_comment_star", "a*+#c\n*", rc::free_spacing, rc::bad_repeat, 6,
     "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_line_comment_question", "a?+#c\n?", rc::free_spacing | rc::ignore_case,
     rc::bad_repeat, 6, "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_bound_line_comment", "a{2}+#c\n+", rc::free_spacing, rc::bad_repeat, 8,
     "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_form_feed_comment", "a++#c\f+", rc::free_spacing, rc::bad_repeat, 6,
     "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_group_line_comment", "(a)++#c\n+", rc::free_spacing, rc::bad_repeat, 8,
     "Invalid preceding regular expression prior to repetition operator."},
    {"possessive_mixed_comments", "a++ (?#x) #c\n (?#y)+", rc::free_spacing, rc::bad_repeat, 19,
     "Invalid preceding regular expression prior to repetition operator."},
    {"open_paren_unclosed", "(a", 0, rc::unmatched_paren, 2,
     "Unmatched marking parenthesis ( or \\(."},
    {"open_paren_last", "a(", 0, rc::unmatched_paren, 2,
     "Unmatched marking parenthesis ( or \\(."},
    {"close_paren_alone", "a)b", 0, rc::unmatched_paren, 1,
     "Found a closing ) with no corresponding opening parenthesis."},
    {"noncapturing_unclosed", "(?:a", 0, rc::unmatched_paren, 4,
     "Unmatched marking parenthesis ( or \\(."},
    {"no_extensions_question_group", "(?:a)", rc::no_extensions, rc::bad_repeat, 2,
     "Invalid preceding regular expression prior to repetition operator."},
    {"set_open_last", "a[", 0, rc::unmatched_bracket, 2,
     "Character set declaration starting with [ terminated prematurely - either no ] was found "
     "or the set had no content."},
    {"set_unclosed", "[ab", 0, rc::unmatched_bracket, 3,
     "Unmatched [ or [^ in character class declaration."},
    {"set_range_unclosed", "[a-z", 0, rc::unmatched_bracket, 4,
     "Unmatched [ or [^ in character class declaration."},
    {"set_reversed_range", "[z-a]", 0, rc::bad_class_or_range, 5,
     "Invalid character class name, collating name, or character range."},
    {"set_second_range_step", "[a-c-e]", 0, rc::bad_range, 5,
     "Invalid range end in character class"},
    {"set_dash_after_class", "[\\d-z]", 0, rc::bad_range, 3,
     "Invalid range end in character class"},
    {"set_class_as_range_end", "[a-\\d]", 0, rc::bad_range, 3,
     "Invalid range end in character class"},
    {"set_unknown_class", "[[:foo:]]", 0, rc::bad_class_or_range, 3,
     "Invalid character class name, collating name, or character range."},
    {"set_class_unterminated", "[[:alpha:", 0, rc::unmatched_bracket, 8, unterminated_class},
    {"set_class_colon_without_bracket", "[[:alpha:x]", 0, rc::unmatched_bracket, 8,
     unterminated_class},
    {"set_equivalent_unterminated", "[[=a", 0, rc::unmatched_bracket, 4, unterminated_class},
    {"set_equivalent_unknown", "[[=foo=]]", 0, rc::bad_collating_element, 3,
     "Invalid collation character."},
    {"set_collating_unterminated", "[[.a", 0, rc::bad_collating_element, 4,
     "Invalid collation character."},
    {"set_collating_unknown", "[[.foo.]]", 0, rc::bad_collating_element, 3,
     "Invalid collation character."},
    {"set_backslash_last", "[a\\", 0, rc::bad_escape, 3, "Escape sequence terminated prematurely."},
    {"backslash_last", "ab\\", 0, rc::bad_escape, 3, "Incomplete escape sequence found."},
    {"control_last", "a\\c", 0, rc::bad_escape, 1, "ASCII escape sequence terminated prematurely."},
    {"hex_last", "a\\x", 0, rc::bad_escape, 1, "Hexadecimal escape sequence terminated prematurely."},
    {"hex_no_digit", "a\\xg", 0, rc::bad_escape, 1,
     "Escape sequence did not encode a valid character."},
    {"hex_brace_last", "a\\x{", 0, rc::bad_escape, 1, "Missing } in hexadecimal escape sequence."},
    {"hex_brace_too_large", "\\x{1ff}", 0, rc::bad_brace_content, 0,
     "Hexadecimal escape sequence was invalid."},
    {"hex_brace_unclosed", "\\x{41", 0, rc::bad_brace_content, 0,
     "Hexadecimal escape sequence was invalid."},
    {"octal_too_large", "a\\0777", 0, rc::bad_escape, 1, "Octal escape sequence is invalid."},
    {"octal_without_zero", "\\1", rc::no_backrefs, rc::bad_escape, 0,
     "Invalid octal escape sequence."},
    {"named_char_unknown", "\\N{foo}", 0, rc::bad_collating_element, 0,
     "Invalid collation character."},
    {"named_char_digraph", "\\N{ch}", 0, rc::bad_escape, 0,
     "Invalid or unterminated escape sequence."},
    {"named_char_no_brace", "\\Nx", 0, rc::bad_escape, 0, "Invalid or unterminated escape sequence."},
    {"named_char_unclosed", "\\N{space", 0, rc::bad_escape, 0,
     "Invalid or unterminated escape sequence."},
    {"quote_backslash_last", "\\Qab\\", 0, rc::bad_escape, 5, "Unterminated \\Q...\\E sequence."},
    {"property_last", "\\p", 0, rc::bad_escape, 2, "Incomplete property escape found."},
    {"property_unclosed", "\\p{alpha", 0, rc::bad_escape, 8,
     "Closing } missing from property escape sequence."},
    {"property_unknown", "\\p{foo}", 0, rc::bad_class_or_range, 7,
     "Escape sequence was neither a valid property nor a valid character class name."},
    {"bounded_reversed", "a{3,2}", 0, rc::bad_brace_content, 4, "Invalid content of repeat range."},
    {"close_brace_no_extensions", "a}", rc::no_extensions, rc::unmatched_brace, 1,
     "Found a closing repetition operator } with no corresponding {."},
    {"brace_without_number_no_extensions", "a{x}", rc::no_extensions, rc::unmatched_brace, 2,
     "Missing } in quantified repetition."},
    {"brace_at_end_no_extensions", "a{2", rc::no_extensions, rc::unmatched_brace, 3,
     "Missing } in quantified repetition."},
    {"backreference_late", "(a)\\2", 0, rc::bad_backreference, 5,
     "Found a backreference to a non-existant sub-expression."},
    {"both_syntax_bits", "a", rc::syntax_posix_basic | rc::syntax_literal, rc::unknown_error, 0,
     "An invalid combination of regular expression syntax flags was used."},
    {"leading_bar_rejected", "|a", rc::reject_empty_alternatives, rc::empty_expression, 0,
     "A regular expression cannot start with the alternation operator |."},
    {"empty_alternative_rejected", "a||b", rc::reject_empty_alternatives, rc::empty_expression,
     2, "A regular expression cannot start with the alternation operator |."},
    {"trailing_bar_rejected", "(a|)", rc::reject_empty_alternatives, rc::empty_expression, 3,
     "Can't terminate a sub-expression with an alternation operator |."},
    {"empty_pattern_rejected", "", rc::reject_empty_alternatives, rc::empty_expression, 0,
     "Empty regular expression."},
    {"empty_literal_pattern", "", rc::syntax_literal, rc::empty_expression, 0,
     "Empty regular expression."},
    // The extended syntax.
    {"empty_lookahead", "a(?=)", 0, rc::bad_extension, 1, "Invalid or empty zero width assertion."},
    {"empty_lookbehind", "(?<=)", 0, rc::bad_extension, 0, "Invalid or empty zero width assertion."},
    {"question_at_end", "a(?", 0, rc::bad_extension, 1, bad_extension},
    {"empty_option_group", "(?)", 0, rc::bad_extension, 0, bad_extension},
    {"unknown_letter", "a(?z)", 0, rc::bad_extension, 1, bad_extension},
    {"letters_then_other", "(?i=a)", 0, rc::bad_extension, 0, bad_extension},
    {"letters_at_end", "(?im", 0, rc::unmatched_paren, 4, unmatched_paren},
    {"lookahead_body_at_end", "(?=a", 0, rc::unmatched_paren, 4, unmatched_paren},
    {"python_named_group", "(?P<n>a)", 0, rc::bad_extension, 0, bad_extension},
    {"name_at_end", "x(?<name", 0, rc::bad_extension, 1, bad_extension},
    {"name_holding_a_paren", "x(?'a(b", 0, rc::bad_extension, 5, bad_extension},
    {"relative_recursion_zero", "(?+0)", 0, rc::bad_extension, 0, bad_recursion},
    {"relative_recursion_unclosed", "(a)(?+1", 0, rc::bad_extension, 3, bad_recursion},
    {"relative_recursion_too_far_back", "(a)(?-2)", 0, rc::bad_extension, 3, bad_recursion},
    {"recursion_unclosed", "(?2x)", 0, rc::bad_extension, 0, bad_recursion_group},
    {"named_recursion_unclosed", "(?&n", 0, rc::bad_extension, 0, bad_extension},
    {"conditional_two_bars", "(?(1)a|b|c)", 0, rc::bad_pattern, 2,
     "More than one alternation operator | was encountered inside a conditional expression."},
    {"conditional_define_bar", "(?(DEFINE)(a)|b)", 0, rc::bad_pattern, 10,
     "Alternation operators are not allowed inside a DEFINE block."},
    {"conditional_repeated_condition", "(?(1)*a)", 0, rc::bad_repeat, 2,
     "A repetition operator cannot be applied to a zero-width assertion."},
    {"conditional_unterminated_name", "(?(<n)a)", 0, rc::bad_extension, 2,
     "Unterminated named capture."},
    {"conditional_unknown", "(?(x)a)", 0, rc::bad_extension, 2, bad_extension},
    {"conditional_on_group_zero", "(?(0)a)", 0, rc::bad_extension, 2, bad_extension},
    {"conditional_not_an_assertion", "(?(?:a)b)", 0, rc::bad_extension, 2, bad_extension},
    {"conditional_body_at_end", "(?(1)a", 0, rc::unmatched_paren, 6, unmatched_paren},
    {"unknown_verb", "a(*FOO)", 0, rc::bad_extension, 1, bad_extension},
    {"verb_unterminated", "(*COMMIT", 0, rc::bad_extension, 0, bad_extension},
    {"verb_lower_case", "(*fail)", 0, rc::bad_extension, 0, bad_extension},
    {"g_at_end", "a\\g", 0, rc::bad_escape, 3, incomplete_g},
    {"g_brace_unclosed", "(a)\\g{1", 0, rc::bad_escape, 7, incomplete_g},
    {"g_name_unclosed", "(?<n>a)\\k<n", 0, rc::bad_escape, 11, incomplete_g},
    {"g_zero", "(a)\\g{0}", 0, rc::bad_backreference, 6, bad_backreference},
    {"g_relative_before_first", "(a)\\g{-2}", 0, rc::bad_backreference, 7, bad_backreference},
    {"k_unknown_name", "(?<name>a)\\k<other>", 0, rc::bad_backreference, 13, bad_backreference},
    {"k_name_defined_later", "\\k<n>(?<n>a)", 0, rc::bad_backreference, 3, bad_backreference},
    {"g_above_the_groups", "(a)\\g{2}", 0, rc::bad_backreference, 8,
     "Found a backreference to a non-existant sub-expression."},
    {"posix_lone_closing_brace", "a\\}", rc::syntax_posix_basic, rc::unmatched_brace, 2,
     "Found a closing repetition operator } with no corresponding {."},
    {"posix_control_escape", "a\\cb", rc::syntax_posix_basic, rc::bad_escape, 1,
     "The \\c and \\C escape sequences are not supported by POSIX basic regular expressions: try "
     "the Perl syntax instead."},
    {"posix_backslash_at_end", "a\\", rc::syntax_posix_basic, rc::unmatched_paren, 2,
     unmatched_paren},
    {"posix_group_unclosed", "\\(a", rc::syntax_posix_basic, rc::unmatched_paren, 3,
     unmatched_paren},
    {"posix_close_without_open", "a\\)", rc::syntax_posix_basic, rc::unmatched_paren, 1,
     "Found a closing ) with no corresponding opening parenthesis."},
    {"posix_empty", "", rc::syntax_posix_basic, rc::empty_expression, 0,
     "Empty regular expression."},
    {"posix_empty_alternative", "a\\|\\|b", rc::syntax_posix_basic | rc::escaped_bar,
     rc::empty_expression, 4, "A regular expression cannot start with the alternation operator |."},
    {"emacs_unknown_syntax_class", "\\sQ", rc::syntax_posix_basic | rc::emacs_extensions,
     rc::bad_class_or_range, 2,
     "Invalid character class name, collating name, or character range."},
    {"emacs_syntax_class_at_end", "a\\S", rc::syntax_posix_basic | rc::emacs_extensions,
     rc::bad_escape, 3, "Invalid or unterminated escape sequence."},
    {"emacs_extension_body_closed_by_escape", "(?:a\\)",
     rc::syntax_posix_basic | rc::emacs_extensions, rc::unmatched_paren, 4,
     "Found a closing ) with no corresponding opening parenthesis."},
};

// The fixture holds no state; each row is compiled on its own inside the test body.
class ParserErrors : public ::testing::TestWithParam<error_row> {};

// Compiles the row and compares the code, the position and the leading part of the message. The
// quoted fragment is checked for presence here, and its wording in the fragment tests further
// down.
TEST_P(ParserErrors, CodePositionAndMessage) {
  const error_row& row = GetParam();
  try {
    regex_object compiled(row.pattern, row.flags);
    // Reached when the constructor returns, so a malformed pattern that compiles fails its row. An
    // exception of another type is not caught below and fails it as well.
    FAIL() << "compiled without error";
  } catch (const regex_error& error) {
    EXPECT_EQ(error.code(), row.code);
    EXPECT_EQ(error.position(), row.position);
    const std::string what = error.what();
    // Cuts the message before the two spaces that introduce the fragment. Without a fragment, find
    // returns npos and substr keeps the whole text, so head and what are then equal in length; the
    // last check relies on that.
    const std::string head = what.substr(0, what.find("  The error occurred"));
    EXPECT_EQ(head, row.message);
    // The fragment is added to every error but the empty-expression ones.
    EXPECT_EQ(what.size() != head.size(), row.code != rc::empty_expression) << what;
  }
}

// The generator puts the row's name into the test name, as in
// Table/ParserErrors.CodePositionAndMessage/star_first, so one row can be picked with a filter and
// stays findable when rows are inserted before it.
INSTANTIATE_TEST_SUITE_P(Table, ParserErrors, ::testing::ValuesIn(error_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns the full message with its fragment, where the table test compares just the part before
// it.
std::string message_of(const std::string& pattern, vorlix::syntax_flags flags = 0) {
  try {
    regex_object compiled(pattern, flags);
  } catch (const regex_error& error) {
    return error.what();
  }
  // A marker in place of an empty string, so a pattern that compiles by mistake is plain to see in
  // the failed comparison.
  return "(compiled)";
}

TEST(ParserErrorFragment, ThirtyCharacterPatternQuotesTenEachSide) {
  // 30 characters; the reversed range is reported after its "]", at offset 15.
  const std::string pattern = "0123456789[z-a]abcdefghijklmno";
  // Guards the offsets worked out by hand: an edit that changes the length stops the test here
  // with a clear reason.
  ASSERT_EQ(pattern.size(), 30u);
  // The error is at offset 15, so the quote runs from 5 to 24: "56789[z-a]" before the marker and
  // "abcdefghij" after it. Text is left out at both ends, and the message says "fragment".
  EXPECT_EQ(message_of(pattern),
            "Invalid character class name, collating name, or character range.  The error "
            "occurred while parsing the regular expression fragment: '56789[z-a]>>>HERE>>>"
            "abcdefghij'.");
}

TEST(ParserErrorFragment, WholePatternFormWhenItFitsAndEmptyQuoteAtOffsetZeroOfNothing) {
  // The error is at 2, the end of the pattern. The quote covers all of it, so the wording is
  // "regular expression" without "fragment", and nothing follows the marker.
  EXPECT_EQ(message_of("(a"),
            "Unmatched marking parenthesis ( or \\(.  The error occurred while parsing the regular "
            "expression: '(a>>>HERE>>>'.");
  // With 21 characters and the error at 20, the ten before the marker start at offset 10 and leave
  // out the digits. Being cut on one side is enough for the "fragment" wording.
  EXPECT_EQ(message_of("0123456789abcdefghij)"),
            "Found a closing ) with no corresponding opening parenthesis.  The error occurred "
            "while parsing the regular expression fragment: 'abcdefghij>>>HERE>>>)'.");
  // At offset 0 there is nothing to quote before the marker, so it follows the opening quote
  // directly.
  EXPECT_EQ(message_of("*"),
            "The repeat operator \"*\" cannot start a regular expression.  The error occurred "
            "while parsing the regular expression: '>>>HERE>>>*'.");
}

// Builds "a" inside depth pairs of parentheses: nested(2) is "((a))". The depth must not be
// negative, because the cast to size_t would turn it into a huge count.
std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '(') + "a" +
         std::string(static_cast<std::size_t>(depth), ')');
}

TEST(ParserNestingLimit, ThreeHundredNinetyNineGroupsCompileFourHundredDoNot) {
  // The deepest nesting that compiles, one below the limit. A throw here would escape and fail the
  // test.
  const regex_object deep(nested(399));
  // Status 0 means that no error was recorded.
  EXPECT_EQ(deep.status(), 0);
  // The count includes the whole match as well as the groups, hence 399 plus 1.
  EXPECT_EQ(deep.mark_count(), 400u);
  try {
    regex_object too_deep(nested(400));
    // Guards against the limit being raised or lost, in which case the constructor would return
    // normally.
    FAIL() << "400 nested groups compiled";
  } catch (const regex_error& error) {
    EXPECT_EQ(error.code(), rc::too_complex);
    // The offset just past the 400th "(", where the "a" stands. The error therefore comes while
    // the groups are being opened, before a closing parenthesis is read.
    EXPECT_EQ(error.position(), 400);
    const std::string what = error.what();
    // The same cut as in the table test, with a shorter search text; the fragment that follows is
    // not compared.
    EXPECT_EQ(what.substr(0, what.find("  The error")), "Exceeded nested brace limit.");
  }
}

TEST(ParserNoExceptions, FirstErrorStaysInStatus) {
  // The pattern has two faults, a reversed range and an unclosed group. The status must name the
  // range, which comes first, so a later error may not overwrite it. The constructor returns
  // normally under no_exceptions.
  regex_object compiled("[z-a](", rc::no_exceptions);
  EXPECT_EQ(compiled.status(), rc::bad_class_or_range);
  // The object still has an implementation to ask, but it holds no compiled program, so code that
  // walks the states has to allow for null.
  EXPECT_EQ(compiled.implementation()->first_state(), nullptr);
  // Assigning to an object whose compile failed starts afresh: the status becomes that of the new
  // pattern. The flag is passed again with each call, as it belongs to the compile.
  compiled.assign(std::string("a)"), rc::no_exceptions);
  EXPECT_EQ(compiled.status(), rc::unmatched_paren);
  // The reference to group 2 is expected at the end offset in the table, yet it ends up in the
  // status like the errors found on the way.
  compiled.assign(std::string("(a)\\2"), rc::no_exceptions);
  EXPECT_EQ(compiled.status(), rc::bad_backreference);
  // The nesting limit obeys no_exceptions as well and is reported through the status instead of
  // being thrown.
  compiled.assign(nested(400), rc::no_exceptions);
  EXPECT_EQ(compiled.status(), rc::too_complex);
}

TEST(ParserRegexObject, FailedCompileKeepsTheObjectAndRecompileKeepsTraits) {
  regex_object compiled(std::string("(a)(b)"));
  // Kept to compare identity: the checks below ask whether the object still holds this very
  // implementation, not an equal one.
  const auto* before = compiled.implementation();
  // auto makes a copy, taken before the object is recompiled. After the successful assign, before
  // is compared as a pointer and no longer read through.
  const auto traits = before->traits;
  // The unclosed group makes this compile fail with an exception. A new program must not replace
  // the old one until it is complete, or the two checks that follow would fail.
  EXPECT_THROW(compiled.assign(std::string("(")), regex_error);
  EXPECT_EQ(compiled.implementation(), before);
  // Two groups and the whole match, as compiled at first.
  EXPECT_EQ(compiled.mark_count(), 3u);

  compiled.assign(std::string("x"), rc::ignore_case);
  // A successful compile installs a new implementation and does not alter the old one in place, so
  // copies that share the old one would not see the change.
  EXPECT_NE(compiled.implementation(), before);
  // The traits are carried over from the old implementation and not created anew.
  EXPECT_EQ(compiled.implementation()->traits, traits);
  // The flags are those of the latest compile, not a mix with earlier ones.
  EXPECT_EQ(compiled.flags(), rc::ignore_case);
  // "x" has no groups, so the whole match is the one entry counted.
  EXPECT_EQ(compiled.mark_count(), 1u);

  const regex_object copy = compiled;
  // Copying shares the compiled program through the same pointer and does not compile the pattern
  // again.
  EXPECT_EQ(copy.implementation(), compiled.implementation());
}

TEST(ParserRegexError, IsARuntimeErrorThrownWithoutLocation) {
  try {
    regex_object compiled(std::string("a{3,2}"));
  } catch (const vorlix::exception& error) {
    // No file and line -1 stand for an error thrown without a location; the two values belong
    // together.
    EXPECT_EQ(error.thrown_in_file(), nullptr);
    EXPECT_EQ(error.thrown_at_line(), -1);
    // A cast across to the other base: the pointer form gives null when the object is not a
    // std::runtime_error, so the check fails without a second exception.
    EXPECT_NE(dynamic_cast<const std::runtime_error*>(&error), nullptr);
    // Leaves the test after the checks, so the FAIL below is reached just when nothing was thrown.
    return;
  }
  FAIL() << "no error";
}

}  // namespace
