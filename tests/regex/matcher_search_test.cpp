// What a search finds: the tokenizer's patterns, anchors around line
// separators, ".", lazy and greedy repeats, captures, restart strategies and the
// result object's spans.
#include "regex/matcher.hpp"

#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include "graphviz/dot_patterns.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace rc = vorlix::regex_constants;
using vorlix::match_results;
using vorlix::regex_object;

namespace tokenizer = vorlix::read_graphviz_detail::dot_patterns;
// The patterns come from the tokenizer's header instead of being retyped, so a change to a
// constant there is tested here at once. Copying them into std::string lets the tables pass them
// like the literal patterns of the other rows.
const std::string skip_pattern = tokenizer::skip;
const std::string identifier_pattern = tokenizer::identifier;
const std::string punctuation_pattern = tokenizer::punctuation;
const std::string number_pattern = tokenizer::number;
const std::string quoted_pattern = tokenizer::quoted;
const std::string html_tag_pattern = tokenizer::html_tag;
const std::string cdata_pattern = tokenizer::cdata;

// "no match", or the whole match followed by each group, "-" for a group that
// did not take part.
std::string outcome(const std::string& pattern, const std::string& text,
                    vorlix::syntax_flags syntax = 0, vorlix::match_flags flags = 0) {
  // The two option sets act at different stages: syntax is fixed when the pattern is compiled,
  // flags apply to this one search. A row that needs a match flag therefore has to fill both
  // trailing fields, with 0 for the syntax.
  const regex_object expression(pattern, syntax);
  match_results results;
  // The results are read only after a successful search, because reading them after a failed one
  // throws std::logic_error. An empty match is still a success and shows as "[]@0", which keeps it
  // distinct from "no match".
  if (!vorlix::search(text.data(), text.data() + text.size(), results, expression, flags))
    return "no match";
  // The position is an offset from the start of the search, which here is also the start of the
  // text. For "(a)|(b)" over "b" the finished string is "[b]@0 - (b)": whole match at 0, first
  // group unset, second group "b".
  std::string shown = "[" + results.str(0) + "]@" + std::to_string(results.position(0));
  // Starts at 1 because group 0 is the whole match, already written. A group that matched nothing
  // but did take part gives " ()", while one that was never entered gives " -"; several rows
  // depend on that difference, such as the HTML tag rows that expect "() ()". The index is cast
  // because the accessors take a signed int.
  for (std::size_t i = 1; i < results.size(); ++i)
    shown += results[static_cast<int>(i)].matched ? " (" + results.str(static_cast<int>(i)) + ")"
                                                  : std::string(" -");
  return shown;
}

// An aggregate filled by position, so the order of the fields matters to every row. The last two
// fields default to 0 and can be left out; a row that sets only a match flag writes 0 for syntax
// first, as caret_single_line does.
struct search_case {
  const char* name;
  // Pattern, text and expected result are std::string and not char pointers, so that they can hold
  // NUL characters.
  std::string pattern;
  std::string text;
  std::string expected;
  vorlix::syntax_flags syntax = 0;
  vorlix::match_flags flags = 0;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of search_case. The instantiations pass no name generator, so tests are numbered, and this text
// is what ties a failing number to its row.
void PrintTo(const search_case& c, std::ostream* out) { *out << c.name; }

class SearchTable : public ::testing::TestWithParam<search_case> {};

// The body runs once for each row of the three tables below. Comparing one rendered string checks
// success, matched text, position and groups together; the pattern and text are added to the
// message because the row's name alone does not show them.
TEST_P(SearchTable, FindsTheExpectedMatch) {
  const search_case& c = GetParam();
  EXPECT_EQ(outcome(c.pattern, c.text, c.syntax, c.flags), c.expected)
      << "pattern " << c.pattern << " text " << c.text;
}

// These rows fix where a token ends, not only that one is found: "1.2.3" stops after "1.2", and a
// CDATA section ends at the first "]]>" although another follows. The skip pattern can match
// nothing, so on "abc" it gives an empty match at 0 and not a failure. A hash line is taken at the
// search start and when indented after line feeds, but in "  # x" only the two blanks are taken.
INSTANTIATE_TEST_SUITE_P(
    TokenizerPatterns, SearchTable,
    ::testing::Values(
        search_case{"skip_blanks_and_comments", skip_pattern, "  // c\n /* x\n */ \\\n a",
                    "[  // c\n /* x\n */ \\\n ]@0"},
        search_case{"skip_matches_empty_before_a_token", skip_pattern, "abc", "[]@0"},
        search_case{"skip_matches_empty_text", skip_pattern, "", "[]@0"},
        search_case{"skip_takes_hash_line_at_search_start", skip_pattern, "# x\nb", "[# x\n]@0"},
        search_case{"skip_leaves_hash_after_blanks", skip_pattern, "  # x", "[  ]@0"},
        search_case{"skip_takes_indented_hash_line", skip_pattern, "\n\n \t# x\nb", "[\n\n \t# x\n]@0"},
        search_case{"skip_leaves_unterminated_block_comment", skip_pattern, " /* x", "[ ]@0"},
        search_case{"skip_leaves_backslash_carriage_return", skip_pattern, "\\\r", "[]@0"},
        search_case{"identifier", identifier_pattern, "_n12 -> b", "[_n12]@0 (_n12)"},
        search_case{"identifier_not_after_digit", identifier_pattern, "1abc", "no match"},
        search_case{"identifier_only_at_search_start", identifier_pattern, " abc", "no match"},
        search_case{"punctuation_bracket", punctuation_pattern, "]x", "[]]@0 (])"},
        search_case{"punctuation_arrow", punctuation_pattern, "->b", "[->]@0 (->)"},
        search_case{"punctuation_dash_dash", punctuation_pattern, "--5", "[--]@0 (--)"},
        search_case{"punctuation_lone_dash", punctuation_pattern, "- x", "no match"},
        search_case{"number_negative_fraction", number_pattern, "-.5;", "[-.5]@0 (-.5)"},
        search_case{"number_trailing_point", number_pattern, "1.;", "[1.]@0 (1.)"},
        search_case{"number_stops_at_second_point", number_pattern, "1.2.3", "[1.2]@0 (1.2)"},
        search_case{"number_digits_before_letters", number_pattern, "12ab", "[12]@0 (12)"},
        search_case{"quoted_with_escapes", quoted_pattern, "\"a\\\"b\\\\\" c",
                    "[\"a\\\"b\\\\\"]@0 (\"a\\\"b\\\\\")"},
        search_case{"quoted_over_lines", quoted_pattern, "\"a\\\nb\"", "[\"a\\\nb\"]@0 (\"a\\\nb\")"},
        search_case{"quoted_unterminated", quoted_pattern, "\"abc", "no match"},
        search_case{"html_opening_tag", html_tag_pattern, "<b>x</b>", "[<b>]@0 () ()"},
        search_case{"html_closing_tag", html_tag_pattern, "</b>", "[</b>]@0 (/) ()"},
        search_case{"html_empty_tag", html_tag_pattern, "<br/>", "[<br/>]@0 () (/)"},
        search_case{"html_quoted_angle", html_tag_pattern, "<a href=\"x>y\">",
                    "[<a href=\"x>y\">]@0 () ()"},
        search_case{"html_bang_is_no_tag", html_tag_pattern, "<!x>", "no match"},
        search_case{"cdata_section", cdata_pattern, "<![CDATA[a]]>b]]>", "[<![CDATA[a]]>]@0"},
        search_case{"cdata_over_lines", cdata_pattern, "<![CDATA[\n]]>", "[<![CDATA[\n]]>]@0"}));

// A carriage return and line feed together form one separator, with no line start or end between
// them: in "a\r\n\n" the offset 2 lies inside the pair, so "^\n" first matches at 3. Rows with a
// NUL give the length explicitly, since construction from a bare literal would stop at the NUL;
// the expected "[a\0b]@0" is 7 characters. Options such as anchors_at_text_only sit in the syntax
// field, others such as single_line in the flags field after a 0.
INSTANTIATE_TEST_SUITE_P(
    AnchorsAndDot, SearchTable,
    ::testing::Values(
        search_case{"text_start_is_one_attempt", "\\A(x)", "ax", "no match"},
        search_case{"caret_after_line_feed", "^b", "a\nb", "[b]@2"},
        search_case{"caret_after_form_feed", "^b", "a\fb", "[b]@2"},
        search_case{"caret_after_carriage_return", "^b", "a\rb", "[b]@2"},
        search_case{"caret_not_inside_crlf", "^\n", "a\r\n", "no match"},
        search_case{"caret_after_crlf", "^\n", "a\r\n\n", "[\n]@3"},
        search_case{"caret_at_end_after_separator", "^$", "a\n", "[]@2"},
        search_case{"caret_not_mid_line", "^b", "ab", "no match"},
        search_case{"caret_refused_at_start", "^a", "a", "no match", 0, rc::begin_not_line_start},
        search_case{"caret_single_line", "^b", "a\nb", "no match", 0, rc::single_line},
        search_case{"dollar_before_line_feed", "a$", "a\nb", "[a]@0"},
        search_case{"dollar_before_form_feed", "a$", "a\fb", "[a]@0"},
        search_case{"dollar_before_carriage_return", "a$", "a\rb", "[a]@0"},
        search_case{"dollar_not_inside_crlf", "\r$", "\r\n", "no match"},
        search_case{"dollar_at_end", "a$", "ba", "[a]@1"},
        search_case{"dollar_refused_at_end", "a$", "ba", "no match", 0, rc::end_not_line_end},
        search_case{"anchors_at_text_only", "^b$", "a\nb\nc", "no match", rc::anchors_at_text_only},
        search_case{"dot_matches_line_feed", "a.b", "a\nb", "[a\nb]@0"},
        search_case{"dot_matches_nul", "a.b", std::string("a\0b", 3), std::string("[a\0b]@0", 7)},
        search_case{"dot_no_line_separator", "a.b", "a\nb", "no match", 0, rc::dot_no_line_separator},
        search_case{"dot_no_line_separator_other_chars", "a.b", "axb", "[axb]@0", 0,
                    rc::dot_no_line_separator},
        search_case{"dot_no_nul", "a.b", std::string("a\0b", 3), "no match", 0, rc::dot_no_nul},
        search_case{"dot_excludes_newline", "a.*", "ab\nc", "[ab]@0", rc::dot_excludes_newline},
        search_case{"dot_excludes_newline_no_nul_slow_path", "a.*", std::string("ab\0c", 4),
                    "[ab]@0", rc::dot_excludes_newline, rc::dot_no_nul},
        search_case{"lenient_text_end", "a\\Z", "a\n\r", "[a]@0"},
        search_case{"strict_text_end", "a\\z", "a\n", "no match"},
        search_case{"word_boundary", "\\bfoo\\b", "afoo foo", "[foo]@5"},
        search_case{"inside_word", "\\Bo\\B", "o foo", "[o]@3"},
        search_case{"word_start_scan", "\\<f\\w*", "af fb", "[fb]@3"},
        search_case{"word_end", "o\\>", "oof", "no match"},
        search_case{"word_end_at_range_end", "o\\>", "ffo", "[o]@2"},
        search_case{"word_start_refused_at_start", "\\<a", "a", "no match", 0,
                    rc::begin_not_word_start},
        search_case{"line_start_scan", "^x+", "ax\nxx", "[xx]@3"},
        // Line and word starts that the start map refuses are passed, not
        // scanned again from the last attempt (which never ended).
        search_case{"line_start_scan_passes_refused_starts", "^b", "q\na\nb", "[b]@4"},
        search_case{"line_start_scan_ends_after_refused_start", "^bc$", "qqq\na", "no match"},
        search_case{"word_start_scan_passes_refused_starts", "\\<b", "aa a b", "[b]@5"},
        search_case{"word_start_scan_ends_after_refused_start", "\\<b", "aa a", "no match"}));

// Two rows show why a later start can succeed where an earlier one fails. With ".{0,2}?.b" over
// "aaccb", start 0 can reach a "b" no further than offset 3, which holds "c"; start 1 takes two
// characters, then "c", then the "b" at 4. Groups keep their last value: "(?:(a)|b)*" over "ab"
// still reports "a", as the second iteration does not touch the group. "(a*)*b" over "aab" reports
// an empty group, because an empty second iteration runs at offset 2 and ends the repeat.
INSTANTIATE_TEST_SUITE_P(
    RepeatsAndGroups, SearchTable,
    ::testing::Values(
        search_case{"lazy_line_comment_leaves_line_feed", "//.*?$", "// a\nb", "[// a]@0"},
        search_case{"lazy_block_comment_ends_at_first_close", "/\\*.*?\\*/", "/* a */ b */",
                    "[/* a */]@0"},
        search_case{"greedy_block_comment_ends_at_last_close", "/\\*.*\\*/", "/* a */ b */ c",
                    "[/* a */ b */]@0"},
        search_case{"greedy_char_repeat_gives_back", "a*ab", "aaab", "[aaab]@0"},
        search_case{"greedy_set_repeat_gives_back_to_minimum", "[ab]{2,}b", "abab", "[abab]@0"},
        search_case{"bounded_char_repeat", "a{2,3}", "aaaa", "[aaa]@0"},
        search_case{"lazy_bounded_char_repeat", "a{2,3}?", "aaaa", "[aa]@0"},
        search_case{"lazy_char_repeat_takes_more", "a+?b", "aaab", "[aaab]@0"},
        search_case{"lazy_set_repeat_stops_at_maximum", "[ab]{1,2}?c", "abbc", "[bbc]@1"},
        search_case{"lazy_any_char_repeat_slow_path", "a.*?b", "a\nxb", "no match", 0,
                    rc::dot_no_line_separator},
        search_case{"leading_repeat_finds_later_start", "x*y", "xxxz xy", "[xy]@5"},
        // A bounded lazy leading repeat may reach further from a later start.
        search_case{"lazy_bounded_leading_repeat_keeps_later_starts", ".{0,2}?.b", "aaccb",
                    "[accb]@1"},
        search_case{"lazy_bounded_leading_repeat_before_lookahead", ".{2,5}?(?=c)", "caaabbc",
                    "[aaabb]@1"},
        search_case{"lazy_unbounded_leading_repeat", "a*?b", "aaaab", "[aaaab]@0"},
        // Case-insensitive ranges take every member of the written range with its fold.
        search_case{"icase_range_across_cases", "^[W-c]+$", "wxy_^ABC", "[wxy_^ABC]@0",
                    rc::ignore_case},
        search_case{"icase_range_of_upper_case_codes", "^[\\x3f-\\x5F]+$", "wxy_^ABC", "[wxy_^ABC]@0",
                    rc::ignore_case},
        search_case{"general_greedy_repeat", "(?:ab){2,3}", "abababab", "[ababab]@0"},
        search_case{"general_lazy_repeat", "(?:ab){2,3}?", "abababab", "[abab]@0"},
        search_case{"general_lazy_repeat_extends", "(?:ab)*?c", "ababc", "[ababc]@0"},
        search_case{"general_repeat_keeps_last_iteration", "(a|b)*", "ab", "[ab]@0 (b)"},
        search_case{"general_repeat_keeps_stale_group", "(?:(a)|b)*", "ab", "[ab]@0 (a)"},
        search_case{"empty_iteration_ends_repeat", "(a*)*b", "aab", "[aab]@0 ()"},
        search_case{"nested_repeats_count_afresh", "(?:(?:ab){2}c){2}", "ababcababc",
                    "[ababcababc]@0"},
        search_case{"possessive_repeat_keeps_its_run", "a++a", "aaa", "no match"},
        search_case{"possessive_repeat_then_other", "a++b", "aab", "[aab]@0"},
        search_case{"atomic_captures_undone_by_later_backtracking", "(a)++b|ac", "ac", "[ac]@0 -"},
        search_case{"atomic_captures_kept_on_success", "(?:(a)|x)++b", "xab", "[xab]@0 (a)"},
        search_case{"alternation_first_branch_wins", "a|ab", "ab", "[a]@0"},
        search_case{"alternation_backtracks", "(a|ab)c", "abc", "[abc]@0 (ab)"},
        search_case{"unmatched_group", "(a)|(b)", "b", "[b]@0 - (b)"},
        search_case{"backreference", "(a+)b\\1", "aabaa", "[aabaa]@0 (aa)"},
        search_case{"backreference_case_insensitive", "(a)\\1", "aA", "[aA]@0 (a)",
                    rc::ignore_case},
        search_case{"backreference_to_unmatched_group_fails", "(a)?b\\1", "b", "no match"},
        search_case{"case_insensitive_literal", "abc", "xABC", "[ABC]@1", rc::ignore_case},
        search_case{"case_insensitive_set_repeat", "[a-c]+", "xAbC", "[AbC]@1", rc::ignore_case},
        search_case{"literal_syntax", "a.b", "axb a.b", "[a.b]@4", rc::syntax_literal},
        search_case{"no_group_capture", "(a)(b)", "ab", "[ab]@0", 0, rc::no_group_capture},
        search_case{"anchored_at_start", "b", "ab", "no match", 0, rc::anchored_at_start},
        search_case{"no_empty_match", "a*", "b", "no match", 0, rc::no_empty_match},
        search_case{"must_reach_end", "a+", "aab", "no match", 0, rc::must_reach_end},
        search_case{"no_initial_empty_match", "a*", "ba", "[a]@1", 0,
                    rc::no_initial_empty_match}));

// The match is the "b" at offset 2 of five characters, found through the second branch, so one
// result holds a set group, an unset group, and text on both sides.
TEST(SearchResults, SpansPrefixSuffixAndNullSpan) {
  const regex_object expression("(a)|(b)");
  const std::string text = "xxbyy";
  match_results results;
  ASSERT_TRUE(vorlix::search(text.data(), text.data() + text.size(), results, expression));
  ASSERT_EQ(results.size(), 3u);
  const vorlix::capture_span& first_group = results[1];
  EXPECT_FALSE(first_group.matched);
  // An unset group points both ends at the end of the searched text, here offset 5, and not at
  // null. Its length is therefore 0 and its text empty, just as for a group that matched empty, so
  // callers must test the matched field to tell them apart.
  EXPECT_EQ(first_group.first, text.data() + text.size());
  EXPECT_EQ(first_group.second, text.data() + text.size());
  EXPECT_EQ(first_group.str(), "");
  EXPECT_EQ(first_group.length(), 0);
  // The pointers of an unset group would give offset 5, so the position is reported as -1 instead.
  EXPECT_EQ(results.position(1), -1);
  EXPECT_EQ(results.str(2), "b");
  EXPECT_EQ(results.position(2), 2);
  EXPECT_EQ(results.prefix().str(), "xx");
  EXPECT_TRUE(results.prefix().matched);
  EXPECT_EQ(results.suffix().str(), "yy");
  EXPECT_TRUE(results.suffix().matched);
  // Only indexes 0 to 2 exist. An index outside them yields an unmatched null span without
  // throwing, provided the results hold a match.
  const vorlix::capture_span& null_span = results[5];
  EXPECT_FALSE(null_span.matched);
  // The null span sits at offset 3, where the match ends, unlike an unset group, which sits at the
  // end of the text.
  EXPECT_EQ(null_span.first, text.data() + 3);
  EXPECT_EQ(null_span.second, text.data() + 3);
  // Comparing addresses shows that negative and too large indexes give the same object, not merely
  // equal ones.
  EXPECT_EQ(&results[-3], &null_span);
}

TEST(SearchResults, PositionCountsFromTheSearchStart) {
  const regex_object expression("b");
  const std::string text = "aab";
  match_results results;
  // The search covers offsets 1 to 3 while the last argument names offset 0 as the start of the
  // text. The "b" at offset 2 is thus at position 1, and the prefix is the single "a" inside the
  // range, not both.
  ASSERT_TRUE(vorlix::search(text.data() + 1, text.data() + 3, results, expression, 0,
                             text.data()));
  EXPECT_EQ(results.position(0), 1);
  EXPECT_EQ(results.prefix().str(), "a");
  // The match ends where the range ends, and an empty suffix counts as unmatched.
  EXPECT_FALSE(results.suffix().matched);
}

TEST(SearchResults, PreviousCharactersCountForAnchors) {
  const regex_object word("\\bb");
  const regex_object text_start("\\Ab");
  const std::string text = "ab";
  match_results results;
  // Here the text is said to begin at the search start, so nothing precedes "b" and a word
  // boundary holds there.
  EXPECT_TRUE(vorlix::search(text.data() + 1, text.data() + 2, results, word, 0, text.data() + 1));
  // Same range, but now the "a" before it counts. Both neighbours are word characters, so there is
  // no boundary.
  EXPECT_FALSE(vorlix::search(text.data() + 1, text.data() + 2, results, word,
                              rc::previous_char_available, text.data()));
  // The search start is one character past the given text start, so \A cannot hold anywhere in the
  // range.
  EXPECT_FALSE(vorlix::search(text.data() + 1, text.data() + 2, results, text_start, 0,
                              text.data()));
}

TEST(SearchResults, UninitialisedResultsRefuseToBeRead) {
  const match_results empty;
  EXPECT_EQ(empty.size(), 0u);
  // A try block is used because the wording is checked too, which EXPECT_THROW cannot do.
  try {
    (void)empty[0];
    FAIL() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "Attempt to access an uninitialized vorlix::match_results<> class.");
  }
  EXPECT_THROW((void)empty.prefix(), std::logic_error);
  EXPECT_THROW((void)empty.str(1), std::logic_error);

  // A failed search leaves nothing to read either.
  const regex_object expression("z");
  const std::string text = "abc";
  match_results results;
  // The first search has to succeed so that the results hold a match. The failing search after it
  // then proves that old spans are cleared; with fresh results, a size of 0 would prove nothing.
  ASSERT_TRUE(vorlix::search(text.data(), text.data() + 1, results, regex_object("a")));
  EXPECT_FALSE(vorlix::search(text.data(), text.data() + text.size(), results, expression));
  EXPECT_EQ(results.size(), 0u);
  EXPECT_THROW((void)results[0], std::logic_error);
}

TEST(SearchErrors, InvalidExpressionObjects) {
  const std::string text = "a";
  match_results results;
  // Returns the message of the error or "no error", so both cases below compare plain strings. The
  // cast to a reference throws std::bad_cast if the error is not also a vorlix::exception, which
  // fails the test.
  const auto message_of = [&](const regex_object& expression) -> std::string {
    try {
      vorlix::search(text.data(), text.data() + 1, results, expression);
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(dynamic_cast<const vorlix::exception&>(error).thrown_in_file(), nullptr);
      return error.what();
    }
    return "no error";
  };
  EXPECT_EQ(message_of(regex_object()), "Invalid regular expression object");
  // The no_exceptions option lets construction from the malformed pattern finish, so the error
  // surfaces at the search, with the same message as for an expression that was never given a
  // pattern.
  EXPECT_EQ(message_of(regex_object("a(", rc::no_exceptions)), "Invalid regular expression object");
}

TEST(SearchErrors, PosixRulesWithCaptureHistory) {
  const std::string text = "a";
  match_results results;
  try {
    // The expression itself is valid; the conflict lies between two match flags, so it is the
    // search that refuses them.
    vorlix::search(text.data(), text.data() + 1, results, regex_object("a"),
                   rc::posix_rules | rc::capture_history);
    FAIL() << "no error";
  } catch (const std::logic_error& error) {
    // std::invalid_argument derives from std::logic_error and would be caught here as well, so the
    // message is what identifies this error.
    EXPECT_STREQ(error.what(),
                 "Usage Error: Can't mix regular expression captures with POSIX matching rules");
  }
}

TEST(SearchErrors, FailureFlagNeverMatches) {
  const std::string text = "a";
  match_results results;
  // Without the option "a" would match this text. The search has to return false and not throw,
  // unlike the one over an invalid expression object.
  EXPECT_FALSE(
      vorlix::search(text.data(), text.data() + 1, results, regex_object("a", rc::failure_flag)));
}

}  // namespace
