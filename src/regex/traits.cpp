// Per-locale character data of the regex engine and the process-wide cache that
// shares it. An implementation object is immutable once built; the cache's list
// and index change only under its one mutex.
#include "regex/traits.hpp"

#include <algorithm>
#include <cstring>
#include <istream>
#include <list>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace vorlix {
namespace re_detail_500 {
namespace {

// Pairs a class name with its mask. Several names may share one mask, as "d" and "digit" do, so a
// mask cannot be mapped back to a single name.
struct class_name_entry {
  std::string_view name;
  char_class_mask mask;
};

// Sorted by byte order: the lookup is a binary search.
constexpr class_name_entry class_names[] = {
    {"alnum", mask_alpha | mask_digit},
    {"alpha", mask_alpha},
    {"blank", mask_blank},
    {"cntrl", mask_cntrl},
    {"d", mask_digit},
    {"digit", mask_digit},
    {"graph", mask_alpha | mask_digit | mask_punct},
    {"h", mask_horizontal},
    {"l", mask_lower},
    {"lower", mask_lower},
    {"print", mask_print},
    {"punct", mask_punct},
    {"s", mask_space},
    {"space", mask_space},
    {"u", mask_upper},
    {"unicode", mask_unicode},
    {"upper", mask_upper},
    {"v", mask_vertical},
    {"w", mask_underscore | mask_alpha | mask_digit},
    {"word", mask_underscore | mask_alpha | mask_digit},
    {"xdigit", mask_xdigit},
};

// The index is the character code, so the order must not change: "NUL" is entry 0, "space" 32,
// "zero" 48, "A" 65 and "DEL" 127. An entry inserted or dropped would shift the code of each name
// after it.
constexpr std::string_view collating_names[128] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "alert", "backspace", "tab", "newline",
    "vertical-tab", "form-feed", "carriage-return", "SO", "SI", "DLE", "DC1", "DC2", "DC3",
    "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "IS4", "IS3", "IS2", "IS1", "space",
    "exclamation-mark", "quotation-mark", "number-sign", "dollar-sign", "percent-sign",
    "ampersand", "apostrophe", "left-parenthesis", "right-parenthesis", "asterisk",
    "plus-sign", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
    "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less-than-sign",
    "equals-sign", "greater-than-sign", "question-mark", "commercial-at", "A", "B", "C", "D",
    "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "left-square-bracket", "backslash", "right-square-bracket",
    "circumflex", "underscore", "grave-accent", "a", "b", "c", "d", "e", "f", "g", "h", "i",
    "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "left-curly-bracket", "vertical-line", "right-curly-bracket", "tilde", "DEL"};

// Two-character collating elements, which stand for themselves. The match is exact, so each case
// variant needs its own entry; "aE" is not listed and is therefore unknown.
constexpr std::string_view digraphs[] = {"ae", "Ae", "AE", "ch", "Ch", "CH", "ll",
                                         "Ll", "LL", "ss", "Ss", "SS", "nj", "Nj",
                                         "NJ", "dz", "Dz", "DZ", "lj", "Lj", "LJ"};

// Indexed by the numeric error code. The last entry also serves as the text for codes out of
// range, so a new text means changing the array size and the limits in error_text together.
constexpr const char* error_texts[22] = {
    "Success",
    "No match",
    "Invalid regular expression.",
    "Invalid collation character.",
    "Invalid character class name, collating name, or character range.",
    "Invalid or unterminated escape sequence.",
    "Invalid back reference: specified capturing group does not exist.",
    "Unmatched [ or [^ in character class declaration.",
    "Unmatched marking parenthesis ( or \\(.",
    "Unmatched quantified repeat operator { or \\{.",
    "Invalid content of repeat range.",
    "Invalid range end in character class",
    "Out of memory.",
    "Invalid preceding regular expression prior to repetition operator.",
    "Premature end of regular expression",
    "Regular expression is too large.",
    "Unmatched ) or \\)",
    "Empty regular expression.",
    "The complexity of matching the regular expression exceeded predefined bounds.  "
    "Try refactoring the regular expression to make each choice made by the state machine "
    "unambiguous.  This exception is thrown to prevent \"eternal\" matches that take an "
    "indefinite period time to locate.",
    "Ran out of stack space trying to match the regular expression.",
    "Invalid or unterminated Perl (?...) sequence.",
    "Unknown error.",
};

// One syntax kind and the characters that select it. The string is read up to its terminating NUL,
// so the NUL character itself cannot be listed.
struct syntax_entry {
  syntax_kind kind;
  const char* characters;
};

// Kinds in increasing order; a character listed twice would keep the later kind.
const syntax_entry syntax_list[] = {
    {syntax_kind::open_group, "("},
    {syntax_kind::close_group, ")"},
    {syntax_kind::dollar, "$"},
    {syntax_kind::caret, "^"},
    {syntax_kind::dot, "."},
    {syntax_kind::star_repeat, "*"},
    {syntax_kind::plus_repeat, "+"},
    {syntax_kind::question_repeat, "?"},
    {syntax_kind::open_set, "["},
    {syntax_kind::close_set, "]"},
    {syntax_kind::bar, "|"},
    {syntax_kind::backslash, "\\"},
    {syntax_kind::hash, "#"},
    {syntax_kind::dash, "-"},
    {syntax_kind::open_brace, "{"},
    {syntax_kind::close_brace, "}"},
    {syntax_kind::digit, "0123456789"},
    {syntax_kind::word_boundary, "b"},
    {syntax_kind::not_word_boundary, "B"},
    {syntax_kind::word_start, "<"},
    {syntax_kind::word_end, ">"},
    {syntax_kind::text_start_escape, "A`"},
    {syntax_kind::text_end_escape, "z'"},
    {syntax_kind::newline, "\n"},
    {syntax_kind::interval_comma, ","},
    {syntax_kind::bell, "a"},
    {syntax_kind::form_feed, "f"},
    {syntax_kind::line_feed, "n"},
    {syntax_kind::carriage_return, "r"},
    {syntax_kind::tab, "t"},
    {syntax_kind::vertical_tab, "v"},
    {syntax_kind::hex, "x"},
    {syntax_kind::control, "c"},
    {syntax_kind::class_colon, ":"},
    {syntax_kind::equals, "="},
    {syntax_kind::escape_char, "e"},
    {syntax_kind::quote_end, "E"},
    {syntax_kind::quote_start, "Q"},
    {syntax_kind::grapheme, "X"},
    {syntax_kind::any_unit, "C"},
    {syntax_kind::lenient_text_end, "Z"},
    {syntax_kind::match_continue, "G"},
    {syntax_kind::exclamation, "!"},
    {syntax_kind::property, "p"},
    {syntax_kind::not_property, "P"},
    {syntax_kind::named_char_escape, "N"},
    {syntax_kind::group_reference, "gk"},
    {syntax_kind::reset_start, "K"},
    {syntax_kind::line_ending_escape, "R"},
};

// The binary search yields the first entry not less than the name, which need not be equal: "alp"
// lands on "alpha". The comparison afterwards rejects such near hits, and 0 tells the caller that
// the name is unknown.
char_class_mask find_class(std::string_view name) {
  auto found = std::lower_bound(
      std::begin(class_names), std::end(class_names), name,
      [](const class_name_entry& entry, std::string_view key) { return entry.name < key; });
  if (found != std::end(class_names) && found->name == name) return found->mask;
  return 0;
}

// Only zero bytes at the end go; embedded ones stay. A string of nothing but zeros becomes empty,
// which primary_sort_key has to handle.
std::string strip_trailing_nuls(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

// Returns a pointer to static text that the caller must not free. Negative codes and codes above
// 21 get the "Unknown error." entry, so the lookup cannot leave the array.
const char* error_text(int code) noexcept {
  if (code < 0 || code > 21) return error_texts[21];
  return error_texts[code];
}

// The facet pointers are taken from the stored locale, whose reference keeps the facets alive. A
// copy of this object copies the locale too, so its pointers stay valid. The messages facet is
// optional and null if the locale lacks it; a missing ctype or collate makes use_facet throw
// std::bad_cast.
traits_facets::traits_facets(const std::locale& from)
    : locale(from),
      ctype(&std::use_facet<std::ctype<char>>(locale)),
      messages(std::has_facet<std::messages<char>>(locale)
                   ? &std::use_facet<std::messages<char>>(locale)
                   : nullptr),
      collate(&std::use_facet<std::collate<char>>(locale)) {}

// Orders by facet address: ctype first, then messages, then collate. Locales that share all three
// compare equivalent and so share one cache entry, even if other facets differ. std::less is used
// because the built-in < gives no dependable order for pointers to unrelated objects.
bool traits_facets::operator<(const traits_facets& other) const noexcept {
  std::less<const void*> before;
  if (ctype != other.ctype) return before(ctype, other.ctype);
  if (messages != other.messages) return before(messages, other.messages);
  return before(collate, other.collate);
}

// Fills the lookup tables once, then probes the collate facet. The order matters for the syntax
// map: listed characters are entered first, and the letter loop then touches only those still
// plain.
cpp_regex_traits_implementation::cpp_regex_traits_implementation(const traits_facets& key)
    : traits_facets(key) {
  std::fill(std::begin(syntax_map_), std::end(syntax_map_), syntax_kind::plain);
  for (const syntax_entry& entry : syntax_list) {
    // The cast to unsigned char keeps a character with a negative value from indexing before the
    // start of the table.
    for (const char* c = entry.characters; *c; ++c)
      syntax_map_[static_cast<unsigned char>(*c)] = entry.kind;
  }
  // Letters that the list did not claim become class escapes: 'd' is lower case and gets
  // class_escape, 'D' gets negated_class_escape. 'v' keeps its listed kind, vertical_tab. The loop
  // runs to 255 because a locale may count bytes above 127 as letters.
  for (unsigned code = 'A'; code < 256; ++code) {
    if (syntax_map_[code] != syntax_kind::plain) continue;
    const char c = static_cast<char>(code);
    if (ctype->is(std::ctype_base::lower, c))
      syntax_map_[code] = syntax_kind::class_escape;
    else if (ctype->is(std::ctype_base::upper, c))
      syntax_map_[code] = syntax_kind::negated_class_escape;
  }

  // Class and lower-case results are stored per byte, so later lookups need no virtual call into
  // the facet.
  for (unsigned code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    class_map_[code] = classes_of(c);
    lower_map_[code] = ctype->tolower(c);
  }

  // How the collate facet shapes its keys decides how a primary key is cut.
  const auto key_of = [this](char c) { return sort_key(&c, &c + 1); };
  const std::string ka = key_of('a');
  const std::string kA = key_of('A');
  const std::string kc = key_of(';');
  // Counts the leading positions where both keys agree. The bound is <= because reading a const
  // string at size() yields '\0'; identical keys thus also share their terminator.
  std::size_t common = 0;
  while (common <= ka.size() && common <= kA.size() && ka[common] == kA[common]) ++common;
  const std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(common) - 1;
  // No common prefix means nothing to cut at, so form_ and delimiter_ keep their initial values.
  // The classic locale ends here: its keys for 'a' and 'A' are "ba" and "Ba", which differ at the
  // first byte.
  if (pos < 0) return;
  const char d = ka[static_cast<std::size_t>(pos)];
  const auto count_d = [d](const std::string& key) { return std::count(key.begin(), key.end(), d); };
  if (pos != 0 && count_d(ka) == count_d(kA) && count_d(ka) == count_d(kc)) {
    form_ = sort_key_form::delimited;
    delimiter_ = d;
  } else if (ka.size() == kA.size() && ka.size() == kc.size()) {
    form_ = sort_key_form::fixed_width;
    delimiter_ = static_cast<char>(pos + 1);
  }
}

// A character belongs to a mask when it shares a bit with it: facet bits only
// below 128, and the engine bits by the rules of blank, word, vertical and
// horizontal space. The unicode bit is never set.
char_class_mask cpp_regex_traits_implementation::classes_of(char c) const {
  const unsigned code = static_cast<unsigned char>(c);
  char_class_mask classes = 0;
  if (code < 128) {
    // Tests one bit at a time, since ctype::is with a combined mask would not tell which class
    // matched. The cast passes the bit unchanged, so the facet bits must have the same values as
    // the platform's std::ctype_base masks.
    for (char_class_mask bit = 1; bit <= mask_facet; bit <<= 1) {
      if ((bit & mask_facet) && ctype->is(static_cast<std::ctype_base::mask>(bit), c))
        classes |= bit;
    }
  }
  if (c == '_') classes |= mask_underscore;
  const bool vertical = code >= 10 && code <= 13;
  const bool space = code < 128 && ctype->is(std::ctype_base::space, c);
  // Where the locale counts both as space, a tab (9) gets blank and horizontal, while code 11 gets
  // blank and vertical. Codes 10, 12 and 13 are vertical without being blank.
  if (space && code != 10 && code != 12 && code != 13) classes |= mask_blank;
  if (vertical) classes |= mask_vertical;
  if (space && !vertical) classes |= mask_horizontal;
  return classes;
}

// Tries the name as written and lowers it only on a miss, so "ALPHA" is found as "alpha" on the
// second search. An unknown or empty name gives 0.
char_class_mask cpp_regex_traits_implementation::lookup_class_name(const char* first,
                                                                   const char* last) const {
  const std::string_view name(first, static_cast<std::size_t>(last - first));
  if (char_class_mask mask = find_class(name)) return mask;
  std::string lowered(name);
  ctype->tolower(&lowered[0], &lowered[0] + lowered.size());
  return find_class(lowered);
}

// Resolves full names first, then digraphs, then any single character as itself. "period" and "."
// both give ".", the second through the last step. An empty result means unknown; "NUL" differs
// from it by returning one character of value zero.
std::string cpp_regex_traits_implementation::lookup_collating_name(const char* first,
                                                                   const char* last) const {
  const std::string_view name(first, static_cast<std::size_t>(last - first));
  for (std::size_t code = 0; code < 128; ++code) {
    if (collating_names[code] == name) return std::string(1, static_cast<char>(code));
  }
  for (std::string_view digraph : digraphs) {
    if (digraph == name) return std::string(digraph);
  }
  if (name.size() == 1) return std::string(name);
  return std::string();
}

// Encodes each raw byte as two, so that the key holds no zero byte yet compares in the same order.
// Byte 0 becomes 1,'a'; 254 becomes 255,'a'; 255 becomes 255,'b'. The last two tie on the first
// byte and are decided by the second.
std::string cpp_regex_traits_implementation::sort_key(const char* first, const char* last) const {
  std::string key;
  try {
    const std::string raw = strip_trailing_nuls(collate->transform(first, last));
    key.reserve(raw.size() * 2);
    for (char byte : raw) {
      const unsigned b = static_cast<unsigned char>(byte);
      if (b < 255) {
        key.push_back(static_cast<char>(b + 1));
        key.push_back('a');
      } else {
        key.push_back(static_cast<char>(255));
        key.push_back('b');
      }
    }
  } catch (...) {
    // A failing facet leaves whatever key was built.
  }
  return key;
}

// Builds a key meant to ignore minor differences such as case. The way depends on the form_ found
// in the constructor: lower the text before transforming it, or transform it and keep only the
// front of the key.
std::string cpp_regex_traits_implementation::primary_sort_key(const char* first,
                                                              const char* last) const {
  std::string key;
  try {
    switch (form_) {
      case sort_key_form::unknown: {
        std::string lowered(first, last);
        if (!lowered.empty()) ctype->tolower(&lowered[0], &lowered[0] + lowered.size());
        key = collate->transform(lowered.data(), lowered.data() + lowered.size());
        break;
      }
      case sort_key_form::fixed_width:
        key = collate->transform(first, last);
        // In this form delimiter_ holds a length, not a character. The minimum keeps resize from
        // padding a shorter key with zeros.
        key.resize(std::min<std::size_t>(key.size(), static_cast<unsigned char>(delimiter_)));
        break;
      case sort_key_form::delimited: {
        key = collate->transform(first, last);
        const std::size_t cut = key.find(delimiter_);
        if (cut != std::string::npos) key.resize(cut);
        break;
      }
    }
  } catch (...) {
    // As for sort_key: keep what was built.
  }
  key = strip_trailing_nuls(std::move(key));
  // An empty key is replaced by a single zero byte, so callers get at least one character even for
  // empty text or a failing facet.
  if (key.empty()) key.assign(1, '\0');
  return key;
}

// Reads straight from the caller's memory without copying or owning it, so that memory must
// outlive the buffer's use.
std::streambuf* parser_buf::setbuf(char* p, std::streamsize n) {
  setg(p, p, p + n);
  return this;
}

parser_buf::pos_type parser_buf::seekoff(off_type off, std::ios_base::seekdir way,
                                         std::ios_base::openmode which) {
  // There is no put area, so a request that includes the out mode is refused. The default mode of
  // pubseekoff includes it; callers must pass std::ios_base::in explicitly, as parse_integer does.
  if (which & std::ios_base::out) return pos_type(off_type(-1));
  const off_type size = egptr() - eback();
  const off_type current = gptr() - eback();
  off_type target;
  switch (way) {
    case std::ios_base::beg:
      target = off;
      break;
    case std::ios_base::cur:
      target = current + off;
      break;
    case std::ios_base::end:
      if (off < 0 || off > size) return pos_type(off_type(-1));
      target = size - off;
      break;
    default:
      return pos_type(off_type(-1));
  }
  // A target equal to size is allowed and means that all input has been read. A refused seek
  // leaves the read position where it was.
  if (target < 0 || target > size) return pos_type(off_type(-1));
  setg(eback(), eback() + target, egptr());
  return pos_type(target);
}

parser_buf::pos_type parser_buf::seekpos(pos_type pos, std::ios_base::openmode which) {
  if (which & std::ios_base::out) return pos_type(off_type(-1));
  const off_type size = egptr() - eback();
  const off_type target = off_type(pos);
  if (target < 0 || target > size) return pos_type(off_type(-1));
  setg(eback(), eback() + target, egptr());
  return pos;
}

namespace {

// Most recently used last; an index entry points at its list position, and the
// list entry at the index key (whose address is stable in the map).
struct traits_cache {
  using entry = std::pair<std::shared_ptr<const cpp_regex_traits_implementation>,
                          const traits_facets*>;
  std::mutex mutex;
  std::list<entry> in_use_order;
  std::map<traits_facets, std::list<entry>::iterator> index;
};

// A function-local static is built on first use, with thread-safe initialisation, so traits
// created during static initialisation elsewhere find a working cache.
traits_cache& the_cache() {
  static traits_cache cache;
  return cache;
}

// A soft limit: entries still in use elsewhere are not evicted, so the cache can hold more than
// this.
constexpr std::size_t cache_limit = 5;

}  // namespace

// Finds or builds the data for a locale's facets. The lock is held during the build as well, so
// two threads asking for the same new locale cannot build it twice; the cost is that other lookups
// wait meanwhile.
std::shared_ptr<const cpp_regex_traits_implementation> cached_traits(const std::locale& locale) {
  traits_facets key(locale);
  traits_cache& cache = the_cache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  auto found = cache.index.find(key);
  if (found != cache.index.end()) {
    auto position = found->second;
    // A hit becomes the most recently used entry. splice relinks the node without invalidating
    // iterators, so the index still points at it.
    if (std::next(position) != cache.in_use_order.end())
      cache.in_use_order.splice(cache.in_use_order.end(), cache.in_use_order, position);
    return position->first;
  }
  auto created = std::make_shared<const cpp_regex_traits_implementation>(key);
  cache.in_use_order.emplace_back(created, nullptr);
  auto indexed = cache.index.emplace(std::move(key), std::prev(cache.in_use_order.end()));
  // The key's address exists only once the map holds it, hence the null pointer placed in the list
  // entry at first.
  cache.in_use_order.back().second = &indexed.first->first;
  if (cache.index.size() > cache_limit) {
    for (auto it = cache.in_use_order.begin();
         it != cache.in_use_order.end() && cache.index.size() > cache_limit;) {
      // A count of 1 means that only the cache holds the object, and nobody can obtain it while
      // the mutex is held. The new entry is also held by created, so it survives this pass. If six
      // distinct locales are all in use, nothing is removed and the size stays 6.
      if (it->first.use_count() == 1) {
        // The index entry goes first because its key is reached through the list entry, which the
        // next step destroys.
        cache.index.erase(*it->second);
        it = cache.in_use_order.erase(it);
      } else {
        ++it;
      }
    }
  }
  return created;
}

std::size_t traits_cache_size() {
  traits_cache& cache = the_cache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  return cache.index.size();
}

}  // namespace re_detail_500

// Takes the global locale as it is at construction; a later change of the global locale does not
// affect this object.
cpp_regex_traits::cpp_regex_traits() : data_(re_detail_500::cached_traits(std::locale())) {}

cpp_regex_traits::cpp_regex_traits(const std::locale& locale)
    : data_(re_detail_500::cached_traits(locale)) {}

// Reads an integer and moves position past it. Radix 16 and 8, of either sign, select hex and
// octal; other values mean decimal. The number format comes from the global locale, not from the
// one these traits were built with.
std::int64_t cpp_regex_traits::parse_integer(const char*& position, const char* end,
                                             int radix) const {
  const std::locale global;
  // Stopping at the separator keeps the stream from taking it as digit grouping. With ',' as
  // separator, "2,5" gives 2 and leaves position at the comma.
  const char separator = std::use_facet<std::numpunct<char>>(global).thousands_sep();
  // The range ends before the separator, and also where the extraction
  // would stop anyway (after leading space, the first character no number
  // holds), so reading a number costs the length of its run, not of the rest.
  const auto& ctype = std::use_facet<std::ctype<char>>(global);
  static constexpr std::string_view number_chars = "0123456789abcdefABCDEFxX+-";
  const char* stop = position;
  while (stop != end && *stop != separator && ctype.is(std::ctype_base::space, *stop)) ++stop;
  while (stop != end && *stop != separator && number_chars.find(*stop) != std::string_view::npos)
    ++stop;
  re_detail_500::parser_buf buffer;
  // The const_cast only satisfies the setbuf signature; the characters are read and not written.
  buffer.pubsetbuf(const_cast<char*>(position), stop - position);
  std::istream in(&buffer);
  const int magnitude = radix < 0 ? -radix : radix;
  if (magnitude == 16)
    in >> std::hex;
  else if (magnitude == 8)
    in >> std::oct;
  else
    in >> std::dec;
  long long value = 0;
  in >> value;
  // Covers both missing digits and overflow. position is left unchanged, which distinguishes a
  // failure from a parsed "-1".
  if (in.fail()) return -1;
  in.clear();
  // Asks the buffer how far extraction really went, which may be short of stop: decimal "12ab" is
  // passed in whole, but only 2 characters are consumed.
  const std::streamoff consumed = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  position += consumed;
  return value;
}

}  // namespace vorlix
