// Content comes first where it is unambiguous: compressed and binary data and
// XML that is not GraphML are refused whatever the name says, and GraphML or a
// DOT header is read as such even under the other format's name (with a
// note). Text that is neither is read as the name says, so that a DOT file
// without its header still gets the DOT reader's error with its line.
#include "graph_file/format_detection.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <array>

namespace vorlix::graph_file_detail {

namespace {

// Control bytes other than blanks: more than this share of the window (in
// thousandths), or any NUL, marks binary data.
constexpr std::size_t binary_control_per_mille = 10;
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

bool looks_binary(std::string_view head) {
  std::size_t controls = 0;
  for (const char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return true;
    if (byte < 0x20 && !is_blank(byte) && byte != 0x1B) ++controls;
  }
  return controls * 1000 > head.size() * binary_control_per_mille;
}

// The root element's name after the prolog (declaration, processing
// instructions, comments, DOCTYPE); empty when the window ends before it.
std::string xml_root_name(std::string_view text, std::size_t at) {
  const auto skip_past = [&](std::string_view end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string_view::npos ? text.size() : found + end.size();
  };
  while (at < text.size()) {
    if (is_blank(static_cast<unsigned char>(text[at]))) {
      ++at;
    } else if (starts_with(text.substr(at), "<?")) {
      skip_past("?>");
    } else if (starts_with(text.substr(at), "<!--")) {
      skip_past("-->");
    } else if (starts_with(text.substr(at), "<!")) {
      // DOCTYPE, with an internal subset in brackets whose quoted literals may hold '>'.
      int depth = 0;
      char quote = 0;
      for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) { if (c == quote) quote = 0; }
        else if (c == '"' || c == '\'') quote = c;
        else if (c == '[') ++depth;
        else if (c == ']') --depth;
        else if (c == '>' && depth <= 0) break;
      }
      ++at;
    } else if (text[at] == '<') {
      std::size_t end = ++at;
      while (end < text.size() && !is_blank(static_cast<unsigned char>(text[end])) &&
             text[end] != '>' && text[end] != '/')
        ++end;
      if (end == text.size()) return {};
      return std::string(text.substr(at, end - at));
    } else {
      return std::string(1, text[at]);  // text before the root: not XML after all
    }
  }
  return {};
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
    } else if (starts_with(text.substr(at), "//") ||
               (byte == '#' && (at == 0 || text[at - 1] == '\n'))) {
      const std::size_t end = text.find('\n', at);
      at = end == std::string_view::npos ? text.size() : end + 1;
    } else if (starts_with(text.substr(at), "/*")) {
      const std::size_t end = text.find("*/", at + 2);
      at = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  std::string word;
  std::size_t end = at;
  while (end < text.size() && is_word_byte(static_cast<unsigned char>(text[end]))) ++end;
  if (end == at) end = at + 1;  // a punctuation byte stands for itself
  for (std::size_t i = at; i < end && word.size() < shown_word_limit; ++i) word += lower(text[i]);
  return word;
}

const char* format_label(graph_file_format format) {
  return format == graph_file_format::graphml ? "GraphML" : "DOT";
}

}  // namespace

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
  std::size_t at = starts_with(head, "\xEF\xBB\xBF") ? 3 : 0;
  if (looks_binary(head)) {
    result.kind = content_kind::binary;
    return result;
  }
  while (at < head.size() && is_blank(static_cast<unsigned char>(head[at]))) ++at;
  if (at == head.size() && complete) {
    result.kind = content_kind::blank;
    return result;
  }
  if (at < head.size() && head[at] == '<') {
    const std::string root = xml_root_name(head, at);
    result.detail = root;
    result.kind = root.empty() || root == "graphml" ? content_kind::graphml : content_kind::other_xml;
    return result;
  }
  bool window_ended = false;
  std::string word = first_dot_word(head, at, window_ended);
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
    case content_kind::binary: refuse("binary data, not GraphML or DOT text"); break;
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
