// Cutting DOT text into tokens. Every pattern is anchored with \A and searched
// over [cursor, end) with that range's start as the text's start, so a pattern
// can only match at the cursor; the cursor only moves forward. Byte tables
// probed from the patterns themselves tell where a search cannot match and
// what its match is (blanks and comments, words, punctuation, numbers, quoted
// strings), so the engine runs only where that is not certain, and every token
// is still exactly the patterns' cut.
#include "graphviz/dot_scanner.hpp"

#include "graphviz/dot_patterns.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>

#include <cstring>
#include <ios>
#include <limits>
#include <ostream>
#include <sstream>
#include <typeinfo>

namespace vorlix::read_graphviz_detail {

namespace {

const char* const printed_names[] = {
    "<strict>",      "<graph>",       "<digraph>",      "<node>",          "<edge>",
    "<subgraph>",    "<left_brace>",  "<right_brace>",  "<semicolon>",     "<equal>",
    "<left_bracket>", "<right_bracket>", "<comma>",     "<colon>",         "<dash-greater>",
    "<dash-dash>",   "<plus>",        "<left_paren>",   "<right_paren>",   "<at>",
    "<identifier>",  "<quoted_string>", "<eof>",
};

// Which of the searched patterns may match at a byte.
enum : unsigned char {
  may_skip = 1,
  may_be_identifier = 2,
  is_digit = 4,             // \d of the engine
  may_be_number = 8,
  is_blank = 16,            // \s of the engine
  is_word = 32,             // \w of the engine
  is_punctuation_byte = 64, // a whole punctuation token alone
};

token_kind keyword_kind(const char* first, std::size_t length, const std::ctype<char>& facet) {
  struct keyword {
    const char* text;
    std::size_t length;
    token_kind kind;
  };
  static const keyword keywords[] = {
      {"strict", 6, token_kind::strict}, {"graph", 5, token_kind::graph},
      {"digraph", 7, token_kind::digraph}, {"node", 4, token_kind::node},
      {"edge", 4, token_kind::edge},     {"subgraph", 8, token_kind::subgraph},
  };
  if (length < 4 || length > 8) return token_kind::identifier;
  char lower[8];
  for (std::size_t i = 0; i < length; ++i) lower[i] = facet.tolower(first[i]);
  for (const keyword& candidate : keywords) {
    if (candidate.length == length && std::memcmp(candidate.text, lower, length) == 0)
      return candidate.kind;
  }
  return token_kind::identifier;
}

token_kind punctuation_kind(const std::string& text) {
  switch (text[0]) {
    case '[': return token_kind::left_bracket;
    case ']': return token_kind::right_bracket;
    case '{': return token_kind::left_brace;
    case '}': return token_kind::right_brace;
    case ';': return token_kind::semicolon;
    case '=': return token_kind::equal;
    case ',': return token_kind::comma;
    case ':': return token_kind::colon;
    case '+': return token_kind::plus;
    case '(': return token_kind::left_paren;
    case ')': return token_kind::right_paren;
    case '@': return token_kind::at;
    default: return text[1] == '>' ? token_kind::dash_greater : token_kind::dash_dash;
  }
}

// The first of two bytes in [at, end), or end. Eight bytes are passed over
// at once while neither is among them: after the exclusive or, the test
// flags a word exactly when one of its bytes is zero.
const char* find_either(const char* at, const char* end, char first, char second) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  const std::uint64_t first_bytes = ones * static_cast<unsigned char>(first);
  const std::uint64_t second_bytes = ones * static_cast<unsigned char>(second);
  while (end - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t a = word ^ first_bytes;
    const std::uint64_t b = word ^ second_bytes;
    if ((((a - ones) & ~a) | ((b - ones) & ~b)) & highs) break;
    at += 8;
  }
  while (at != end && *at != first && *at != second) ++at;
  return at;
}

// The text between the quotes with the backslash of \" removed and the pair
// \<line feed> left out; every other backslash stays as written, and the byte
// after it is looked at again.
void assign_unescaped(std::string& out, const char* first, const char* last) {
  out.resize(static_cast<std::size_t>(last - first));
  char* write = &out[0];
  for (;;) {
    const char* escape = find_either(first, last, '\\', '\\');
    std::memcpy(write, first, static_cast<std::size_t>(escape - first));
    write += escape - first;
    if (last - escape < 2) {
      if (escape != last) *write++ = '\\';
      break;
    }
    if (escape[1] == '"') {
      *write++ = '"';
      first = escape + 2;
    } else if (escape[1] == '\n') {
      first = escape + 2;
    } else {
      *write++ = '\\';
      first = escape + 1;
    }
  }
  out.resize(static_cast<std::size_t>(write - &out[0]));
}

// The global locale's digit grouping, with a zero size after the first ending
// the grouping (no further separator) where the standard formatter would go on
// grouping with the size before it.
class grouping_ended_at_zero : public std::numpunct<char> {
public:
  grouping_ended_at_zero(const std::numpunct<char>& original, std::string grouping)
      : decimal_point_(original.decimal_point()),
        thousands_sep_(original.thousands_sep()),
        grouping_(std::move(grouping)),
        truename_(original.truename()),
        falsename_(original.falsename()) {}

protected:
  char do_decimal_point() const override { return decimal_point_; }
  char do_thousands_sep() const override { return thousands_sep_; }
  std::string do_grouping() const override { return grouping_; }
  std::string do_truename() const override { return truename_; }
  std::string do_falsename() const override { return falsename_; }

private:
  char decimal_point_;
  char thousands_sep_;
  std::string grouping_;
  std::string truename_;
  std::string falsename_;
};

void imbue_grouping_rule(std::ostream& out) {
  const std::locale global;
  const auto& punctuation = std::use_facet<std::numpunct<char>>(global);
  std::string grouping = punctuation.grouping();
  const std::size_t zero = grouping.find('\0', 1);
  if (zero == std::string::npos) return;
  grouping.resize(zero);
  grouping += static_cast<char>(std::numeric_limits<char>::max());
  out.imbue(std::locale(global, new grouping_ended_at_zero(punctuation, std::move(grouping))));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const token& value) {
  const auto kind = static_cast<std::int32_t>(value.kind);
  out << (kind >= 0 && kind <= 22 ? printed_names[kind] : "<invalid type>");
  return out << " '" << value.text << "'";
}

template <class T>
std::string to_text(const T& value) {
  std::ostringstream out;
  imbue_grouping_rule(out);
  out.exceptions(std::ios_base::badbit | std::ios_base::failbit);
  try {
    out << value;
  } catch (const std::ios_base::failure&) {
    throw_without_location(bad_lexical_cast(typeid(T), typeid(std::string)));
  }
  if (!out) throw_without_location(bad_lexical_cast(typeid(T), typeid(std::string)));
  return out.str();
}

template std::string to_text<token>(const token&);
template std::string to_text<int>(const int&);

text_position position_after(const std::string& text, std::size_t from, text_position at_from,
                             std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::uint32_t line = at_from.line;
  const char* line_start = nullptr;  // null: the line of `from`
  const char* const end = text.data() + offset;
  for (const char* found = static_cast<const char*>(std::memchr(text.data() + from, '\n', offset - from));
       found != nullptr; found = static_cast<const char*>(std::memchr(found + 1, '\n', end - (found + 1)))) {
    ++line;
    line_start = found + 1;
  }
  if (line_start == nullptr) return {line, static_cast<std::uint32_t>(at_from.column + (offset - from))};
  return {line, static_cast<std::uint32_t>(end - line_start + 1)};
}

dot_scanner::dot_scanner(const std::string& text, const text_part& part)
    : text_(text),
      part_(part),
      cursor_(text.data() + part.first),
      input_end_(text.data() + part.last),
      lower_case_(std::use_facet<std::ctype<char>>(locale_)),
      skip_pattern_(dot_patterns::skip),
      identifier_pattern_(dot_patterns::identifier),
      punctuation_pattern_(dot_patterns::punctuation),
      number_pattern_(dot_patterns::number),
      quoted_pattern_(dot_patterns::quoted),
      html_tag_pattern_(dot_patterns::html_tag),
      cdata_pattern_(dot_patterns::cdata) {
  // Editors write a byte order mark; it is not part of the document.
  if (part.first == 0 && part.last >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) cursor_ += 3;

  std::memset(byte_kinds_, 0, sizeof byte_kinds_);
}

// Runs the patterns over the byte alone (after '_' for word bytes, after an
// empty block comment for blanks, where no other skipped form can start);
// done the first time the byte is looked at, since a text uses few distinct
// bytes.
unsigned char dot_scanner::probe(unsigned char code) {
  const char byte = static_cast<char>(code);
  match_results found;  // the cursor's match may still be read
  unsigned char bits = probed;
  const char after_comment[5] = {'/', '*', '*', '/', byte};
  if (search(after_comment, after_comment + 5, found, skip_pattern_) &&
      found[0].second == after_comment + 5)
    bits |= is_blank | may_skip;
  if (search(&byte, &byte + 1, found, identifier_pattern_)) bits |= may_be_identifier;
  const char word[2] = {'_', byte};
  if (search(word, word + 2, found, identifier_pattern_) && found[0].second == word + 2)
    bits |= is_word;
  if (search(&byte, &byte + 1, found, punctuation_pattern_)) bits |= is_punctuation_byte;
  if (search(&byte, &byte + 1, found, number_pattern_)) bits |= is_digit | may_be_number;
  // These start a match only together with the bytes after them (a line
  // break, a blank to the engine or not, before an indented # line).
  if (byte == '/' || byte == '\\' || byte == '#' || byte == '\n' || byte == '\f' || byte == '\r')
    bits |= may_skip;
  if (byte == '-' || byte == '.') bits |= may_be_number;
  byte_kinds_[code] = bits;
  return bits;
}

namespace {

// Where the engine's ^ and $ see a line break.
inline bool is_line_break(char byte) { return byte == '\n' || byte == '\f' || byte == '\r'; }

// The shortest .*?$ from a position: up to the first line break or the end.
const char* line_end(const char* from, const char* end) {
  while (from != end && !is_line_break(*from)) ++from;
  return from;
}

// The tag pattern's backtracking stack overflows after some tens of thousands
// of quoted values (an error that passes through to the caller); tags with
// more choices are left to the pattern so that they end exactly as it ends.
constexpr unsigned fast_choices = 4096;

}  // namespace

// The skip pattern's repetition, alternatives in its order: a # line after
// blanks, a line break and spaces or tabs; blanks; a line comment; a block
// comment; a # line where ^ holds (the search's start or after a line break);
// a backslash and a line feed. It stops where none matches, an unclosed block
// comment included. Cut here however long the run is: the pattern's own stack
// would give out after some tens of thousands of pieces, and a valid text
// must read.
const char* dot_scanner::skip_end() {
  const char* const from = cursor_;
  const char* at = from;
  while (at != input_end_) {
    if (is_line_break(*at) || (kinds_of(*at) & is_blank)) {
      // The first two alternatives over one pass: the blanks' first line
      // break followed by spaces or tabs and a '#' starts an indented # line;
      // without one, the blanks are taken whole.
      const char* blank = at;
      const char* hash = nullptr;
      for (;; ++blank) {
        if (blank != input_end_ && is_line_break(*blank)) {
          const char* indent = blank + 1;
          while (indent != input_end_ && (*indent == ' ' || *indent == '\t')) ++indent;
          if (indent != input_end_ && *indent == '#') {
            hash = indent;
            break;
          }
        }
        if (blank == input_end_ || !(kinds_of(*blank) & is_blank)) break;
      }
      if (hash != nullptr) {
        at = line_end(hash + 1, input_end_);
        continue;
      }
      if (blank != at) {
        at = blank;
        continue;
      }
    }
    if (*at == '/' && input_end_ - at > 1 && at[1] == '/') {
      at = line_end(at + 2, input_end_);
    } else if (*at == '/' && input_end_ - at > 1 && at[1] == '*') {
      const char* star = at + 2;
      for (;;) {
        star = static_cast<const char*>(std::memchr(star, '*', input_end_ - star));
        if (star == nullptr || input_end_ - star < 2) return at;
        if (star[1] == '/') break;
        ++star;
      }
      at = star + 2;
    } else if (*at == '#' && (at == from || is_line_break(at[-1]))) {
      at = line_end(at + 1, input_end_);
    } else if (*at == '\\' && input_end_ - at > 1 && at[1] == '\n') {
      at += 2;
    } else {
      break;
    }
  }
  return at;
}

namespace {

// Whether the pattern's match at the start of the text ends after `length`
// bytes.
bool takes(const regex_object& pattern, const std::string& text, std::size_t length) {
  match_results found;
  return search(text.data(), text.data() + text.size(), found, pattern) &&
         static_cast<std::size_t>(found[0].second - text.data()) == length;
}

// The byte values 0 to 255 in order, leaving out those in `except`.
std::string every_byte_but(const char* except) {
  std::string bytes;
  for (int code = 0; code < 256; ++code) {
    if (std::strchr(except, code) == nullptr || code == 0) bytes += static_cast<char>(code);
  }
  return bytes;
}

}  // namespace

// Probes the quoted pattern with every plain byte, every escaped byte, and a
// quote inside: where it takes them as the loop of quoted_end does, that loop
// cuts.
bool dot_scanner::quoted_by_two_bytes() {
  if (quoted_rule_ == pattern_rule::unknown) {
    const std::string plain = "\"" + every_byte_but("\"\\") + "\"";
    std::string pairs = "\"";
    for (int code = 0; code < 256; ++code) {
      pairs += '\\';
      pairs += static_cast<char>(code);
    }
    pairs += '"';
    quoted_rule_ = takes(quoted_pattern_, plain, plain.size()) &&
                   takes(quoted_pattern_, pairs, pairs.size()) &&
                   takes(quoted_pattern_, "\"a\"b\"", 3)
                       ? pattern_rule::holds
                       : pattern_rule::differs;
  }
  return quoted_rule_ == pattern_rule::holds;
}

// Probes the tag pattern with every byte it takes alone, a slash inside,
// quoted values holding '>' and an empty-element end, and a '!'; and the
// CDATA pattern with every byte: where they take them as the loops of
// tag_end and cdata_end do, those loops cut.
bool dot_scanner::markup_by_bytes() {
  if (markup_rule_ == pattern_rule::unknown) {
    const std::string plain = "<" + every_byte_but("!?'\"/>") + ">";
    const std::string quoted = "<'>'\"/>\"a/b/>";
    const std::string cdata = "<![CDATA[" + every_byte_but("") + "]]>";
    markup_rule_ = takes(html_tag_pattern_, plain, plain.size()) &&
                   takes(html_tag_pattern_, quoted, quoted.size()) &&
                   !takes(html_tag_pattern_, "<a!>", 4) &&
                   takes(cdata_pattern_, cdata, cdata.size())
                       ? pattern_rule::holds
                       : pattern_rule::differs;
  }
  return markup_rule_ == pattern_rule::holds;
}

// The tag pattern at a '<': an optional '/', then bytes other than !?'" and
// quoted values, each choice the shortest, up to the first '>' or "/>". Quoted
// values and slashes leave choices on the pattern's stack; tags with very
// many of them are left to it.
const char* dot_scanner::tag_end(const char* open) {
  if (!markup_by_bytes()) return nullptr;
  const char* at = open + 1;
  if (at != input_end_ && *at == '/') ++at;
  for (unsigned choices = 0; at != input_end_;) {
    const char byte = *at;
    if (byte == '>') return at + 1;
    if (byte == '!' || byte == '?') return nullptr;
    if (byte == '/' || byte == '\'' || byte == '"') {
      if (++choices == fast_choices) return nullptr;
      if (byte == '/') {
        if (input_end_ - at > 1 && at[1] == '>') return at + 2;
        ++at;
        continue;
      }
      const char* close = static_cast<const char*>(std::memchr(at + 1, byte, input_end_ - at - 1));
      if (close == nullptr) return nullptr;
      at = close + 1;
    } else {
      ++at;
    }
  }
  return nullptr;
}

// The CDATA pattern at the cursor: its literal opening, then the first "]]>".
const char* dot_scanner::cdata_section_end() {
  static constexpr char opening[] = "<![CDATA[";
  constexpr std::ptrdiff_t opening_length = sizeof opening - 1;
  if (markup_by_bytes()) {
    if (input_end_ - cursor_ < opening_length || std::memcmp(cursor_, opening, opening_length) != 0)
      return nullptr;
    for (const char* at = cursor_ + opening_length;; ++at) {
      at = static_cast<const char*>(std::memchr(at, ']', input_end_ - at));
      if (at == nullptr || input_end_ - at < 3) break;
      if (at[1] == ']' && at[2] == '>') return at + 3;
    }
  }
  return match_here(cdata_pattern_) ? found_[0].second : nullptr;  // it fails, or its rule differs
}

const char* dot_scanner::quoted_end(const char* open, bool& unescapes) {
  unescapes = false;
  if (!quoted_by_two_bytes()) return nullptr;
  const char* at = open + 1;
  for (;;) {
    at = find_either(at, input_end_, '"', '\\');
    if (at == input_end_) return nullptr;
    if (*at == '"') return at + 1;
    if (input_end_ - at < 2) return nullptr;  // '.' finds no byte after the backslash
    // Unescaping acts on a backslash before '"' or a line feed, the second
    // of a pair of backslashes included.
    if (at[1] == '"' || at[1] == '\n' || (at[1] == '\\' && input_end_ - at > 2 && at[2] == '\n'))
      unescapes = true;
    at += 2;
  }
}

namespace {

// [-]? taken first; then \.\d+, else \d+(?:\.\d*)? with greedy runs.
template <class Digit>
const char* number_from(const char* at, const char* end, Digit digit) {
  if (at != end && *at == '.' && end - at > 1 && digit(at[1])) {
    at += 2;
    while (at != end && digit(*at)) ++at;
    return at;
  }
  if (at == end || !digit(*at)) return nullptr;
  ++at;
  while (at != end && digit(*at)) ++at;
  if (at != end && *at == '.') {
    ++at;
    while (at != end && digit(*at)) ++at;
  }
  return at;
}

}  // namespace

const char* dot_scanner::number_end() {
  const auto digit = [this](char byte) { return (kinds_of(byte) & is_digit) != 0; };
  const char* end = *cursor_ == '-' ? number_from(cursor_ + 1, input_end_, digit) : nullptr;
  return end != nullptr ? end : number_from(cursor_, input_end_, digit);
}

bool dot_scanner::match_here(const regex_object& pattern) {
  return search(cursor_, input_end_, found_, pattern, 0, cursor_);
}

token dot_scanner::next_raw() {
  if (peeked_) {
    token front = std::move(*peeked_);
    peeked_.reset();
    return front;
  }
  return cut_raw();
}

const token& dot_scanner::peek_raw() {
  if (!peeked_) peeked_ = cut_raw();
  return *peeked_;
}

token dot_scanner::next_token() {
  token first = next_raw();
  if (first.kind != token_kind::quoted_string) return first;
  while (peek_raw().kind == token_kind::plus) {
    next_raw();
    token next = next_raw();
    if (next.kind != token_kind::quoted_string)
      lex_fail("Must have quoted string after string concatenation");
    first.text += next.text;
  }
  first.kind = token_kind::identifier;
  return first;
}

token dot_scanner::cut_raw() {
  if (cursor_ != input_end_ && (kinds_of(*cursor_) & may_skip)) cursor_ = skip_end();
  token result;
  result.offset = static_cast<std::size_t>(cursor_ - text_.data());
  if (cursor_ == input_end_) {
    result.kind = token_kind::eof;
    return result;
  }
  const unsigned char bits = kinds_of(*cursor_);
  bool unescapes = false;
  if (bits & may_be_identifier) {
    // The pattern's first class admits this byte, so it matches here, and its
    // greedy \w* takes the whole run of word bytes after it.
    const char* end = cursor_ + 1;
    while (end != input_end_ && (kinds_of(*end) & is_word)) ++end;
    result.text = std::string(cursor_, end);
    cursor_ = end;
    result.kind = keyword_kind(result.text.data(), result.text.size(), lower_case_);
  } else if (bits & is_punctuation_byte) {
    // The pattern's first alternative: this byte alone.
    result.text = std::string(1, *cursor_);
    ++cursor_;
    result.kind = punctuation_kind(result.text);
  } else if (*cursor_ == '-' && input_end_ - cursor_ > 1 && (cursor_[1] == '>' || cursor_[1] == '-')) {
    // The pattern's second alternative.
    result.text = std::string(cursor_, cursor_ + 2);
    cursor_ += 2;
    result.kind = punctuation_kind(result.text);
  } else if (const char* numeral = (bits & may_be_number) ? number_end() : nullptr) {
    // "1e-05" would split into 1, e and -05: refused where the numeral ends.
    if (numeral != input_end_ && (kinds_of(*numeral) & may_be_identifier)) {
      cursor_ = numeral;
      lex_fail("Badly delimited number");
    }
    result.text.assign(cursor_, numeral);
    cursor_ = numeral;
    result.kind = token_kind::identifier;
  } else if (const char* closed = *cursor_ == '"' ? quoted_end(cursor_, unescapes) : nullptr;
             closed != nullptr || (*cursor_ == '"' && match_here(quoted_pattern_))) {
    if (closed == nullptr) {
      closed = found_[0].second;
      unescapes = true;
    }
    if (unescapes)
      assign_unescaped(result.text, cursor_ + 1, closed - 1);
    else
      result.text.assign(cursor_ + 1, closed - 1);
    cursor_ = closed;
    result.kind = token_kind::quoted_string;
    result.written_as = detail::graph::value_kind::quoted;
  } else if (*cursor_ == '<') {
    cut_html(result);
  } else {
    lex_fail("Invalid character");
  }
  return result;
}

// An HTML string: a CDATA section standing alone, or text between an opening
// '<' and the first '>' outside the tags and CDATA sections inside it.
void dot_scanner::cut_html(token& result) {
  const char* start = cursor_;
  if (const char* section = cdata_section_end()) {
    cursor_ = section;
  } else {
    ++cursor_;
    for (;;) {
      cursor_ = find_either(cursor_, input_end_, '<', '>');
      if (cursor_ == input_end_) lex_fail("Unclosed HTML string");
      if (*cursor_ == '>') {
        ++cursor_;
        break;
      }
      const char* item = tag_end(cursor_);
      if (item == nullptr && match_here(html_tag_pattern_)) item = found_[0].second;
      if (item == nullptr) item = cdata_section_end();
      if (item == nullptr) lex_fail("Invalid contents in HTML string");
      cursor_ = item;
    }
  }
  result.kind = token_kind::identifier;
  result.text.assign(start, cursor_);
  result.written_as = detail::graph::value_kind::html;
}

void dot_scanner::lex_fail(const char* message) const {
  const char c = cursor_ != input_end_ ? *cursor_ : '\0';
  std::string text = message;
  if (c != '\0') {
    text += " (char is '";
    text += c;
    text += "')";
  } else {
    text += " (at end of input)";
  }
  const text_position where = position_of(static_cast<std::size_t>(cursor_ - text_.data()));
  throw_without_location(bad_graphviz_syntax(text, where.line, where.column));
}

}  // namespace vorlix::read_graphviz_detail
