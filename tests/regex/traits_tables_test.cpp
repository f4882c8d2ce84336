// The traits' built-in tables and per-character questions under the classic
// locale: syntax kinds, class names and classification, collating names, sort
// keys, number reading through parser_buf, and the error texts.
#include "regex/traits.hpp"

#include <gtest/gtest.h>

#include <istream>
#include <string>

namespace {

using vorlix::cpp_regex_traits;
using vorlix::re_detail_500::syntax_kind;

// Building from the classic locale explicitly keeps the expected values independent of whatever
// global locale another test has set. Each call returns a new object by value, so the tests can
// use it as a temporary inside one expression.
cpp_regex_traits classic() { return cpp_regex_traits(std::locale::classic()); }

struct kind_row {
  // Every character in the string is expected to have the same kind, so "A`" with 24 checks both
  // 'A' and '`'. The string is walked up to its terminator, so a NUL character can't be listed
  // here.
  const char* characters;
  int kind;
};

TEST(TraitsSyntaxMap, EveryListedCharacterHasItsKind) {
  const kind_row rows[] = {
      {"(", 1},  {")", 2},  {"$", 3},  {"^", 4},  {".", 5},  {"*", 6},  {"+", 7},
      {"?", 8},  {"[", 9},  {"]", 10}, {"|", 11}, {"\\", 12}, {"#", 13}, {"-", 14},
      {"{", 15}, {"}", 16}, {"0123456789", 17}, {"b", 18}, {"B", 19}, {"<", 20},
      {">", 21}, {"A`", 24}, {"z'", 25}, {"\n", 26}, {",", 27}, {"a", 28}, {"f", 29},
      {"n", 30}, {"r", 31}, {"t", 32}, {"v", 33}, {"x", 34}, {"c", 35}, {":", 36},
      {"=", 37}, {"e", 38}, {"E", 47}, {"Q", 48}, {"X", 49}, {"C", 50}, {"Z", 51},
      {"G", 52}, {"!", 53}, {"p", 54}, {"P", 55}, {"N", 56}, {"gk", 57}, {"K", 58},
      {"R", 59},
      // Unassigned letters: lower case are class escapes, upper case negated ones.
      {"dhijlmoqsuwy", 22}, {"DFHIJLMOSTUVWY", 23},
      {" \t\r@%&;\"~_/", 0}};
  for (const kind_row& row : rows) {
    for (const char* c = row.characters; *c; ++c)
      EXPECT_EQ(static_cast<int>(classic().syntax_kind_of(*c)), row.kind) << "character " << *c;
  }
}

TEST(TraitsSyntaxMap, HighCodesArePlain) {
  // The counter is an int because a char could never reach 256 and end the loop. Where char is
  // signed, the cast turns 128 into -128, so this also checks that negative char values are looked
  // up properly.
  for (int code = 128; code < 256; ++code)
    EXPECT_EQ(classic().syntax_kind_of(static_cast<char>(code)), syntax_kind::plain) << code;
}

TEST(TraitsClassNames, LookupIsExactThenLowerCased) {
  struct row {
    const char* name;
    // Zero is the answer for an unknown name.
    vorlix::char_class_mask mask;
  };
  using namespace vorlix::re_detail_500;
  // "WORD" and "S" match only after lower-casing. "alphax" shows that a name must match as a
  // whole, not merely begin with a known one.
  const row rows[] = {
      {"w", mask_underscore | mask_alpha | mask_digit},
      {"word", mask_underscore | mask_alpha | mask_digit},
      {"WORD", mask_underscore | mask_alpha | mask_digit},
      {"Alpha", mask_alpha},
      {"alnum", mask_alpha | mask_digit},
      {"graph", mask_alpha | mask_digit | mask_punct},
      {"d", mask_digit},
      {"blank", mask_blank},
      {"h", mask_horizontal},
      {"v", mask_vertical},
      {"unicode", mask_unicode},
      {"xdigit", mask_xdigit},
      {"S", mask_space},
      {"foo", 0},
      {"", 0},
      {"alphax", 0},
  };
  for (const row& r : rows) {
    const std::string name = r.name;
    EXPECT_EQ(classic().lookup_class_name(name.data(), name.data() + name.size()), r.mask)
        << name;
  }
}

TEST(TraitsClassification, EngineBitsAndFacetBits) {
  using namespace vorlix::re_detail_500;
  // One matching bit is enough: 'q' is no digit, yet it belongs to the combined mask. The
  // underscore needs its own bit because the classic locale classes it as punctuation.
  const auto word = mask_underscore | mask_alpha | mask_digit;
  EXPECT_TRUE(classic().is_class('_', word));
  EXPECT_TRUE(classic().is_class('q', word));
  EXPECT_FALSE(classic().is_class('-', word));
  // Blank here means space that doesn't end a line, so '\v' counts although the C library's
  // isblank accepts only space and tab in the classic locale.
  EXPECT_TRUE(classic().is_class('\v', mask_blank));
  EXPECT_TRUE(classic().is_class('\t', mask_blank));
  EXPECT_TRUE(classic().is_class(' ', mask_blank));
  EXPECT_FALSE(classic().is_class('\n', mask_blank));
  EXPECT_FALSE(classic().is_class('\r', mask_blank));
  EXPECT_TRUE(classic().is_class('\n', mask_vertical));
  EXPECT_TRUE(classic().is_class('\r', mask_vertical));
  EXPECT_FALSE(classic().is_class(' ', mask_vertical));
  EXPECT_TRUE(classic().is_class(' ', mask_horizontal));
  EXPECT_FALSE(classic().is_class('\n', mask_horizontal));
  // Since any shared bit would give true, one question with both masks rules out all of their
  // classes for each high code.
  for (int code = 128; code < 256; ++code) {
    EXPECT_FALSE(classic().is_class(static_cast<char>(code), mask_facet | mask_unicode)) << code;
  }
}

TEST(TraitsCollatingNames, NamesDigraphsAndSingleCharacters) {
  struct row {
    const char* name;
    // A std::string can hold the one NUL byte expected for "NUL"; a plain literal would read as
    // empty, which stands for an unknown name. The lookup is case-sensitive, so "Space" finds
    // nothing.
    std::string expected;
  };
  const row rows[] = {
      {"space", " "},        {"NUL", std::string(1, '\0')}, {"DEL", "\x7f"},
      {"tilde", "~"},        {"left-square-bracket", "["},  {"zero", "0"},
      {"ch", "ch"},          {"LJ", "LJ"},                  {"x", "x"},
      {"xy", ""},            {"Space", ""},
  };
  for (const row& r : rows) {
    const std::string name = r.name;
    EXPECT_EQ(classic().lookup_collating_name(name.data(), name.data() + name.size()),
              r.expected)
        << name;
  }
}

TEST(TraitsSortKeys, ClassicLocaleKeysAndForm) {
  const char a[] = "a\xff";
  // The key is four bytes for two characters: 'b', 'a', 0xff, 'b'. The literal is split because
  // "\xffb" would be read as a single hex escape.
  EXPECT_EQ(classic().sort_key(a, a + 2), std::string("ba\xff" "b"));
  EXPECT_EQ(classic().data().key_form(), vorlix::re_detail_500::sort_key_form::unknown);
  // The primary key folds case and is never empty.
  EXPECT_EQ(classic().primary_sort_key(a, a + 1), "a");
  const char upper[] = "A";
  EXPECT_EQ(classic().primary_sort_key(upper, upper + 1), "a");
  // An empty range yields one NUL byte, so the expected string is built by length; comparing with
  // "" would fail.
  EXPECT_EQ(classic().primary_sort_key(a, a), std::string(1, '\0'));
}

TEST(TraitsParseInteger, StopsAtSeparatorAndFailsWithoutMoving) {
  struct row {
    const char* text;
    int radix;
    // A value of -1 reports failure, and the position then stays where it was. That includes
    // twenty nines, which don't fit in 64 bits: they fail rather than being clamped or cut short.
    std::int64_t value;
    std::ptrdiff_t consumed;
  };
  // "ff}" in radix 16 gives 15 * 16 + 15 = 255 and stops at the brace after two characters. "0777"
  // in radix 8 gives 7 * 64 + 7 * 8 + 7 = 511, with the leading zero counted among the four
  // consumed.
  const row rows[] = {
      {"12,5", 10, 12, 2},   {"123}", 10, 123, 3}, {"ff}", 16, 255, 2},
      {"0777", 8, 511, 4},   {"x12", 10, -1, 0},   {"", 10, -1, 0},
      {"99999999999999999999", 10, -1, 0},
  };
  for (const row& r : rows) {
    const std::string text = r.text;
    // The parser advances this pointer itself, so it starts afresh for each row and its distance
    // from the start is the number of characters consumed.
    const char* position = text.data();
    EXPECT_EQ(classic().parse_integer(position, text.data() + text.size(), r.radix), r.value)
        << text;
    EXPECT_EQ(position - text.data(), r.consumed) << text;
  }
}

TEST(TraitsParserBuf, SeeksWithinTheRangeOnly) {
  char text[] = "abcdef";
  vorlix::re_detail_500::parser_buf buffer;
  // The length 6 leaves out the terminator, so valid positions run from 0 to 6. The checks below
  // share this buffer and depend on their order, as each successful seek sets the start for the
  // next relative one.
  buffer.pubsetbuf(text, 6);
  const auto in = std::ios_base::in;
  EXPECT_EQ(buffer.pubseekoff(2, std::ios_base::beg, in), std::streampos(2));
  EXPECT_EQ(buffer.sgetc(), 'c');
  EXPECT_EQ(buffer.pubseekoff(3, std::ios_base::cur, in), std::streampos(5));
  // From position 5, two more would be 7, past the end.
  EXPECT_EQ(buffer.pubseekoff(2, std::ios_base::cur, in), std::streampos(-1));
  EXPECT_EQ(buffer.sgetc(), 'f');  // a failed seek does not move
  // Offsets from the end count backwards, so 4 means 6 - 4 = 2; a standard file or string buffer
  // would need -4 for that.
  EXPECT_EQ(buffer.pubseekoff(4, std::ios_base::end, in), std::streampos(2));
  EXPECT_EQ(buffer.pubseekoff(7, std::ios_base::end, in), std::streampos(-1));
  EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::beg, std::ios_base::out), std::streampos(-1));
  // Position 6, just past the last character, is a valid target, while 7 is not.
  EXPECT_EQ(buffer.pubseekpos(6, in), std::streampos(6));
  EXPECT_EQ(buffer.pubseekpos(7, in), std::streampos(-1));
  // Position 1 is in range, but the mode must be input alone; adding output makes the seek fail.
  EXPECT_EQ(buffer.pubseekpos(1, std::ios_base::in | std::ios_base::out), std::streampos(-1));
}

TEST(TraitsErrorMessages, TableAndUnknownCodes) {
  EXPECT_EQ(classic().error_message(0), "Success");
  EXPECT_EQ(classic().error_message(8), "Unmatched marking parenthesis ( or \\(.");
  EXPECT_EQ(classic().error_message(16), "Unmatched ) or \\)");
  EXPECT_EQ(classic().error_message(18),
            "The complexity of matching the regular expression exceeded predefined bounds.  Try "
            "refactoring the regular expression to make each choice made by the state machine "
            "unambiguous.  This exception is thrown to prevent \"eternal\" matches that take an "
            "indefinite period time to locate.");
  EXPECT_EQ(classic().error_message(20), "Invalid or unterminated Perl (?...) sequence.");
  // Code 20 still has a text of its own; 21, a far larger code and a negative one all get the same
  // fallback.
  EXPECT_EQ(classic().error_message(21), "Unknown error.");
  EXPECT_EQ(classic().error_message(99), "Unknown error.");
  EXPECT_EQ(classic().error_message(-1), "Unknown error.");
}

}  // namespace
