// In-place XML parser: turns a writable, zero-terminated buffer into element,
// text, CDATA and comment records. Names and values point into the buffer and
// are zero-terminated there; nothing is copied, and the write position never
// passes the read position, so every unread byte is still the input's own.
// The parse does not recurse: a closed element is left through its parent
// link, so machine stack use does not grow with nesting.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_INPLACE_XML_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_INPLACE_XML_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

namespace vorlix::property_tree::detail::inplace_xml {

// Elements nest at most this deep (a top-level element is at depth 1); a start
// tag one level deeper fails with "element nesting too deep" at its '<'. Real
// GraphML nests under 20 levels. Parsing, converting and destroying need no
// more stack at any depth; the bound is for the walkers of the result that
// recurse once per level, such as the GraphML reader's walk of nested graphs
// (about 340 bytes a level in the release build: under half of a 1 MiB thread
// stack at this depth).
constexpr std::size_t max_element_depth = 1024;

// The eight character classes, indexed by byte value (0..255). Membership
// tables hold 1 or 0; digit_values holds a hex digit's value or 255. Every byte
// from 0x80 up is classified like the letter z.
using char_table = std::array<unsigned char, 256>;
extern const char_table whitespace_bytes;
extern const char_table element_name_bytes;
extern const char_table attribute_name_bytes;
extern const char_table digit_values;
extern const char_table apostrophe_value_plain;
extern const char_table quotation_value_plain;
extern const char_table collapsing_text_plain;
extern const char_table verbatim_text_plain;

inline constexpr char empty_text[] = "";

enum node_kind : std::int32_t {
  document_node = 0,
  element_node = 1,
  text_node = 2,
  cdata_node = 3,
  comment_node = 4
};

struct parsed_node;

struct name_value {
  char* name = nullptr;
  char* value = nullptr;
  std::size_t name_len = 0;
  std::size_t value_len = 0;
  parsed_node* parent = nullptr;

  const char* name_text() const noexcept { return name ? name : empty_text; }
  const char* value_text() const noexcept { return value ? value : empty_text; }
};

struct parsed_attribute : name_value {
  parsed_attribute* prev = nullptr;
  parsed_attribute* next = nullptr;
};

struct parsed_node : name_value {
  explicit parsed_node(node_kind k) noexcept : kind(k) {}

  node_kind kind;
  parsed_node* first_child = nullptr;
  parsed_node* last_child = nullptr;
  parsed_attribute* first_attr = nullptr;
  parsed_attribute* last_attr = nullptr;
  parsed_node* prev = nullptr;
  parsed_node* next = nullptr;

  void append_child(parsed_node* child) noexcept {
    child->parent = this;
    child->prev = last_child;
    child->next = nullptr;
    if (last_child) last_child->next = child;
    else first_child = child;
    last_child = child;
  }

  void append_attribute(parsed_attribute* attribute) noexcept {
    attribute->parent = this;
    attribute->prev = last_attr;
    attribute->next = nullptr;
    if (last_attr) last_attr->next = attribute;
    else first_attr = attribute;
    last_attr = attribute;
  }
};

// The parser's own error: a static message and the position in the buffer.
// Positions are read positions, so they are offsets into the input as read.
class parse_error : public std::exception {
public:
  parse_error(const char* message, char* position) noexcept
      : message_(message), position_(position) {}
  const char* what() const noexcept override { return message_; }
  char* position() const noexcept { return position_; }

private:
  const char* message_;
  char* position_;
};

// Arena for the records of one document: an inline area first, then heap
// blocks chained back to it through a header at each block's start. Records
// are released only all at once.
class node_pool {
public:
  static constexpr std::size_t inline_size = 65536;

  node_pool() noexcept
      : block_begin(inline_area), next_free(inline_area), block_end(inline_area + inline_size) {}
  node_pool(const node_pool&) = delete;
  node_pool& operator=(const node_pool&) = delete;
  ~node_pool() { clear(); }

  // 8-aligned memory for one record. next_free is kept 8-aligned (it moves by
  // whole multiples of 8), which is the same as aligning it before each record.
  void* allocate(std::size_t size) {
    const auto at = reinterpret_cast<std::uintptr_t>(next_free);
    if (at + size > reinterpret_cast<std::uintptr_t>(block_end)) return allocate_in_new_block(size);
    next_free = reinterpret_cast<char*>(at + align8(size));
    return reinterpret_cast<void*>(at);
  }

  void clear() noexcept;

private:
  static std::uintptr_t align8(std::uintptr_t value) noexcept { return (value + 7) & ~std::uintptr_t(7); }
  void* allocate_in_new_block(std::size_t size);

  char* block_begin;
  char* next_free;
  char* block_end;
  alignas(8) char inline_area[inline_size];
};

// The parse modes: whitespace collapsing in texts, whether comments become
// nodes, and whether the texts directly inside elements of one given name stay
// verbatim while the others collapse. Each combination is its own instance.
template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement = false>
class document_parser;

class parsed_document : public parsed_node {
public:
  parsed_document() noexcept : parsed_node(document_node) {}
  parsed_document(const parsed_document&) = delete;
  parsed_document& operator=(const parsed_document&) = delete;

  // Parses the zero-terminated buffer at `text` (rewriting it) into this
  // document's children. Throws parse_error; allocation failures pass through.
  // With VerbatimElement, texts directly inside elements named
  // `verbatim_name` are kept as they are, however CollapseWhitespace is set.
  template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement = false>
  void parse(char* text, const char* verbatim_name = "");

  node_pool& pool() noexcept { return records; }

private:
  node_pool records;
};

template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement>
class document_parser {
public:
  document_parser(node_pool& pool, const char* verbatim_name) noexcept
      : pool(pool), verbatim_name(verbatim_name), verbatim_length(std::strlen(verbatim_name)) {}

  void run(parsed_node* document, char* s) {
    if (byte(s[0]) == 0xEF && byte(s[1]) == 0xBB && byte(s[2]) == 0xBF) s += 3;
    parsed_node* current = document;  // the element whose content is being read
    std::size_t depth = 0;            // open elements
    for (;;) {
      if (depth == 0) {
        s = skip(s, whitespace_bytes);
        if (*s == 0) return;
        if (*s != '<') fail("expected <", s);
        s = markup(s + 1, current, depth);
        continue;
      }
      if (CollapseWhitespace && !verbatim_in(current)) s = skip(s, whitespace_bytes);
      if (*s != '<') {
        if (*s == 0) fail("unexpected end of data", s);
        // The text's terminator may have overwritten the stop byte at s, which
        // is why its value comes back; s + 1 onwards is untouched.
        if (text(s, current) == 0) fail("unexpected end of data", s);
      }
      if (s[1] == '/') {
        s = closing_tag(s + 2);
        current = current->parent;
        --depth;
        continue;
      }
      s = markup(s + 1, current, depth);
    }
  }

private:
  static unsigned byte(char c) noexcept { return static_cast<unsigned char>(c); }

  // Whether texts directly inside `element` stay as they are.
  bool verbatim_in(const parsed_node* element) const noexcept {
    return VerbatimElement && element->name_len == verbatim_length &&
           std::memcmp(element->name, verbatim_name, verbatim_length) == 0;
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void fail(const char* message, char* position) {
    throw parse_error(message, position);
  }

  // The first byte at or after s that is not in the class; the zero byte that
  // ends the buffer is in none, so the unrolled reads stay inside it.
  static char* skip(char* s, const char_table& table) noexcept {
    for (;;) {
      if (!table[byte(s[0])]) return s;
      if (!table[byte(s[1])]) return s + 1;
      if (!table[byte(s[2])]) return s + 2;
      if (!table[byte(s[3])]) return s + 3;
      s += 4;
    }
  }

  // Compares byte by byte, so a zero byte in the buffer ends the comparison
  // before any read past it.
  template <std::size_t N>
  static bool starts_with(const char* s, const char (&literal)[N]) noexcept {
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (s[i] != literal[i]) return false;
    return true;
  }

  parsed_node* new_node(node_kind kind) {
    return new (pool.allocate(sizeof(parsed_node))) parsed_node(kind);
  }

  // s is just past a '<' that is not the start of a closing tag.
  char* markup(char* s, parsed_node*& current, std::size_t& depth) {
    if (*s == '!') return declaration(s + 1, current);
    if (*s == '?') return find(s + 1, "?>") + 2;
    return element(s, current, depth);
  }

  char* element(char* s, parsed_node*& current, std::size_t& depth) {
    char* const name = s;
    s = skip(s, element_name_bytes);
    if (s == name) fail("expected element name", s);
    if (depth >= max_element_depth) fail("element nesting too deep", name - 1);
    parsed_node* const element = new_node(element_node);
    element->name = name;
    element->name_len = static_cast<std::size_t>(s - name);
    current->append_child(element);
    s = attributes(skip(s, whitespace_bytes), element);
    if (*s == '/') {
      if (s[1] != '>') fail("expected >", s + 1);
      name[element->name_len] = 0;
      return s + 2;
    }
    if (*s != '>') fail("expected >", s);
    // The byte after the name has been read for the last time.
    name[element->name_len] = 0;
    current = element;
    ++depth;
    return s + 1;
  }

  char* attributes(char* s, parsed_node* element) {
    while (attribute_name_bytes[byte(*s)]) {
      char* const name = s;
      s = skip(s, attribute_name_bytes);
      auto* const attribute = new (pool.allocate(sizeof(parsed_attribute))) parsed_attribute();
      attribute->name = name;
      attribute->name_len = static_cast<std::size_t>(s - name);
      element->append_attribute(attribute);
      s = skip(s, whitespace_bytes);
      if (*s != '=') fail("expected =", s);
      ++s;
      name[attribute->name_len] = 0;
      s = skip(s, whitespace_bytes);
      const char quote = *s;
      if (quote != '"' && quote != '\'') fail("expected ' or \"", s);
      attribute->value = ++s;
      char* const end = quote == '"' ? expand<quotation_value_plain, false>(s)
                                     : expand<apostrophe_value_plain, false>(s);
      if (*s != quote) fail("expected ' or \"", s);
      attribute->value_len = static_cast<std::size_t>(end - attribute->value);
      *end = 0;
      s = skip(s + 1, whitespace_bytes);
    }
    return s;
  }

  // Collects a text into a text node of `current`; leaves s on the stop byte
  // ('<' or zero) and returns that byte as it was before the terminator.
  char text(char*& s, parsed_node* current) {
    char* const start = s;
    const bool collapse = CollapseWhitespace && !verbatim_in(current);
    char* end = collapse ? expand<collapsing_text_plain, true>(s) : expand<verbatim_text_plain, false>(s);
    if (collapse && end != start && end[-1] == ' ') --end;
    const char stop = *s;
    append_value(text_node, start, end, current);
    return stop;
  }

  // Expands references (and, when collapsing, whitespace runs) from s up to the
  // first byte that is neither plain nor rewritable. Leaves s on that stop byte
  // and returns the end of the expanded string.
  template <const char_table& Plain, bool CollapseRuns>
  static char* expand(char*& s) {
    char* read = s;
    // Nothing has moved yet: plain bytes (and, when collapsing, a lone space,
    // which is already its own replacement) stay where they are.
    for (;;) {
      read = skip(read, Plain);
      if (CollapseRuns && *read == ' ' && !whitespace_bytes[byte(read[1])]) {
        ++read;
        continue;
      }
      break;
    }
    char* write = read;
    for (;;) {
      const char c = *read;
      if (Plain[byte(c)]) {
        *write++ = c;
        ++read;
      } else if (c == '&') {
        read = reference(read, write);
      } else if (CollapseRuns && whitespace_bytes[byte(c)]) {
        *write++ = ' ';
        read = skip(read + 1, whitespace_bytes);
      } else {
        break;
      }
    }
    s = read;
    return write;
  }

  // At an '&': writes the replacement of a known reference, or the '&' itself,
  // and returns the read position after what was consumed.
  static char* reference(char* amp, char*& write) {
    const char* r = amp + 1;
    if (r[0] == '#') {
      std::uint64_t code = 0;
      char* digit;
      if (r[1] == 'x') {
        for (digit = amp + 3; digit_values[byte(*digit)] < 16; ++digit)
          code = code * 16 + digit_values[byte(*digit)];
      } else {
        for (digit = amp + 2; digit_values[byte(*digit)] < 10; ++digit)
          code = code * 10 + digit_values[byte(*digit)];
      }
      if (code > 0x10FFFF) fail("invalid numeric character entity", amp);
      write = encode_utf8(write, static_cast<std::uint32_t>(code));
      if (*digit != ';') fail("expected ;", digit);
      return digit + 1;
    }
    if (r[0] == 'a') {
      if (r[1] == 'm' && r[2] == 'p' && r[3] == ';') return replace(write, '&', amp + 5);
      if (r[1] == 'p' && r[2] == 'o' && r[3] == 's' && r[4] == ';')
        return replace(write, '\'', amp + 6);
    } else if (r[0] == 'q') {
      if (r[1] == 'u' && r[2] == 'o' && r[3] == 't' && r[4] == ';')
        return replace(write, '"', amp + 6);
    } else if (r[0] == 'l') {
      if (r[1] == 't' && r[2] == ';') return replace(write, '<', amp + 4);
    } else if (r[0] == 'g') {
      if (r[1] == 't' && r[2] == ';') return replace(write, '>', amp + 4);
    }
    return replace(write, '&', amp + 1);
  }

  static char* replace(char*& write, char replacement, char* next) noexcept {
    *write++ = replacement;
    return next;
  }

  static char* encode_utf8(char* out, std::uint32_t code) noexcept {
    if (code < 0x80) {
      *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
      *out++ = static_cast<char>(0xC0 | (code >> 6));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (code >> 12));
      *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (code >> 18));
      *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
  }

  // s is just past "</": the name is skipped unchecked.
  static char* closing_tag(char* s) {
    s = skip(skip(s, element_name_bytes), whitespace_bytes);
    if (*s != '>') fail("expected >", s);
    return s + 1;
  }

  // s is just past "<!".
  char* declaration(char* s, parsed_node* current) {
    if (s[0] == '-' && s[1] == '-') {
      char* const end = find(s + 2, "-->");
      if (KeepComments) append_value(comment_node, s + 2, end, current);
      return end + 3;
    }
    if (starts_with(s, "[CDATA[")) {
      char* const end = find(s + 7, "]]>");
      append_value(cdata_node, s + 7, end, current);
      return end + 3;
    }
    if (starts_with(s, "DOCTYPE") && whitespace_bytes[byte(s[7])]) return doctype(s + 8);
    return find(s, ">") + 1;
  }

  // The first occurrence of the terminator at or after s.
  template <std::size_t N>
  static char* find(char* s, const char (&terminator)[N]) {
    while (!starts_with(s, terminator)) {
      if (*s == 0) fail("unexpected end of data", s);
      ++s;
    }
    return s;
  }

  // A text, CDATA or comment node holding [start, end), zero-terminated at end.
  void append_value(node_kind kind, char* start, char* end, parsed_node* current) {
    parsed_node* const node = new_node(kind);
    node->value = start;
    node->value_len = static_cast<std::size_t>(end - start);
    current->append_child(node);
    *end = 0;
  }

  // A '>' inside a bracketed stretch (the internal subset) does not end it;
  // quoted literals, and comments inside the subset, are skipped whole, so
  // no bracket or '>' in them counts.
  static char* doctype(char* s) {
    std::size_t brackets = 0;
    for (;; ++s) {
      const char c = *s;
      if (c == 0) fail("unexpected end of data", s);
      if (c == '"' || c == '\'') s = find_byte(s + 1, c);
      else if (c == '[') ++brackets;
      else if (c == ']' && brackets != 0) --brackets;
      else if (c == '>' && brackets == 0) return s + 1;
      else if (c == '<' && brackets != 0 && starts_with(s, "<!--")) s = find(s + 4, "-->") + 2;
    }
  }

  // The first `c` at or after s.
  static char* find_byte(char* s, char c) {
    for (; *s != c; ++s)
      if (*s == 0) fail("unexpected end of data", s);
    return s;
  }

  node_pool& pool;
  const char* const verbatim_name;
  const std::size_t verbatim_length;
};

template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement>
void parsed_document::parse(char* text, const char* verbatim_name) {
  for (parsed_node* child = first_child; child != nullptr; child = child->next) child->parent = nullptr;
  for (parsed_attribute* a = first_attr; a != nullptr; a = a->next) a->parent = nullptr;
  first_child = last_child = nullptr;
  first_attr = last_attr = nullptr;
  document_parser<CollapseWhitespace, KeepComments, VerbatimElement>(records, verbatim_name).run(this, text);
}

}  // namespace vorlix::property_tree::detail::inplace_xml

#endif
