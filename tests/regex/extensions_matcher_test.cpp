// The matcher on the extended constructs: lookaround, conditionals, \K,
// recursion, the verbs, POSIX leftmost-longest rules, partial matches and
// continued searches, and the limits they keep to.
#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace rc = vorlix::regex_constants;
using vorlix::match_results;
using vorlix::regex_error;
using vorlix::regex_object;

// "nomatch", or the whole match at its offset and each group ("-" when it
// did not take part): "1:ab|a|-".
std::string outcome(const std::string& pattern, const std::string& subject,
                    vorlix::syntax_flags syntax = 0, vorlix::match_flags flags = 0) {
  // A regex_error from compiling is not caught here, so a row whose pattern is refused fails with
  // the exception instead of reading as "nomatch".
  const regex_object expression(pattern, syntax);
  match_results results;
  if (!vorlix::search(subject.data(), subject.data() + subject.size(), results, expression, flags))
    return "nomatch";
  std::string text = std::to_string(results.position(0)) + ":" + results.str(0);
  // Groups that took no part are visited too, and "-" keeps them apart from an empty capture,
  // which leaves nothing after its bar. (?:(?=(a))ab|a(c)) on "ac" gives "0:ac|-|c", as the
  // capture of the failed first branch is undone.
  for (std::size_t i = 1; i < results.size(); ++i)
    text += "|" + (results[static_cast<int>(i)].matched ? results.str(static_cast<int>(i))
                                                        : std::string("-"));
  return text;
}

struct match_row {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  const char* pattern;
  const char* subject;
  // Passed to the constructor, while flags goes to the search. Some rules can come from either
  // side: a|ab on "ab" gives "0:ab" with no_extensions here or with posix_rules there.
  vorlix::syntax_flags syntax;
  vorlix::match_flags flags;
  const char* expected;
};

// One row traced, lookahead_is_atomic on "baaabac": at offset 1 the lookahead captures "aaa" and
// cannot be re-entered for less, so \1 fails after the b. Offset 2 fails the same way with "aa".
// At offset 3 the capture is "a", a*b takes "ab" and \1 takes the a after it, which gives
// "3:aba|a".
const match_row match_rows[] = {
    // Lookaround.
    {"lookahead", "(?=a)a", "a", 0, 0, "0:a"},
    {"negative_lookahead", "(?!a)a", "a", 0, 0, "nomatch"},
    {"negative_lookahead_elsewhere", "(?!a)\\w", "ab", 0, 0, "1:b"},
    {"lookbehind", "(?<=a)b", "ab", 0, 0, "1:b"},
    {"lookbehind_at_text_start", "(?<=a)b", "b", 0, 0, "nomatch"},
    {"negative_lookbehind", "(?<!a)b", "abcb", 0, 0, "3:b"},
    {"empty_negative_never_matches", "a(?!)|b", "ab", 0, 0, "1:b"},
    {"empty_negative_lookbehind_never_matches", "(?<!)a", "a", 0, 0, "nomatch"},
    {"lookahead_keeps_its_captures", "(?=(a+))a", "aaa", 0, 0, "0:a|aaa"},
    {"lookahead_is_atomic", "(?=(a+))a*b\\1", "baaabac", 0, 0, "3:aba|a"},
    {"failed_negative_lookahead_undoes_its_captures", "(?!(b))c|b", "Ab", 0, 0, "1:b|-"},
    {"failed_negative_lookahead_in_a_repeat", "^(a*?)(?!(aa|aaaa)*$)", "aaaaaaaaaaaaaaaaaaaa", 0, 0,
     "0:a|a|-"},
    {"lookbehind_with_a_recursion", "(a)(?<=b(?1))", "baz", 0, 0, "1:a|a"},
    {"lookbehind_with_a_recursion_by_name", "(?<X>a)(?<=b(?&X))", "baz", 0, 0, "1:a|a"},
    {"lookbehind_with_a_recursion_into_alternatives", "(ab|cd)(?<=x(?1))", "xcd", 0, 0, "1:cd|cd"},
    {"captures_of_lookahead_undone_on_backtracking", "(?:(?=(a))ab|a(c))", "ac", 0, 0, "0:ac|-|c"},
    {"lookbehind_in_free_spacing", "(?x) (?<= a b ) c", "abc", 0, 0, "2:c"},
    // Conditionals.
    {"condition_group_unset", "(a)?(?(1)b|c)", "c", 0, 0, "0:c|-"},
    {"condition_group_set", "(a)?(?(1)b|c)", "ab", 0, 0, "0:ab|a"},
    {"condition_without_no_branch", "^(a)?(?(1)b)c", "c", 0, 0, "0:c|-"},
    {"condition_by_name", "(?<q>\")?\\w+(?(<q>)\")", "\"ab\" cd", 0, 0, "0:\"ab\"|\""},
    {"condition_lookahead", "(?(?=\\d)\\d+|[a-z]+)", "-12", 0, 0, "1:12"},
    {"condition_negative_lookahead", "(?(?!\\d)[a-z]+|\\d)", "12", 0, 0, "0:1"},
    {"condition_lookbehind", "(?(?<=a)b|c)", "ab", 0, 0, "1:b"},
    {"false_negative_condition_keeps_its_captures", "^(?(?!(a))def|abc)", "abc", 0, 0, "0:abc|a"},
    {"condition_define_never_holds", "(?(DEFINE)(?<d>\\d))x(?&d)", "x5", 0, 0, "0:x5|-"},
    {"condition_in_recursion", "(a(?(R)b|(?1)))", "aab", 0, 0, "0:aab|aab"},
    {"condition_in_recursion_into_group", "(a(?(R1)b|(?1)))", "aab", 0, 0, "0:aab|aab"},
    // \K.
    {"reset_start", "foo\\Kbar", "foobar", 0, 0, "3:bar"},
    {"reset_start_undone_by_backtracking", "a\\Kx|ab", "ab", 0, 0, "0:ab"},
    // Regression: inside an assertion \K could put the start after the end.
    {"reset_start_in_lookahead_has_no_effect", "(?=.{3}\\K)a", "abcd", 0, 0, "0:a"},
    {"reset_start_in_condition_has_no_effect", "(?(?=ab\\K)a)", "ab", 0, 0, "0:a"},
    // Recursion.
    {"balanced_parentheses", "\\((?:[^()]|(?R))*\\)", "x(a(b)(c(d)))y", 0, 0, "1:(a(b)(c(d)))"},
    {"recursion_discards_inner_captures", "^(a|b(?1)c)$", "bbacc", 0, 0, "0:bbacc|bbacc"},
    {"palindrome", "^(.|(.)(?1)\\2)$", "abcba", 0, 0, "0:abcba|abcba|a"},
    {"recursion_by_name", "(?<p>\\[(?:[^][]|(?&p))*\\])", "[[a][b]]", 0, 0, "0:[[a][b]]|[[a][b]]"},
    {"recursion_consuming_nothing_fails", "(a|(?1)b)", "bb", 0, 0, "nomatch"},
    {"repeat_resumes_after_recursion", "^(?:(a)|b(?1)){3}$", "ababa", 0, 0, "0:ababa|a"},
    {"repeat_count_survives_recursion", "^(?:(a)|b(?1)){3}$", "abababa", 0, 0, "nomatch"},
    {"repeat_after_recursion_keeps_bound", "^(?:x(?1)){2}(a)$", "xaxaa", 0, 0, "0:xaxaa|a"},
    // Verbs.
    {"fail", "a(*FAIL)|b", "ab", 0, 0, "1:b"},
    {"accept", "a(*ACCEPT)b", "ac", 0, 0, "0:a"},
    {"accept_closes_groups", "(a(*ACCEPT)b)c", "ax", 0, 0, "0:a|a"},
    {"accept_skips_later_groups", "a(*ACCEPT)(b)", "ab", 0, 0, "0:a|-"},
    {"accept_ends_a_lookahead", "^(?=a(*ACCEPT)b)", "ac", 0, 0, "0:"},
    {"accept_ends_the_whole_match_from_an_atomic_group", "(?>a(*ACCEPT)b)c", "ax", 0, 0, "0:a"},
    {"accept_in_recursion_returns", "(?:(?1)|B)(A(*ACCEPT)XX|C)D", "AAD", 0, 0, "0:AA|A"},
    // Regression: the end of a group without capture stopped the walk of a
    // call of the whole pattern.
    {"accept_in_whole_pattern_recursion_returns", "(?:a(?R)?(*ACCEPT)b)c", "aac", 0, 0, "0:aa"},
    {"commit_stops_later_starts", "a(*COMMIT)b", "acab", 0, 0, "nomatch"},
    {"without_commit", "ab", "acab", 0, 0, "2:ab"},
    {"commit_after_backtracking_point", "a+(*COMMIT)b", "aaac", 0, 0, "nomatch"},
    {"prune_tries_the_next_start", "a+(*PRUNE)b", "aaacab", 0, 0, "4:ab"},
    {"prune_keeps_a_leading_repeat_start", "A+?(*PRUNE)BC", "AAABC", 0, 0, "2:ABC"},
    {"skip_resumes_where_it_was", "a+(*SKIP)b", "aaacaab", 0, 0, "4:aab"},
    {"skip_at_the_attempt_start", "(*SKIP)b", "aab", 0, 0, "2:b"},
    // THEN abandons the rest of the inner alternative and backtracks once more:
    // into the enclosing alternative's next branch.
    {"then_abandons_the_inner_alternative", "(?:a(*THEN)b|ac)|a", "ac", 0, 0, "0:a"},
    {"then_without_enclosing_choice", "(?:a(*THEN)b|ac)", "ac", 0, 0, "nomatch"},
    {"then_when_matched_changes_nothing", "(?<=a(*THEN)b)c", "xabcd", 0, 0, "3:c"},
    // THEN acts on the alternation that holds it (a conditional is none),
    // also where no choice of it was recorded or an inner one was left.
    {"then_without_recorded_choice", "^.*?(a(*THEN)b|x)c", "aabc", 0, 0, "0:aabc|ab"},
    {"then_with_recorded_choice", "^.*?(a(*THEN)b|a)c", "aabc", 0, 0, "0:aabc|ab"},
    {"then_passes_a_finished_inner_alternation", "(A(.*)(?:C|)(*THEN)|AD)z", "AbcdCBefgBhiBqz",
     0, 0, "nomatch"},
    {"then_passes_an_optional", "(A(.*)C?(*THEN)|AD)z", "AbcdCBefgBhiBqz", 0, 0, "nomatch"},
    {"then_in_a_conditional_acts_on_the_enclosing_alternation",
     "^.*?(?:(?(?=a)a|b(*THEN)c)|d)", "ba", 0, 0, "0:ba"},
    {"then_abandons_the_other_branches", "^((abc|abcx)(*THEN)y|abcd)", "abcd", 0, 0, "nomatch"},
    {"then_is_reached_by_a_lazy_leading_repeat", "A+?(*THEN)BC", "AAABC", 0, 0, "2:ABC"},
    {"verb_at_the_end_of_the_text_is_reached", "(A(.*)(?:C|)(*PRUNE)|AD)z", "AbcdCBefgBhiBqz",
     0, 0, "nomatch"},
    {"commit_inside_atomic_fails_the_attempt", "(?>a(*COMMIT)b)|ac", "ac", 0, 0, "nomatch"},
    // POSIX rules.
    {"perl_rules_first_alternative", "a|ab", "ab", 0, 0, "0:a"},
    {"posix_rules_longest", "a|ab", "ab", 0, rc::posix_rules, "0:ab"},
    {"posix_rules_leftmost_first", "b|abc", "xabc", 0, rc::posix_rules, "1:abc"},
    {"posix_rules_longest_groups", "(a|ab)(c|bcd)", "abcd", 0, rc::posix_rules, "0:abcd|a|bcd"},
    {"posix_any_match_takes_the_first", "a|ab", "ab", 0, rc::posix_rules | rc::any_match_will_do,
     "0:a"},
    {"posix_basic_default_rules", "a*\\(ab\\)*b", "aabb", rc::syntax_posix_basic, 0, "0:aabb|ab"},
    {"emacs_uses_perl_rules", "a\\|ab", "ab", rc::syntax_posix_basic | rc::emacs_extensions, 0,
     "nomatch"},
    {"no_extensions_uses_posix_rules", "a|ab", "ab", rc::no_extensions, 0, "0:ab"},
    // Partial matches.
    {"partial_literal", "abc", "ab", 0, rc::allow_partial, "0:ab"},
    {"partial_needs_the_flag", "abc", "ab", 0, 0, "nomatch"},
    {"partial_repeat", "a+b", "xaaa", 0, rc::allow_partial, "1:aaa"},
    {"full_match_wins_over_partial", "ab|abc", "xab", 0, rc::allow_partial, "1:ab"},
    {"partial_at_the_first_attempt_wins", "abc|b", "ab", 0, rc::allow_partial | rc::posix_rules,
     "0:ab"},
    // POSIX basic and Emacs matching.
    {"posix_back_reference", "\\(a*\\)b\\1", "aabaa", rc::syntax_posix_basic, 0, "0:aabaa|aa"},
    {"emacs_word_class", "\\W\\w+", "a-bc", rc::syntax_posix_basic | rc::emacs_extensions, 0,
     "1:-bc"},
    {"emacs_syntax_classes", "\\s(x\\s)\\S ", "(x)a ", rc::syntax_posix_basic | rc::emacs_extensions,
     0, "0:(x)a"},
    {"emacs_symbol_class", "\\s_+", "ab+-c", rc::syntax_posix_basic | rc::emacs_extensions, 0,
     "2:+-"},
    // Options.
    {"option_scoped_to_group", "(a(?i)b)B", "aBB", 0, 0, "0:aBB|aB"},
    {"option_scope_ends", "(a(?i)b)B", "aBb", 0, 0, "nomatch"},
    {"option_body", "(?i:a)A", "AA", 0, 0, "0:AA"},
    {"option_body_case_is_restored_on_backtracking", "(?:(?i:a)x|aB)", "aB", 0, 0, "0:aB"},
    {"option_negated", "(?i)a(?-i)a", "AA", 0, 0, "nomatch"},
    {"option_multiline", "(?m)^b", "a\nb", rc::anchors_at_text_only, 0, "2:b"},
    {"option_dot_all", "a(?s).", "a\n", rc::dot_excludes_newline, 0, "0:a\n"},
    {"option_dot_excludes", "a(?-s).", "a\n", rc::dot_matches_newline, 0, "nomatch"},
    {"branch_reset", "(?|(a)|(b))c", "bc", 0, 0, "0:bc|b"},
    {"line_ending", "a\\R+b", "a\r\n\x85\x0b" "b", 0, 0, "0:a\r\n\x85\x0b" "b"},
    {"line_ending_is_atomic", "\\R\\n", "\r\n", 0, 0, "nomatch"},
    {"named_back_reference", "(?<n>a|b)\\k<n>", "abb", 0, 0, "1:bb|b"},
    {"relative_back_reference", "(a)(b)\\g{-2}", "aba", 0, 0, "0:aba|a|b"},
};

class ExtensionMatches : public ::testing::TestWithParam<match_row> {};

TEST_P(ExtensionMatches, Outcome) {
  const match_row& row = GetParam();
  EXPECT_EQ(outcome(row.pattern, row.subject, row.syntax, row.flags), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ExtensionMatches, ::testing::ValuesIn(match_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// A text that ends before the pattern is complete counts as a match from the start of the attempt
// to the end of the text. In "xab" the attempt at offset 1 reads "ab" and then lacks the c, so the
// match covers offsets 1 to 3.
TEST(PartialMatch, CoversTheRestOfTheText) {
  const regex_object expression("abc");
  const std::string text = "xab";
  match_results results;
  ASSERT_TRUE(vorlix::search(text.data(), text.data() + text.size(), results, expression,
                             rc::allow_partial));
  EXPECT_EQ(results.str(0), "ab");
  EXPECT_EQ(results.prefix().str(), "x");
  // The partial match ends where the text ends, so the suffix is empty, and an empty suffix
  // reports matched as false.
  EXPECT_FALSE(results.suffix().matched);
}

// Traced on "baab": a* matches empty at 0, so the start moves on to 1, where "aa" is found with
// the skipped b as its prefix. The next start is 3, the end of "aa", where an empty match is
// allowed. The one after it is 4, the end of the text, with the second b as prefix. No start is
// left after that and the loop ends.
TEST(ContinuedSearch, WalksEveryMatch) {
  const regex_object expression("a*");
  const std::string text = "baab";
  const char* const first = text.data();
  const char* const last = first + text.size();
  // Carries the walk: the calls in the loop get the same arguments each time, so the place to
  // resume comes from the previous match held here. The same object has to be passed on unchanged.
  match_results results;
  std::string seen;
  ASSERT_TRUE(vorlix::search(first, last, results, expression, 0));
  do {
    seen += std::to_string(results[0].first - first) + ":" +
            results.str(0) + "[" + results.prefix().str() + "] ";
  } while (vorlix::search(first, last, results, expression, rc::continued_search));
  // An empty match moves the next start one on; a non-empty one does not.
  EXPECT_EQ(seen, "0:[] 1:aa[b] 3:[] 4:[b] ");
}

// \G holds where a search starts, which for a continued search is the end of the previous match.
// On "aab" that gives matches at 0 and 1; the third search starts at 2, finds b there, and no
// later start can satisfy \G.
TEST(ContinuedSearch, KeepsGAtThePreviousEnd) {
  const regex_object expression("\\Ga");
  const std::string text = "aab";
  const char* const first = text.data();
  match_results results;
  ASSERT_TRUE(vorlix::search(first, first + 3, results, expression, 0));
  ASSERT_TRUE(vorlix::search(first, first + 3, results, expression, rc::continued_search));
  EXPECT_EQ(results[0].first - first, 1);
  EXPECT_FALSE(vorlix::search(first, first + 3, results, expression, rc::continued_search));
}

// On "ba" the first match is empty at 0. The second search may not return an empty match, so it
// passes over the b and the result is the "a" at 1.
TEST(ContinuedSearch, NoEmptyMatchKeepsTheStart) {
  const regex_object expression("a*");
  const std::string text = "ba";
  const char* const first = text.data();
  match_results results;
  ASSERT_TRUE(vorlix::search(first, first + 2, results, expression, 0));
  ASSERT_TRUE(vorlix::search(first, first + 2, results, expression,
                             rc::continued_search | rc::no_empty_match));
  EXPECT_EQ(results[0].first - first, 1);
  EXPECT_EQ(results.str(0), "a");
}

// Gives the code of the regex_error that the search throws, or 0 when the search ends normally,
// whether or not it found a match. The function of the same name in matcher_limits_test.cpp gives
// -1 in that case.
std::int32_t search_error(const std::string& pattern, const std::string& subject) {
  // Compiled outside the try block, so a compile-time error escapes and fails the test; it cannot
  // pass for a limit reached while matching.
  const regex_object expression(pattern);
  match_results results;
  try {
    vorlix::search(subject.data(), subject.data() + subject.size(), results, expression, 0);
  } catch (const regex_error& error) {
    return error.code();
  }
  return 0;
}

// The text has no b, so the first three patterns would fail only after trying the ways to split
// the run into pieces of one or two characters. For thirty characters there are 1346269 of them,
// far above the effort bound, which is 100001 for the shortest inputs in matcher_limits_test.cpp.
TEST(ExtensionLimits, PathologicalPatternsEndWithTooComplex) {
  const std::string text(30, 'a');
  EXPECT_EQ(search_error("^(?:(a|aa)(?1)?)*b", text), rc::too_complex);
  EXPECT_EQ(search_error("^(?:(a)?(?(1)a|a))*b", text), rc::too_complex);
  EXPECT_EQ(search_error("^(?:(?=a)(a|aa))*b", text), rc::too_complex);
  // The possessive *+ gives nothing back: a round takes two characters whichever branch the
  // condition picks, fifteen rounds reach the end, b fails there, and the search ends with no
  // match and no error.
  EXPECT_EQ(search_error("^(?:a(?(1)a|(a)?))*+b", text), 0);
}

TEST(ExtensionLimits, ConditionalAssertionsCountTowardsTheNestingLimit) {
  // Every conditional's assertion runs in a nested machine.
  const auto nested = [](int depth) {
    // Each assertion holds the next conditional: nested(2) is (?(?=a(?(?=aa)a))a). A level
    // consumes one a before the next one starts, so the innermost assertion of nested(80) reads
    // offsets 79 and 80, and a text of 100 characters is long enough to reach it.
    std::string pattern;
    for (int i = 0; i < depth; ++i) pattern += "(?(?=a";
    pattern += "a";
    for (int i = 0; i < depth; ++i) pattern += ")a)";
    return pattern;
  };
  // The edge is the same as for nested atomic groups in matcher_limits_test.cpp: 79 run and 80 do
  // not. Both patterns compile; the second fails while matching.
  EXPECT_EQ(search_error(nested(79), std::string(100, 'a')), 0);
  EXPECT_EQ(search_error(nested(80), std::string(100, 'a')), rc::too_complex);
}

TEST(ExtensionLimits, DeepRecursionRunsOutOfStack) {
  // Every call saves the results: deep enough, the saved copies exceed the
  // backtrack stack's budget.
  std::string pattern;
  // The empty groups consume nothing; they only widen the results that a call saves, to 202
  // entries with the whole match and the group added below.
  for (int i = 0; i < 200; ++i) pattern += "()";
  // (?-1) counts back from the group opened last, which is the one it stands in, so group 201
  // calls itself after an a. On 20000 characters the calls could nest nearly 20000 deep.
  pattern += "(a(?-1)?)";
  // The code is out_of_stack and not too_complex, so the stack runs out before the effort bound is
  // reached.
  EXPECT_EQ(search_error(pattern, std::string(20000, 'a')), rc::out_of_stack);
}

}  // namespace
