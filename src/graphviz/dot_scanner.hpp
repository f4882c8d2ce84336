// The DOT tokenizer: cuts the caller's text into tokens with seven patterns of
// the library's own regular-expression engine, compiled once per scanner.
// The text is read in place and never copied: it must stay unchanged while the
// scanner lives. Tokens own copies of their text and remember where they start.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_SCANNER_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_SCANNER_HPP

#include "graphviz/text_part.hpp"

#include <vorlix/graph/graphviz.hpp>
#include <vorlix/regex.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <locale>
#include <optional>
#include <string>

namespace vorlix::read_graphviz_detail {

enum class token_kind : std::int32_t {
  strict = 0,
  graph = 1,
  digraph = 2,
  node = 3,
  edge = 4,
  subgraph = 5,
  left_brace = 6,
  right_brace = 7,
  semicolon = 8,
  equal = 9,
  left_bracket = 10,
  right_bracket = 11,
  comma = 12,
  colon = 13,
  dash_greater = 14,
  dash_dash = 15,
  plus = 16,
  left_paren = 17,
  right_paren = 18,
  at = 19,
  identifier = 20,
  quoted_string = 21,
  eof = 22,
  invalid = 23,
};

struct token {
  token_kind kind = token_kind::eof;
  std::string text;
  std::size_t offset = 0;  // byte offset of the token's first character in the text
  detail::graph::value_kind written_as = detail::graph::value_kind::bare;
};

// The printed form: the kind's name, a blank, and the text between apostrophes.
std::ostream& operator<<(std::ostream& out, const token& value);

// Writes a value with its stream output operator under the global locale (so an
// int shows the locale's digit grouping); bad_lexical_cast when writing fails.
template <class T>
std::string to_text(const T& value);


// Whether a pattern cuts as the scanner's own byte loop does.
enum class pattern_rule : unsigned char { unknown, holds, differs };

class dot_scanner {
public:
  explicit dot_scanner(const std::string& text) : dot_scanner(text, whole_text(text)) {}
  // Reads only the part; token offsets and positions are those of the whole text.
  dot_scanner(const std::string& text, const text_part& part);
  dot_scanner(std::string&&) = delete;  // the text must outlive the scanner
  dot_scanner(std::string&&, const text_part&) = delete;

  token next_raw();
  // The next raw token without taking it; valid until the next call.
  const token& peek_raw();
  // A raw token with quoted strings joined over '+': what the parser reads.
  token next_token();
  [[noreturn]] void lex_fail(const char* message) const;
  text_position position_of(std::size_t offset) const {
    return position_after(text_, part_.first, part_.start, offset);
  }
  const text_part& part() const { return part_; }

private:
  token cut_raw();
  // The end of the skip pattern's match at the cursor.
  const char* skip_end();
  // The end of the quoted pattern's match at an opening quote, or null where
  // the pattern must decide (no closing quote: it fails); tells whether
  // unescaping changes the text.
  const char* quoted_end(const char* open, bool& unescapes);
  // The end of the number pattern's match at the cursor, or null: no match.
  const char* number_end();
  bool quoted_by_two_bytes();
  // The end of the tag pattern's match at a '<', or null where the pattern
  // must decide (it fails, or the tag holds very many choices).
  const char* tag_end(const char* open);
  // The end of the CDATA pattern's match at the cursor, or null: no match.
  const char* cdata_section_end();
  bool markup_by_bytes();
  bool match_here(const regex_object& pattern);
  void cut_html(token& result);

  const std::string& text_;
  text_part part_;
  const char* cursor_;
  const char* input_end_;
  std::optional<token> peeked_;  // the raw token peeked at, if any
  std::locale locale_;           // the global locale when the scanner was built
  const std::ctype<char>& lower_case_;
  regex_object skip_pattern_;
  regex_object identifier_pattern_;
  regex_object punctuation_pattern_;
  regex_object number_pattern_;
  regex_object quoted_pattern_;
  regex_object html_tag_pattern_;
  regex_object cdata_pattern_;
  match_results found_;
  // Whether a quoted string is every byte but '"' and '\\' taken alone and a
  // backslash with any byte after it, up to the first other '"'; found by
  // running the quoted pattern once.
  pattern_rule quoted_rule_ = pattern_rule::unknown;
  pattern_rule markup_rule_ = pattern_rule::unknown;  // the same for the tag and CDATA patterns
  // Per byte: which patterns may match at it, and whether it is a blank, a
  // digit, a word byte or a whole punctuation token; found by running the
  // patterns over the byte (so they agree with the engine's classes) when
  // first needed.
  static constexpr unsigned char probed = 128;
  unsigned char kinds_of(char byte) {
    const unsigned char code = static_cast<unsigned char>(byte);
    return (byte_kinds_[code] & probed) ? byte_kinds_[code] : probe(code);
  }
  unsigned char probe(unsigned char code);
  unsigned char byte_kinds_[256];
};

}  // namespace vorlix::read_graphviz_detail

#endif
