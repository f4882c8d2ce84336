// The DOT tokenizer: which tokens a text gives (skipping, keywords, numerals,
// quoted strings and joining, HTML strings), the exact lexical error texts,
// where errors are reported, and to_text.
#include "graphviz/dot_parser.hpp"
#include "graphviz/dot_scanner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <stdexcept>
#include <vector>
#include <streambuf>
#include <string>

namespace vorlix::read_graphviz_detail {
namespace {

// Every token up to the end of the text in printed form, separated by " | ".
std::string tokens_of(const std::string& text) {
  // The scanner is built anew for each text, so it runs under whatever global locale the caller
  // has installed by then.
  dot_scanner scanner(text);
  std::string printed;
  for (;;) {
    const token next = scanner.next_token();
    if (!printed.empty()) printed += " | ";
    printed += to_text(next);
    // The end token is printed before the loop stops, which is why each expected list closes with
    // "<eof> ''" and an empty text still prints one token.
    if (next.kind == token_kind::eof) return printed;
  }
}

// Scans the whole text through tokens_of and keeps just the message of the error that ends the
// scan; tokens cut before it are dropped.
std::string lexical_error(const std::string& text) {
  try {
    tokens_of(text);
  } catch (const bad_graphviz_syntax& error) {
    return error.what();
  }
  // A text that scans cleanly gives this marker, so a missing error shows up as an ordinary
  // mismatch in the caller's comparison.
  return "(no error)";
}

// Serves both tables below. The name becomes part of the test's name, so it must be unique within
// its table and made of letters, digits and underscores. The text is a C string and ends at its
// first NUL, so a text containing one needs a test of its own.
struct scan_case {
  const char* name;
  const char* text;
  const char* tokens;
};

class Tokens : public testing::TestWithParam<scan_case> {};

TEST_P(Tokens, AreCutAsWritten) {
  EXPECT_EQ(tokens_of(GetParam().text), GetParam().tokens);
}

// Numerals and quoted strings print as identifiers, and keywords keep their spelling whatever
// their case. In "1.2.3" the numeral ends at the second point, which begins the numeral .3. In
// "--5" the two dashes are taken as an operator before the sign could join the 5. A literal split
// such as "\xFF" "1" ends the hex escape, which would otherwise swallow the following digit.
const scan_case token_cases[] = {
    {"empty", "", "<eof> ''"},
    {"only_blanks_and_comments", " \t\n// line\n/* block\n over lines */\n# hash\n\\\n", "<eof> ''"},
    {"keywords_in_any_case", "DiGrAph STRICT Node edge SUBGRAPH graph",
     "<digraph> 'DiGrAph' | <strict> 'STRICT' | <node> 'Node' | <edge> 'edge' | "
     "<subgraph> 'SUBGRAPH' | <graph> 'graph' | <eof> ''"},
    {"keyword_prefix_is_identifier", "nodes _x9 graphs", "<identifier> 'nodes' | <identifier> '_x9' | <identifier> 'graphs' | <eof> ''"},
    {"punctuation", "{}[];=,:+()@->--",
     "<left_brace> '{' | <right_brace> '}' | <left_bracket> '[' | <right_bracket> ']' | "
     "<semicolon> ';' | <equal> '=' | <comma> ',' | <colon> ':' | <plus> '+' | <left_paren> '(' | "
     "<right_paren> ')' | <at> '@' | <dash-greater> '->' | <dash-dash> '--' | <eof> ''"},
    {"numerals", "-5 -.5 1. .5", "<identifier> '-5' | <identifier> '-.5' | <identifier> '1.' | <identifier> '.5' | <eof> ''"},
    {"numeral_stops_at_second_point", "1.2.3", "<identifier> '1.2' | <identifier> '.3' | <eof> ''"},
    {"numeral_then_separator", "1,2;3]-4", "<identifier> '1' | <comma> ',' | <identifier> '2' | <semicolon> ';' | "
     "<identifier> '3' | <right_bracket> ']' | <identifier> '-4' | <eof> ''"},
    // Bytes 128 to 255 are identifier bytes, as letters are.
    {"utf8_names_bare", "Z\xC3\xBCrich -- \xD0\x9D\xD0\xB0\xD0\xB7",
     "<identifier> 'Z\xC3\xBCrich' | <dash-dash> '--' | <identifier> '\xD0\x9D\xD0\xB0\xD0\xB7' | <eof> ''"},
    {"high_byte_starts_identifier", "\xE9t\xE9 _\xFF" "1", "<identifier> '\xE9t\xE9' | <identifier> '_\xFF" "1' | <eof> ''"},
    {"byte_order_mark_elsewhere", "a\xEF\xBB\xBF", "<identifier> 'a\xEF\xBB\xBF' | <eof> ''"},
    {"dashes_before_digits", "--5", "<dash-dash> '--' | <identifier> '5' | <eof> ''"},
    {"escaped_quote_loses_backslash", R"("a\"b")", "<identifier> 'a\"b' | <eof> ''"},
    {"other_escapes_stay", R"("a\nb\\c")", "<identifier> 'a\\nb\\\\c' | <eof> ''"},
    {"backslash_line_feed_disappears", "\"a\\\nb\"", "<identifier> 'ab' | <eof> ''"},
    {"quoted_string_spans_lines", "\"a\nb\"", "<identifier> 'a\nb' | <eof> ''"},
    {"joined_strings", "\"a\" + \"b\"+\"c\"", "<identifier> 'abc' | <eof> ''"},
    {"plus_alone", "+ a", "<plus> '+' | <identifier> 'a' | <eof> ''"},
    {"hash_right_after_token_is_skipped", "a#x y\nb", "<identifier> 'a' | <identifier> 'b' | <eof> ''"},
    {"hash_line_after_blanks_and_line_feed", "a \n#x\nb", "<identifier> 'a' | <identifier> 'b' | <eof> ''"},
    {"indented_hash_lines", "a\n  #x\r\t#y\n\n \t # z\fb", "<identifier> 'a' | <identifier> 'b' | <eof> ''"},
    {"blanks_then_escaped_line_feed", "a \\\n b", "<identifier> 'a' | <identifier> 'b' | <eof> ''"},
    {"line_comment_ends_at_line_feed", "a // x\nb", "<identifier> 'a' | <identifier> 'b' | <eof> ''"},
    {"byte_order_mark_skipped", "\xEF\xBB\xBF" "digraph", "<digraph> 'digraph' | <eof> ''"},
    // HTML strings: bounded by the outer angle brackets.
    {"html_doubly_bracketed", "<<b>bold</b>>", "<identifier> '<<b>bold</b>>' | <eof> ''"},
    {"html_table", "<<table><tr><td>1</td></tr></table>>",
     "<identifier> '<<table><tr><td>1</td></tr></table>>' | <eof> ''"},
    {"html_plain_text", "<data>", "<identifier> '<data>' | <eof> ''"},
    {"html_text_with_empty_tag", "<Line 1<br/>Line 2>", "<identifier> '<Line 1<br/>Line 2>' | <eof> ''"},
    {"html_singly_bracketed_element", "<b>x</b>",
     "<identifier> '<b>' | <identifier> 'x' | <identifier> '</b>' | <eof> ''"},
    {"html_lone_tag", "<b>", "<identifier> '<b>' | <eof> ''"},
    {"html_bang_text", "<!x>", "<identifier> '<!x>' | <eof> ''"},
    {"html_quoted_attribute_holds_bracket", "<<a href=\"x>y\">t</a>>",
     "<identifier> '<<a href=\"x>y\">t</a>>' | <eof> ''"},
    {"html_cdata_alone", "<![CDATA[>]]>", "<identifier> '<![CDATA[>]]>' | <eof> ''"},
    {"html_cdata_inside", "<a<![CDATA[>]]>b>", "<identifier> '<a<![CDATA[>]]>b>' | <eof> ''"},
    {"html_empty", "<>", "<identifier> '<>' | <eof> ''"},
};

// Names each case after its row, so a failure reports the row instead of an index.
INSTANTIATE_TEST_SUITE_P(Scanner, Tokens, testing::ValuesIn(token_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class LexicalErrors : public testing::TestWithParam<scan_case> {};

TEST_P(LexicalErrors, NameTheCharacterAtTheCursor) {
  // The tokens field holds the expected error message in this suite.
  EXPECT_EQ(lexical_error(GetParam().text), GetParam().tokens);
}

// The character named is the one at the cursor when the error is raised, not always the start of
// the fault. For 7.38668800442932e-05 the numeral has been cut and the cursor is on e. For "a" +
// b; the token b has already been read, so the message names the semicolon, or the end of input
// when nothing follows b. The hash cases mark the limit of hash comments: one after a blank on a
// line already begun is an error, as is one indented by a vertical tab.
const scan_case error_cases[] = {
    {"hash_after_blank", "a #x", "Invalid character (char is '#')"},
    {"hash_after_blank_and_comment", "a\n/* */ #x", "Invalid character (char is '#')"},
    {"hash_indented_by_a_vertical_tab", "a\n\v#x", "Invalid character (char is '#')"},
    {"hash_after_an_escaped_line_feed_and_blank", "a\\\n #x", "Invalid character (char is '#')"},
    {"lone_dash", "- x", "Invalid character (char is '-')"},
    {"unterminated_quote", "a \"bc", "Invalid character (char is '\"')"},
    {"unterminated_block_comment", "a /* x", "Invalid character (char is '/')"},
    {"backslash_carriage_return", "a\\\r\nb", "Invalid character (char is '\\')"},
    // A numeral runs into a letter, '_' or a byte of 128 or more: refused where it ends.
    {"unquoted_exponent", "weight=7.38668800442932e-05", "Badly delimited number (char is 'e')"},
    {"digits_then_letters", "12ab", "Badly delimited number (char is 'a')"},
    {"fraction_then_underscore", "-.5_x", "Badly delimited number (char is '_')"},
    {"numeral_then_high_byte", "1\xC3\xA9", "Badly delimited number (char is '\xC3')"},
    {"stray_closing_bracket", "<<b>x</b>> >", "Invalid character (char is '>')"},
    {"plus_then_identifier", "\"a\" + b;", "Must have quoted string after string concatenation (char is ';')"},
    {"plus_then_end", "\"a\" + b", "Must have quoted string after string concatenation (at end of input)"},
    {"html_unclosed", "<<b>x", "Unclosed HTML string (at end of input)"},
    {"html_open_bracket_only", "<a", "Unclosed HTML string (at end of input)"},
    {"html_unterminated_cdata_opening", "<![CDATA[x", "Unclosed HTML string (at end of input)"},
    {"html_bang_inside", "<a<!x>b>", "Invalid contents in HTML string (char is '<')"},
    {"html_question_inside", "<a<?x?>b>", "Invalid contents in HTML string (char is '<')"},
};

INSTANTIATE_TEST_SUITE_P(Scanner, LexicalErrors, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading on after the end is allowed and gives the end token again, so a caller looking ahead
// needs no check of its own.
TEST(Scanner, EndOfTextRepeats) {
  const std::string text = "  a";
  dot_scanner scanner(text);
  EXPECT_EQ(scanner.next_token().text, "a");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scanner.next_token().kind, token_kind::eof);
}

TEST(Scanner, NulByteIsReportedAsEndOfInput) {
  // The length 3 is given explicitly because building the string from the literal alone would stop
  // at the NUL and leave "a ", which has no error. The message treats a NUL at the cursor like the
  // end of the text.
  EXPECT_EQ(lexical_error(std::string("a \0", 3)), "Invalid character (at end of input)");
}

// Line and column both count from 1, and the column counts bytes.
struct position_case {
  const char* name;
  const char* text;
  const char* message;
  std::uint32_t line;
  std::uint32_t column;
};

class ErrorPositions : public testing::TestWithParam<position_case> {};

TEST_P(ErrorPositions, PointAtTheOffendingByte) {
  const position_case& row = GetParam();
  try {
    dot_document document;
    // Goes through the parser, not the scanner alone, so that syntax errors and lexical errors are
    // held to the same position rules. The flag asks for a directed graph, in keeping with the
    // digraph texts of the table.
    parse_dot(row.text, document, true);
    FAIL() << "no error";
  } catch (const bad_graphviz_syntax& error) {
    // Converted to a string so that contents are compared; two character pointers would be
    // compared by address.
    EXPECT_EQ(std::string(error.what()), row.message);
    EXPECT_EQ(error.line(), row.line);
    EXPECT_EQ(error.column(), row.column);
  }
}

// A syntax error points at the first byte of the look-ahead token: in "  a -> ;" the semicolon is
// byte 8 of its line. An unclosed HTML string points at the end of the text, column 9, not at its
// opening bracket in column 7. A failed joining points past the token that was read, so after " y"
// it is the bracket in column 3. The byte order mark takes three columns, which puts the '!' in
// column 4.
const position_case position_cases[] = {
    {"syntax_error_at_look_ahead", "digraph {\n  a -> ;\n}",
     "Wanted \"subgraph\", \"{\", or identifier to start node or subgraph (token is \"<semicolon> ';'\")", 2, 8},
    {"syntax_error_at_end", "digraph {\n a", "Invalid start token for statement (token is \"<eof> ''\")", 2, 3},
    {"invalid_character", "digraph {\n\n  a ! b\n}", "Invalid character (char is '!')", 3, 5},
    {"unclosed_html_at_end", "digraph {\n a [l=<x", "Unclosed HTML string (at end of input)", 2, 9},
    {"concatenation_after_token", "digraph {\n a [l=\"x\" +\n y]", "Must have quoted string after string concatenation (char is ']')", 3, 3},
    {"byte_order_mark_counts_as_bytes", "\xEF\xBB\xBF!", "Invalid character (char is '!')", 1, 4},
};

INSTANTIATE_TEST_SUITE_P(Scanner, ErrorPositions, testing::ValuesIn(position_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Digit grouping built here, not taken from a system locale.
struct grouping_punct : std::numpunct<char> {
  // The grouping is a std::string, not a character pointer, because a group size of zero is a NUL
  // byte inside it.
  grouping_punct(std::string grouping, char separator) : grouping_(std::move(grouping)), separator_(separator) {}
  std::string do_grouping() const override { return grouping_; }
  char do_thousands_sep() const override { return separator_; }
  std::string grouping_;
  char separator_;
};

class global_locale_guard {
public:
  // Setting the global locale returns the one it replaces, which is kept for the destructor.
  // Restoring there also covers a test left early by an assertion or an exception, and guards in
  // nested scopes unwind in reverse order.
  explicit global_locale_guard(const std::locale& replacement) : previous_(std::locale::global(replacement)) {}
  ~global_locale_guard() { std::locale::global(previous_); }

private:
  std::locale previous_;
};

// '$' a letter in a locale built here, beside the system's UTF-8 locale.
class dollar_letter : public std::ctype<char> {
public:
  dollar_letter() : std::ctype<char>(table()) {}

private:
  // The facet base stores the pointer it is given, so the entries need static storage to outlive
  // this call.
  static const mask* table() {
    static mask entries[table_size];
    std::copy(classic_table(), classic_table() + table_size, entries);
    entries[static_cast<unsigned char>('$')] = alpha | print;
    return entries;
  }
};

TEST(Scanner, HighBytesAreIdentifierBytesInEveryLocale) {
  // The order matters: the check after the loop picks the dollar locale as locales[1]. The
  // optional system locale is appended behind it and does not shift that index.
  std::vector<std::locale> locales{std::locale::classic(),
                                   std::locale(std::locale::classic(), new dollar_letter)};
  try {
    // Constructing a locale by name throws runtime_error when the system does not have it.
    locales.emplace_back("C.UTF-8");
  } catch (const std::runtime_error&) {
    // not installed here: the two others still run
  }
  for (const std::locale& locale : locales) {
    // Replaced on each pass; the guard's end of scope restores the previous locale before the next
    // one is installed.
    global_locale_guard guard(locale);
    SCOPED_TRACE(locale.name());
    EXPECT_EQ(tokens_of("Z\xC3\xBCrich\x80\xFF \xD0\x9D"),
              "<identifier> 'Z\xC3\xBCrich\x80\xFF' | <identifier> '\xD0\x9D' | <eof> ''");
    EXPECT_EQ(lexical_error("9\xC3"), "Badly delimited number (char is '\xC3')");
  }
  // Below 128 the locale still decides.
  global_locale_guard guard(locales[1]);
  EXPECT_EQ(tokens_of("$\xC3$"), "<identifier> '$\xC3$' | <eof> ''");
  // As '$' now counts as a letter, it could start an identifier, and a numeral may not run
  // straight into one.
  EXPECT_EQ(lexical_error("1$"), "Badly delimited number (char is '$')");
}

TEST(ToText, WritesIntegersWithTheGlobalLocalesGrouping) {
  // Without a guard no separators are expected, so this relies on a global locale that does not
  // group digits.
  EXPECT_EQ(to_text(1234567), "1234567");
  EXPECT_EQ(to_text(-42), "-42");
  {
    global_locale_guard guard(std::locale(std::locale::classic(), new grouping_punct("\3", ',')));
    EXPECT_EQ(to_text(1234567), "1,234,567");
    // The sign stays outside the grouping: the digits 1234 split into 1 and 234, and the minus is
    // put in front.
    EXPECT_EQ(to_text(-1234), "-1,234");
    EXPECT_EQ(to_text(999), "999");
  }
  {
    global_locale_guard guard(std::locale(std::locale::classic(), new grouping_punct("\1\2", '.')));
    // Group sizes are read from the right: one digit first, then two, and the last size repeats.
    // 1234567 splits into 7, 56, 34 and 12.
    EXPECT_EQ(to_text(1234567), "12.34.56.7");
  }
  {
    // A size of zero ends the grouping, so after the rightmost two digits the remaining 12345
    // stays whole. The length is passed because the literal would otherwise be cut at its NUL.
    global_locale_guard guard(std::locale(std::locale::classic(), new grouping_punct(std::string("\2\0", 2), '\'')));
    EXPECT_EQ(to_text(1234567), "12345'67");
  }
}

TEST(ToText, PrintsTokens) {
  // The offset and the last member do not appear in the printed form; kind and text decide it.
  EXPECT_EQ(to_text(token{token_kind::dash_greater, "->", 0, {}}), "<dash-greater> '->'");
  EXPECT_EQ(to_text(token{token_kind::eof, "", 0, {}}), "<eof> ''");
  // The casts make kinds that have no name, one too high and one negative, so a lookup by kind has
  // to check both ends of its range.
  EXPECT_EQ(to_text(token{static_cast<token_kind>(23), "x", 0, {}}), "<invalid type> 'x'");
  EXPECT_EQ(to_text(token{static_cast<token_kind>(-1), "x", 0, {}}), "<invalid type> 'x'");
}

// A number formatter whose output goes nowhere, so the stream turns bad.
struct refusing_buffer : std::streambuf {
  // The buffer has no room of its own, so a character written to it lands here and is refused.
  int_type overflow(int_type) override { return traits_type::eof(); }
};
struct refusing_put : std::num_put<char> {
  // Overriding the long form is enough for an int, because the stream's insertion operator hands
  // an int to the facet as a long.
  iter_type do_put(iter_type, std::ios_base&, char, long) const override {
    // Static because the returned iterator still points at the buffer after this function ends.
    static refusing_buffer sink;
    iter_type out(&sink);
    *out = 'x';
    // The refused write has marked this iterator as failed; the stream checks that after the facet
    // returns and sets its bad bit.
    return out;
  }
};

TEST(ToText, FailedWriteIsABadLexicalCast) {
  global_locale_guard guard(std::locale(std::locale::classic(), new refusing_put));
  try {
    to_text(5);
    FAIL() << "no error";
  } catch (const bad_lexical_cast& error) {
    // The error carries the types of the conversion, int to string, so a handler can tell which
    // conversion failed without reading the message.
    EXPECT_EQ(error.source_type(), typeid(int));
    EXPECT_EQ(error.target_type(), typeid(std::string));
    EXPECT_STREQ(error.what(), "bad lexical cast: source type value could not be interpreted as target");
  }
}

}  // namespace
}  // namespace vorlix::read_graphviz_detail
