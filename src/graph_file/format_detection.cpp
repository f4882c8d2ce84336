// Content comes first where it is unambiguous: compressed and binary data and
// XML that is not GraphML are refused whatever the name says, and GraphML or a
// DOT header is read as such even under the other format's name (with a
// note). Text that is neither is read as the name says, so that a DOT file
// without its header still gets the DOT reader's error with its line. The
// XML prolog is stepped over as the XML reader steps over it. A zero byte is
// binary data wherever it stands; other control bytes are left to the
// readers, which take them in values and name their place elsewhere, so a
// stray one gets the same answer at any offset.
#include "graph_file/format_detection.hpp"
#include "property_tree/detail/inplace_xml.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <array>
#include <cstring>

namespace vorlix::graph_file_detail {

namespace {

namespace inplace = property_tree::detail::inplace_xml;

constexpr std::size_t shown_word_limit = 24;

struct magic {
  std::string_view bytes;
  const char* name;
};

constexpr std::array<magic, 4> compression_magics{{
    {"\x1F\x8B", "gzip"},
    {"\xFD" "7zXZ", "xz"},
    {"\x28\xB5\x2F\xFD", "zstd"},
    {"PK\x03\x04", "zip"},
}};

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool is_blank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' ||
         byte == '\v';
}

bool is_word_byte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '_';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// UTF-16 by its byte order mark, or without one by a '<' and an ASCII byte in
// 16-bit code units (the start of an XML declaration or element); empty when
// neither.
const char* utf16_name(std::string_view head) {
  const auto at = [&](std::size_t index) {
    return index < head.size() ? static_cast<unsigned char>(head[index]) : 0x100u;
  };
  const auto ascii = [](unsigned byte) { return byte >= 0x20 && byte < 0x80; };
  if (at(0) == 0xFF && at(1) == 0xFE) return utf16le_name;
  if (at(0) == 0xFE && at(1) == 0xFF) return utf16be_name;
  if (at(0) == '<' && at(1) == 0 && ascii(at(2)) && at(3) == 0) return utf16le_name;
  if (at(0) == 0 && at(1) == '<' && at(2) == 0 && ascii(at(3))) return utf16be_name;
  return nullptr;
}

// The word at `at` as a message shows it: lowered and cut short; a
// punctuation byte stands for itself.
std::string word_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_word_byte(static_cast<unsigned char>(text[end]))) ++end;
  if (end == at) end = at + 1;
  std::string word;
  for (std::size_t i = at; i < end && word.size() < shown_word_limit; ++i) word += lower(text[i]);
  return word;
}

// What follows the XML prolog (declaration, processing instructions,
// comments, DOCTYPE), stepped over as the XML reader steps over it: the root
// element's name, text where the root should be, or nothing when the window
// ends first. text is zero-terminated and holds no zero byte.
content_class xml_root(const std::string& text, std::size_t at) {
  const char* const base = text.c_str();
  const auto starts_here = [&](std::string_view prefix) {
    return starts_with(std::string_view(text).substr(at), prefix);
  };
  const auto skip_past = [&](const char* end) {
    at = static_cast<std::size_t>(inplace::last_byte_of_next(base + at, end) - base) + 1;
  };
  content_class result;
  result.kind = content_kind::graphml;  // undecided within the window: the reader decides
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (inplace::whitespace_bytes[byte]) {
      ++at;
    } else if (starts_here("<?")) {
      skip_past("?>");
    } else if (starts_here("<!--")) {
      skip_past("-->");
    } else if (starts_here("<![CDATA[")) {
      skip_past("]]>");
    } else if (starts_here("<!DOCTYPE") && at + 9 < text.size() &&
               inplace::whitespace_bytes[static_cast<unsigned char>(text[at + 9])]) {
      at = static_cast<std::size_t>(inplace::doctype_end(base + at + 10) - base) + 1;
    } else if (starts_here("<!")) {
      skip_past(">");
    } else if (byte == '<') {
      std::size_t end = ++at;
      while (end < text.size() && inplace::element_name_bytes[static_cast<unsigned char>(text[end])])
        ++end;
      if (end == text.size()) return result;
      result.detail = text.substr(at, end - at);
      if (result.detail != "graphml") result.kind = content_kind::other_xml;
      return result;
    } else {
      result.kind = content_kind::xml_text_before_root;
      result.detail = word_at(text, at);
      return result;
    }
  }
  return result;
}

// Whether the DOT reader skips the '#' at `at` as a comment line: first in
// the text, first on its line, or after only spaces and tabs there.
bool starts_hash_line(std::string_view text, std::size_t at) {
  if (at == 0) return true;
  std::size_t indent = at;
  while (indent > 0 && (text[indent - 1] == ' ' || text[indent - 1] == '\t')) --indent;
  return indent > 0 && (text[indent - 1] == '\n' || text[indent - 1] == '\f' || text[indent - 1] == '\r');
}

// After blanks and comments: the first word, lowered, and whether the window
// ended first.
std::string first_dot_word(std::string_view text, std::size_t at, bool& window_ended) {
  window_ended = false;
  for (;;) {
    if (at >= text.size()) {
      window_ended = true;
      return {};
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    if (is_blank(byte)) {
      ++at;
    } else if (starts_with(text.substr(at), "//") || (byte == '#' && starts_hash_line(text, at))) {
      // Up to the line break, where the reader's line comments end too.
      const std::size_t end = text.find_first_of("\n\f\r", at);
      at = end == std::string_view::npos ? text.size() : end + 1;
    } else if (starts_with(text.substr(at), "/*")) {
      const std::size_t end = text.find("*/", at + 2);
      at = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return word_at(text, at);
}

const char* format_label(graph_file_format format) {
  return format == graph_file_format::graphml ? "GraphML" : "DOT";
}

}  // namespace

bool holds_zero_byte(std::string_view text) noexcept {
  return std::memchr(text.data(), 0, text.size()) != nullptr;
}

std::size_t blank_prefix_length(std::string_view head) noexcept {
  std::size_t at = starts_with(head, "\xEF\xBB\xBF") ? 3 : 0;
  while (at < head.size() && is_blank(static_cast<unsigned char>(head[at]))) ++at;
  return at;
}

void refuse_binary_data() {
  throw_without_location(graph_format_error("binary data, not GraphML or DOT text"));
}

content_class classify_content(std::string_view head, bool complete) {
  content_class result;
  if (head.empty()) {
    result.kind = complete ? content_kind::empty : content_kind::unknown_text;
    return result;
  }
  for (const magic& known : compression_magics)
    if (starts_with(head, known.bytes)) {
      result.kind = content_kind::compressed;
      result.detail = known.name;
      return result;
    }
  // "BZh" and the block size digit.
  if (starts_with(head, "BZh") && head.size() > 3 && head[3] >= '1' && head[3] <= '9') {
    result.kind = content_kind::compressed;
    result.detail = "bzip2";
    return result;
  }
  if (const char* name = utf16_name(head)) {
    result.kind = content_kind::utf16;
    result.detail = name;
    return result;
  }
  const std::size_t content_start = starts_with(head, "\xEF\xBB\xBF") ? 3 : 0;
  if (holds_zero_byte(head)) {
    result.kind = content_kind::binary;
    return result;
  }
  const std::size_t at = blank_prefix_length(head);
  if (at == head.size() && complete) {
    result.kind = content_kind::blank;
    return result;
  }
  if (at < head.size() && head[at] == '<') return xml_root(std::string(head), at);
  bool window_ended = false;
  // After a byte order mark the reader's text starts, where a '#' line may start too.
  std::string word = first_dot_word(head.substr(content_start), at - content_start, window_ended);
  if (word == "strict" || word == "graph" || word == "digraph" || window_ended) {
    result.kind = content_kind::dot;
    return result;
  }
  result.detail = std::move(word);
  return result;
}

format_decision decide_format(const content_class& content,
                              std::optional<graph_file_format> named,
                              std::optional<graph_file_format> forced) {
  const auto refuse = [](const std::string& message) {
    throw_without_location(graph_format_error(message));
  };
  switch (content.kind) {
    case content_kind::empty: refuse("empty input: no GraphML or DOT text"); break;
    case content_kind::blank: refuse("only white space: no GraphML or DOT text"); break;
    case content_kind::compressed:
      refuse(content.detail + "-compressed data: this reader takes GraphML or DOT text; "
             "decompress it first");
      break;
    case content_kind::binary: refuse_binary_data(); break;
    default: break;
  }
  // XML of another kind says so even when GraphML is forced on it: the
  // reader could only say that it finds no graphml element.
  const auto refuse_other_xml = [&] {
    const std::size_t colon = content.detail.find(':');
    if (colon != std::string::npos && content.detail.compare(colon + 1, std::string::npos,
                                                             "graphml") == 0)
      refuse("GraphML with a namespace prefix ('" + content.detail +
             "'): the reader takes GraphML elements without a prefix");
    refuse("XML whose root element is '" + content.detail + "', not GraphML or DOT");
  };
  format_decision decision;
  if (forced) {
    if (*forced == graph_file_format::graphml && content.kind == content_kind::other_xml)
      refuse_other_xml();
    decision.format = *forced;
    return decision;
  }
  switch (content.kind) {
    case content_kind::graphml: decision.format = graph_file_format::graphml; break;
    case content_kind::dot: decision.format = graph_file_format::dot; break;
    case content_kind::other_xml: refuse_other_xml(); break;
    case content_kind::xml_text_before_root:
      refuse("XML prolog followed by text, not by a root element (the text starts with '" +
             content.detail + "'): not GraphML or DOT");
      break;
    default:
      if (!named)
        refuse("neither GraphML nor DOT: the text starts with '" + content.detail + "'");
      decision.format = *named;
      return decision;
  }
  if (named && *named != decision.format)
    decision.note = std::string("the name says ") + format_label(*named) + ", the content is " +
                    format_label(decision.format) + "; read as " + format_label(decision.format);
  return decision;
}

}  // namespace vorlix::graph_file_detail
