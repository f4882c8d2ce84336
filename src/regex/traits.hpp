// Character traits of the regex engine: per-locale data built once and shared
// read-only through a process-wide most-recently-used cache. Every character is
// taken as its unsigned code (0..255) before any table lookup.
#ifndef VORLIX_SRC_REGEX_TRAITS_HPP
#define VORLIX_SRC_REGEX_TRAITS_HPP

#include <vorlix/regex.hpp>

#include <cstddef>
#include <cstdint>
#include <locale>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace vorlix {

using char_class_mask = std::uint32_t;

namespace re_detail_500 {

// Facet bits come from the platform's classification facet; the engine's own
// bits sit above bit 23, clear of every facet bit.
constexpr char_class_mask mask_space = std::ctype_base::space;
constexpr char_class_mask mask_print = std::ctype_base::print;
constexpr char_class_mask mask_cntrl = std::ctype_base::cntrl;
constexpr char_class_mask mask_upper = std::ctype_base::upper;
constexpr char_class_mask mask_lower = std::ctype_base::lower;
constexpr char_class_mask mask_alpha = std::ctype_base::alpha;
constexpr char_class_mask mask_digit = std::ctype_base::digit;
constexpr char_class_mask mask_punct = std::ctype_base::punct;
constexpr char_class_mask mask_xdigit = std::ctype_base::xdigit;
constexpr char_class_mask mask_facet = mask_space | mask_print | mask_cntrl | mask_upper |
                                       mask_lower | mask_alpha | mask_digit | mask_punct |
                                       mask_xdigit;
constexpr char_class_mask mask_blank = 0x1000000;
constexpr char_class_mask mask_underscore = 0x2000000;
constexpr char_class_mask mask_unicode = 0x4000000;
constexpr char_class_mask mask_horizontal = 0x8000000;
constexpr char_class_mask mask_vertical = 0x10000000;
static_assert((mask_facet & 0xFF000000u) == 0, "facet bits collide with the engine's");

enum class syntax_kind : std::uint8_t {
  plain = 0,
  open_group = 1,
  close_group = 2,
  dollar = 3,
  caret = 4,
  dot = 5,
  star_repeat = 6,
  plus_repeat = 7,
  question_repeat = 8,
  open_set = 9,
  close_set = 10,
  bar = 11,
  backslash = 12,
  hash = 13,
  dash = 14,
  open_brace = 15,
  close_brace = 16,
  digit = 17,
  word_boundary = 18,
  not_word_boundary = 19,
  word_start = 20,
  word_end = 21,
  class_escape = 22,
  negated_class_escape = 23,
  text_start_escape = 24,
  text_end_escape = 25,
  newline = 26,
  interval_comma = 27,
  bell = 28,
  form_feed = 29,
  line_feed = 30,
  carriage_return = 31,
  tab = 32,
  vertical_tab = 33,
  hex = 34,
  control = 35,
  class_colon = 36,
  equals = 37,
  escape_char = 38,
  quote_end = 47,
  quote_start = 48,
  grapheme = 49,
  any_unit = 50,
  lenient_text_end = 51,
  match_continue = 52,
  exclamation = 53,
  property = 54,
  not_property = 55,
  named_char_escape = 56,
  group_reference = 57,
  reset_start = 58,
  line_ending_escape = 59,
};

enum class sort_key_form : std::uint8_t { unknown, fixed_width, delimited };

// The cache key: a locale and the identities of the three facets the engine
// uses. Only the facet pointers take part in the ordering.
struct traits_facets {
  explicit traits_facets(const std::locale& from);
  std::locale locale;
  const std::ctype<char>* ctype;
  const std::messages<char>* messages;  // null when the locale has none
  const std::collate<char>* collate;
  bool operator<(const traits_facets& other) const noexcept;
};

class cpp_regex_traits_implementation : public traits_facets {
public:
  explicit cpp_regex_traits_implementation(const traits_facets& key);

  syntax_kind syntax_kind_of(char c) const noexcept {
    return syntax_map_[static_cast<unsigned char>(c)];
  }
  char to_lower(char c) const noexcept { return lower_map_[static_cast<unsigned char>(c)]; }
  bool is_class(char c, char_class_mask mask) const noexcept {
    return (class_map_[static_cast<unsigned char>(c)] & mask) != 0;
  }
  char_class_mask lookup_class_name(const char* first, const char* last) const;
  std::string lookup_collating_name(const char* first, const char* last) const;
  std::string sort_key(const char* first, const char* last) const;
  std::string primary_sort_key(const char* first, const char* last) const;
  sort_key_form key_form() const noexcept { return form_; }
  char key_delimiter() const noexcept { return delimiter_; }

private:
  // Every class bit a character has, and its lower-case form, both asked of
  // the facets once so that per-character questions are table lookups.
  char_class_mask classes_of(char c) const;
  syntax_kind syntax_map_[256];
  char_class_mask class_map_[256];
  char lower_map_[256];
  sort_key_form form_ = sort_key_form::unknown;
  char delimiter_ = 0;
};

// Read-only stream buffer over a caller's range; nothing is copied.
class parser_buf : public std::streambuf {
protected:
  std::streambuf* setbuf(char* p, std::streamsize n) override;
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
};

// The traits data for a locale, from the process-wide cache.
std::shared_ptr<const cpp_regex_traits_implementation> cached_traits(const std::locale& locale);
// Entries the cache holds now (for tests and diagnostics).
std::size_t traits_cache_size();

const char* error_text(int code) noexcept;

}  // namespace re_detail_500

class cpp_regex_traits {
public:
  cpp_regex_traits();  // the global locale at this moment
  explicit cpp_regex_traits(const std::locale& locale);

  re_detail_500::syntax_kind syntax_kind_of(char c) const noexcept {
    return data_->syntax_kind_of(c);
  }
  char translate(char c, bool icase) const { return icase ? data_->to_lower(c) : c; }
  char to_lower(char c) const { return data_->to_lower(c); }
  bool is_class(char c, char_class_mask mask) const { return data_->is_class(c, mask); }
  char_class_mask lookup_class_name(const char* first, const char* last) const {
    return data_->lookup_class_name(first, last);
  }
  char_class_mask lookup_class_name(std::string_view name) const {
    return data_->lookup_class_name(name.data(), name.data() + name.size());
  }
  std::string lookup_collating_name(const char* first, const char* last) const {
    return data_->lookup_collating_name(first, last);
  }
  std::string sort_key(const char* first, const char* last) const {
    return data_->sort_key(first, last);
  }
  std::string primary_sort_key(const char* first, const char* last) const {
    return data_->primary_sort_key(first, last);
  }
  // Reads a number at position (advanced past it), -1 when none can be read.
  std::int64_t parse_integer(const char*& position, const char* end, int radix) const;
  std::string error_message(int code) const { return re_detail_500::error_text(code); }

  const re_detail_500::cpp_regex_traits_implementation& data() const noexcept { return *data_; }
  const std::shared_ptr<const re_detail_500::cpp_regex_traits_implementation>& shared_data()
      const noexcept {
    return data_;
  }

private:
  std::shared_ptr<const re_detail_500::cpp_regex_traits_implementation> data_;
};

class regex_traits : public cpp_regex_traits {
public:
  using cpp_regex_traits::cpp_regex_traits;
};

// What a compiled expression holds through a shared pointer, so that a
// re-compile into the same regex_object keeps the same locale data.
class regex_traits_wrapper : public regex_traits {
public:
  using regex_traits::regex_traits;
};

}  // namespace vorlix

#endif
