// In-place XML parser: turns a writable, zero-terminated buffer into element,
// text, CDATA and comment records of 24 bytes and attribute records of 16, in
// document order, with 32-bit offsets into the buffer, where names and values
// lie zero-terminated; nothing is copied, and the write position never passes
// the read position. parsed_node and parsed_attribute are handles onto them.
// The parse does not recurse: open elements sit on a fixed stack.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_INPLACE_XML_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_INPLACE_XML_HPP

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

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

enum node_kind : std::uint32_t {
  document_node = 0,
  element_node = 1,
  text_node = 2,
  cdata_node = 3,
  comment_node = 4
};

using record_number = std::uint32_t;

// A node record. `offset` and `length` are the element's name or the other
// kinds' value; `next` is the next sibling (0: none, record 0 being the
// document); an element's attributes are `attribute_count` records from
// `first_attribute`.
struct node_record {
  std::uint32_t offset;  // low 32 bits: see offset_segments
  std::uint32_t length;
  record_number next;
  record_number parent;
  record_number first_attribute;
  std::uint32_t kind_and_count;  // node_kind in the low bits, attribute count above
};
static_assert(sizeof(node_record) == 24, "node records stay small");

struct attribute_record {
  std::uint32_t name_offset;  // low 32 bits: see offset_segments
  std::uint32_t name_length;
  std::uint32_t value_offset;
  std::uint32_t value_length;
};
static_assert(sizeof(attribute_record) == 16, "attribute records stay small");

constexpr unsigned kind_bits = 3;
// Longer names or values, or more attributes on one element, are refused.
constexpr std::uint64_t largest_length = UINT32_MAX;
constexpr std::uint32_t largest_attribute_count = UINT32_MAX >> kind_bits;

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

// Parsing a stretch of an element's content on its own, as a streamed reader
// does: the stretch's child elements become top-level records, and the parse
// stops where the enclosing element's content stops or a named child begins.
struct content_request {
  // Elements above the stretch (for the nesting bound); 0: the top level.
  std::size_t depth_above = 0;
  // The document's top level: no text allowed and a zero byte ends the
  // document, as a whole parse has it. Otherwise the content of an element.
  bool document_level = false;
  // A child element of this name is not parsed: only its start tag is, and
  // the parse stops after it. Null: none.
  const char* stop_name = nullptr;
};

// Each top-level element of a content parse: its record and where it lies
// (from its '<' to just past its end).
struct unit_span {
  std::uint32_t record;
  char* begin;
  char* end;
};

struct content_stop {
  enum kind_type {
    end_of_text,  // the zero byte at `at`
    closing_tag,  // the enclosing element's end tag, parsed: `at` is just past it
    named_start,  // a stop_name start tag, parsed (its record the last): `at` is just past it
    failed        // `message` at `at`
  } kind;
  char* at;
  // Where the item being parsed began: the top-level element, text or markup
  // holding `at`, or `at` itself between items.
  char* item;
  const char* message = nullptr;
  bool self_closed = false;  // named_start: the tag ended in "/>"
  char* tag = nullptr;       // named_start: the tag's '<'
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

// Records of one kind by number, in blocks of a fixed size taken from the
// pool, so that records never move and numbers map to them with a shift.
template <class Record>
class record_column {
public:
  static constexpr unsigned block_bits = 11;
  static constexpr std::size_t block_records = std::size_t(1) << block_bits;
  // Room for the blocks of a few MB of input before the table grows.
  static constexpr std::size_t first_block_table = 64;

  Record& operator[](std::size_t number) noexcept {
    return blocks[number >> block_bits][number & (block_records - 1)];
  }
  const Record& operator[](std::size_t number) const noexcept {
    return blocks[number >> block_bits][number & (block_records - 1)];
  }
  std::size_t size() const noexcept { return count; }

  // A new record at the end, its content unset.
  Record& append(node_pool& pool) {
    if ((count & (block_records - 1)) == 0 && (count >> block_bits) == blocks.size()) {
      if (blocks.empty()) blocks.reserve(first_block_table);
      blocks.push_back(static_cast<Record*>(pool.allocate(sizeof(Record) * block_records)));
    }
    Record& added = (*this)[count];
    ++count;
    return added;
  }
  // Forgets the records; the blocks go with the pool's.
  void clear() noexcept {
    blocks.clear();
    count = 0;
  }

private:
  std::vector<Record*> blocks;
  std::size_t count = 0;
};

// Offsets into the buffer are kept as their low 32 bits. Within a column they
// only grow with the record number, so the high part of record n's offset is
// the number of listed records at or before n: the record numbers at which
// the offsets first reach each further 4 GiB. Empty below 4 GiB.
class offset_segments {
public:
  std::uint64_t high_part(record_number n) const noexcept {
    if (starts.empty()) return 0;
    return static_cast<std::uint64_t>(std::upper_bound(starts.begin(), starts.end(), n) - starts.begin()) << 32;
  }
  // Notes that record n holds `offset`; n grows from call to call.
  void note(record_number n, std::uint64_t offset) {
    while ((offset >> 32) > starts.size()) starts.push_back(n);
  }
  void clear() noexcept { starts.clear(); }

private:
  std::vector<record_number> starts;
};

class parsed_document;
class parsed_attribute;

// A node of a parsed document: a document, element, text, CDATA or comment
// record. A default-made handle is none; handles compare by record.
class parsed_node {
public:
  parsed_node() noexcept = default;
  explicit operator bool() const noexcept { return document != nullptr; }
  friend bool operator==(const parsed_node& a, const parsed_node& b) noexcept {
    return a.document == b.document && a.number == b.number;
  }
  friend bool operator!=(const parsed_node& a, const parsed_node& b) noexcept { return !(a == b); }

  inline node_kind kind() const noexcept;
  // An element's name (empty for the other kinds), zero-terminated in the buffer.
  inline const char* name() const noexcept;
  inline std::size_t name_length() const noexcept;
  // A text's, CDATA's or comment's value (empty for the others), zero-terminated
  // in the buffer; it may hold zero bytes of its own.
  inline const char* value() const noexcept;
  inline std::size_t value_length() const noexcept;
  inline parsed_node first_child() const noexcept;
  inline parsed_node next() const noexcept;
  inline parsed_node parent() const noexcept;
  inline parsed_attribute first_attribute() const noexcept;
  record_number record() const noexcept { return number; }

private:
  friend class parsed_document;
  parsed_node(const parsed_document* document, record_number number) noexcept
      : document(document), number(number) {}
  inline const node_record& held() const noexcept;
  inline const char* bytes() const noexcept;

  const parsed_document* document = nullptr;
  record_number number = 0;
};

// An attribute of an element, in document order; none after the last.
class parsed_attribute {
public:
  parsed_attribute() noexcept = default;
  explicit operator bool() const noexcept { return left != 0; }

  inline const char* name() const noexcept;
  inline std::size_t name_length() const noexcept;
  inline const char* value() const noexcept;
  inline std::size_t value_length() const noexcept;
  parsed_attribute next() const noexcept { return {document, number + 1, left - 1}; }

private:
  friend class parsed_node;
  parsed_attribute(const parsed_document* document, record_number number, std::uint32_t left) noexcept
      : document(document), number(number), left(left) {}
  inline const attribute_record& held() const noexcept;

  const parsed_document* document = nullptr;
  record_number number = 0;
  std::uint32_t left = 0;  // this attribute and those after it
};

// The parse modes: whitespace collapsing in texts, whether comments become
// nodes, and whether the texts directly inside elements of one given name stay
// verbatim while the others collapse. Each combination is its own instance.
template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement = false>
class document_parser;

class parsed_document {
public:
  parsed_document() noexcept = default;
  parsed_document(const parsed_document&) = delete;
  parsed_document& operator=(const parsed_document&) = delete;

  // Parses the zero-terminated buffer at `text` (rewriting it) into this
  // document's children; the buffer must outlive the records. Throws
  // parse_error; allocation failures pass through. With VerbatimElement,
  // texts directly inside elements named `verbatim_name` are kept as they
  // are, however CollapseWhitespace is set.
  template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement = false>
  void parse(char* text, const char* verbatim_name = "");

  // Parses the zero-terminated stretch at `text` as the content `request`
  // describes, each byte as parse() would at that place, and tells where
  // and why it stopped; parse errors are returned, not thrown. Every
  // top-level element is listed in `spans` when that is not null.
  template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement = false>
  content_stop parse_content(char* text, const content_request& request, std::vector<unit_span>* spans,
                             const char* verbatim_name = "");

  // The document node (record 0): its children are the top-level nodes.
  parsed_node root() const noexcept { return {this, 0}; }
  parsed_node first_child() const noexcept { return root().first_child(); }
  // The node of a record number, such as a unit_span's.
  parsed_node node(record_number number) const noexcept { return {this, number}; }

  node_pool& pool() noexcept { return records; }

private:
  friend class parsed_node;
  friend class parsed_attribute;
  template <bool, bool, bool>
  friend class document_parser;

  void clear() noexcept {
    nodes.clear();
    attributes.clear();
    node_offsets.clear();
    name_offsets.clear();
    value_offsets.clear();
    records.clear();
  }

  node_pool records;
  char* base = nullptr;
  record_column<node_record> nodes;
  record_column<attribute_record> attributes;
  offset_segments node_offsets;
  offset_segments name_offsets;
  offset_segments value_offsets;
};

inline const node_record& parsed_node::held() const noexcept { return document->nodes[number]; }
inline node_kind parsed_node::kind() const noexcept {
  return static_cast<node_kind>(held().kind_and_count & ((1u << kind_bits) - 1));
}
inline const char* parsed_node::bytes() const noexcept {
  return document->base + (document->node_offsets.high_part(number) | held().offset);
}
inline const char* parsed_node::name() const noexcept {
  return kind() == element_node ? bytes() : empty_text;
}
inline std::size_t parsed_node::name_length() const noexcept {
  return kind() == element_node ? held().length : 0;
}
inline const char* parsed_node::value() const noexcept {
  const node_kind k = kind();
  return k == element_node || k == document_node ? empty_text : bytes();
}
inline std::size_t parsed_node::value_length() const noexcept {
  const node_kind k = kind();
  return k == element_node || k == document_node ? 0 : held().length;
}
inline parsed_node parsed_node::first_child() const noexcept {
  const record_number after = number + 1;
  if (after < document->nodes.size() && document->nodes[after].parent == number) return {document, after};
  return {};
}
inline parsed_node parsed_node::next() const noexcept {
  const record_number n = held().next;
  return n != 0 ? parsed_node(document, n) : parsed_node();
}
inline parsed_node parsed_node::parent() const noexcept {
  return number != 0 ? parsed_node(document, held().parent) : parsed_node();
}
inline parsed_attribute parsed_node::first_attribute() const noexcept {
  const node_record& r = held();
  return {document, r.first_attribute, r.kind_and_count >> kind_bits};
}

inline const attribute_record& parsed_attribute::held() const noexcept { return document->attributes[number]; }
inline const char* parsed_attribute::name() const noexcept {
  return document->base + (document->name_offsets.high_part(number) | held().name_offset);
}
inline std::size_t parsed_attribute::name_length() const noexcept { return held().name_length; }
inline const char* parsed_attribute::value() const noexcept {
  return document->base + (document->value_offsets.high_part(number) | held().value_offset);
}
inline std::size_t parsed_attribute::value_length() const noexcept { return held().value_length; }

template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement>
class document_parser {
public:
  document_parser(parsed_document& document, const char* verbatim_name) noexcept
      : document(document), verbatim_name(verbatim_name), verbatim_length(std::strlen(verbatim_name)) {}

  void run(char* s) {
    if (byte(s[0]) == 0xEF && byte(s[1]) == 0xBB && byte(s[2]) == 0xBF) s += 3;
    document.base = s;
    node_record& root = document.nodes.append(document.pool());
    root = node_record{0, 0, 0, 0, 0, document_node};
    open[0] = open_element{0, 0, false};
    for (;;) {
      if (depth == 0) {
        s = skip(s, whitespace_bytes);
        if (*s == 0) return;
        if (*s != '<') fail("expected <", s);
        s = markup(s + 1);
        continue;
      }
      if (CollapseWhitespace && !verbatim_here()) s = skip(s, whitespace_bytes);
      if (*s != '<') {
        if (*s == 0) fail("unexpected end of data", s);
        // The text's terminator may have overwritten the stop byte at s, which
        // is why its value comes back; s + 1 onwards is untouched.
        if (text(s) == 0) fail("unexpected end of data", s);
      }
      if (s[1] == '/') {
        s = closing_tag(s + 2);
        --depth;
        continue;
      }
      s = markup(s + 1);
    }
  }

  content_stop run_content(char* s, const content_request& request, std::vector<unit_span>* spans) {
    document.base = s;
    node_record& root = document.nodes.append(document.pool());
    root = node_record{0, 0, 0, 0, 0, document_node};
    open[0] = open_element{0, 0, false};
    depth_base = request.depth_above;
    const std::size_t stop_length = request.stop_name ? std::strlen(request.stop_name) : 0;
    char* item = s;
    char* unit = s;
    record_number unit_record = 0;
    try {
      for (;;) {
        if (depth == 0) {
          item = s;
          if (request.document_level) {
            s = skip(s, whitespace_bytes);
            if (*s == 0) return {content_stop::end_of_text, s, s};
            if (*s != '<') fail("expected <", s);
          } else {
            if (CollapseWhitespace) s = skip(s, whitespace_bytes);
            if (*s != '<') {
              if (*s == 0) return {content_stop::end_of_text, s, s};
              if (text(s) == 0) return {content_stop::end_of_text, s, item};
            }
            if (s[1] == '/') {
              s = closing_tag(s + 2);
              return {content_stop::closing_tag, s, item};
            }
          }
          if (request.stop_name && starts_with_name(s + 1, request.stop_name, stop_length)) {
            char* const tag = s;
            s = element(s + 1);
            const bool self_closed = depth == 0;
            depth = 0;
            return {content_stop::named_start, s, item, nullptr, self_closed, tag};
          }
          unit = s;
          unit_record = static_cast<record_number>(document.nodes.size());
          s = markup(s + 1);
          if (depth == 0) note_unit(spans, unit_record, unit, s);
          continue;
        }
        if (CollapseWhitespace && !verbatim_here()) s = skip(s, whitespace_bytes);
        if (*s != '<') {
          if (*s == 0) fail("unexpected end of data", s);
          if (text(s) == 0) fail("unexpected end of data", s);
        }
        if (s[1] == '/') {
          s = closing_tag(s + 2);
          --depth;
          if (depth == 0) note_unit(spans, unit_record, unit, s);
          continue;
        }
        s = markup(s + 1);
      }
    } catch (const parse_error& error) {
      return {content_stop::failed, error.position(), depth == 0 ? item : unit, error.what()};
    }
  }

private:
  // An element whose content is being read, and its last child so far (0: none).
  struct open_element {
    record_number element;
    record_number last_child;
    bool verbatim;
  };

  static unsigned byte(char c) noexcept { return static_cast<unsigned char>(c); }

  // Whether texts directly inside the current element stay as they are.
  bool verbatim_here() const noexcept { return VerbatimElement && open[depth].verbatim; }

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

  // Whether an element name `name` starts at s (and ends there).
  static bool starts_with_name(const char* s, const char* name, std::size_t length) noexcept {
    for (std::size_t i = 0; i < length; ++i)
      if (s[i] != name[i]) return false;
    return !element_name_bytes[byte(s[length])];
  }

  // A finished top-level item that was an element.
  void note_unit(std::vector<unit_span>* spans, record_number record, char* begin, char* end) {
    if (spans == nullptr || record >= document.nodes.size()) return;
    if ((document.nodes[record].kind_and_count & ((1u << kind_bits) - 1)) != element_node) return;
    spans->push_back(unit_span{record, begin, end});
  }

  std::uint64_t offset_of(const char* at) const noexcept {
    return static_cast<std::uint64_t>(at - document.base);
  }

  static std::uint32_t length_of(const char* begin, const char* end) {
    const auto length = static_cast<std::uint64_t>(end - begin);
    if (length > largest_length) fail("name or value too long", const_cast<char*>(begin));
    return static_cast<std::uint32_t>(length);
  }

  // A node record for [begin, end) as the current element's last child.
  record_number append_node(node_kind kind, const char* begin, const char* end) {
    const auto number = static_cast<record_number>(document.nodes.size());
    if (number == UINT32_MAX) fail("too many nodes", const_cast<char*>(begin));
    const std::uint64_t offset = offset_of(begin);
    const std::uint32_t length = length_of(begin, end);
    document.node_offsets.note(number, offset);
    open_element& into = open[depth];
    document.nodes.append(document.pool()) =
        node_record{static_cast<std::uint32_t>(offset), length, 0, into.element, 0, kind};
    if (into.last_child != 0) document.nodes[into.last_child].next = number;
    into.last_child = number;
    return number;
  }

  // s is just past a '<' that is not the start of a closing tag.
  char* markup(char* s) {
    if (*s == '!') return declaration(s + 1);
    if (*s == '?') return find(s + 1, "?>") + 2;
    return element(s);
  }

  char* element(char* s) {
    char* const name = s;
    s = skip(s, element_name_bytes);
    if (s == name) fail("expected element name", s);
    if (depth + depth_base >= max_element_depth) fail("element nesting too deep", name - 1);
    const record_number element = append_node(element_node, name, s);
    const std::size_t name_length = static_cast<std::size_t>(s - name);
    s = attributes(skip(s, whitespace_bytes), element);
    if (*s == '/') {
      if (s[1] != '>') fail("expected >", s + 1);
      name[name_length] = 0;
      return s + 2;
    }
    if (*s != '>') fail("expected >", s);
    // The byte after the name has been read for the last time.
    name[name_length] = 0;
    ++depth;
    open[depth] = open_element{element, 0,
                               VerbatimElement && name_length == verbatim_length &&
                                   std::memcmp(name, verbatim_name, verbatim_length) == 0};
    return s + 1;
  }

  char* attributes(char* s, record_number element) {
    if (!attribute_name_bytes[byte(*s)]) return s;
    const auto first = static_cast<record_number>(document.attributes.size());
    std::uint32_t count = 0;
    while (attribute_name_bytes[byte(*s)]) {
      char* const name = s;
      s = skip(s, attribute_name_bytes);
      const auto number = static_cast<record_number>(document.attributes.size());
      if (number == UINT32_MAX || count == largest_attribute_count) fail("too many attributes", name);
      attribute_record& attribute = document.attributes.append(document.pool());
      const std::uint64_t name_offset = offset_of(name);
      document.name_offsets.note(number, name_offset);
      attribute.name_offset = static_cast<std::uint32_t>(name_offset);
      attribute.name_length = length_of(name, s);
      ++count;
      s = skip(s, whitespace_bytes);
      if (*s != '=') fail("expected =", s);
      ++s;
      name[attribute.name_length] = 0;
      s = skip(s, whitespace_bytes);
      const char quote = *s;
      if (quote != '"' && quote != '\'') fail("expected ' or \"", s);
      char* const value = ++s;
      char* const end = quote == '"' ? expand<quotation_value_plain, false>(s)
                                     : expand<apostrophe_value_plain, false>(s);
      if (*s != quote) fail("expected ' or \"", s);
      const std::uint64_t value_offset = offset_of(value);
      document.value_offsets.note(number, value_offset);
      attribute.value_offset = static_cast<std::uint32_t>(value_offset);
      attribute.value_length = length_of(value, end);
      *end = 0;
      s = skip(s + 1, whitespace_bytes);
    }
    node_record& record = document.nodes[element];
    record.first_attribute = first;
    record.kind_and_count |= count << kind_bits;
    return s;
  }

  // Collects a text into a text node of the current element; leaves s on the
  // stop byte ('<' or zero) and returns that byte as it was before the terminator.
  char text(char*& s) {
    char* const start = s;
    const bool collapse = CollapseWhitespace && !verbatim_here();
    char* end = collapse ? expand<collapsing_text_plain, true>(s) : expand<verbatim_text_plain, false>(s);
    if (collapse && end != start && end[-1] == ' ') --end;
    const char stop = *s;
    append_value(text_node, start, end);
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
  char* declaration(char* s) {
    if (s[0] == '-' && s[1] == '-') {
      char* const end = find(s + 2, "-->");
      if (KeepComments) append_value(comment_node, s + 2, end);
      return end + 3;
    }
    if (starts_with(s, "[CDATA[")) {
      char* const end = find(s + 7, "]]>");
      append_value(cdata_node, s + 7, end);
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
  void append_value(node_kind kind, char* start, char* end) {
    append_node(kind, start, end);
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

  parsed_document& document;
  const char* const verbatim_name;
  const std::size_t verbatim_length;
  std::size_t depth = 0;  // open elements
  std::size_t depth_base = 0;  // elements open above a content stretch
  open_element open[max_element_depth + 1];
};

template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement>
void parsed_document::parse(char* text, const char* verbatim_name) {
  clear();
  document_parser<CollapseWhitespace, KeepComments, VerbatimElement>(*this, verbatim_name).run(text);
}

template <bool CollapseWhitespace, bool KeepComments, bool VerbatimElement>
content_stop parsed_document::parse_content(char* text, const content_request& request,
                                            std::vector<unit_span>* spans, const char* verbatim_name) {
  clear();
  if (spans != nullptr) spans->clear();
  return document_parser<CollapseWhitespace, KeepComments, VerbatimElement>(*this, verbatim_name)
      .run_content(text, request, spans);
}

}  // namespace vorlix::property_tree::detail::inplace_xml

#endif
