// What the first bytes of an input are: a compressed stream, binary data,
// XML (and its root element), DOT text, or none of these; and the format to
// read it as once the name is taken into account.
#ifndef VORLIX_SRC_GRAPH_FILE_FORMAT_DETECTION_HPP
#define VORLIX_SRC_GRAPH_FILE_FORMAT_DETECTION_HPP

#include <vorlix/graph/read_file.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::graph_file_detail {

// Enough bytes to see past an XML declaration, a DOCTYPE and comments.
constexpr std::size_t detection_window = std::size_t{64} << 10;

enum class content_kind {
  empty,
  blank,
  compressed,
  utf16,
  binary,
  graphml,
  other_xml,
  xml_text_before_root,
  dot,
  unknown_text
};

inline constexpr const char* utf16le_name = "UTF-16LE";
inline constexpr const char* utf16be_name = "UTF-16BE";

struct content_class {
  content_kind kind = content_kind::unknown_text;
  // The compression's or encoding's name, the XML root's name, the first word.
  std::string detail;
};

// head: the first bytes of the input (all of it when complete). A head of
// white space only is decided only when complete: its reader extends it.
content_class classify_content(std::string_view head, bool complete);

// How many bytes of white space (after a UTF-8 byte order mark) start head.
std::size_t blank_prefix_length(std::string_view head) noexcept;

// A zero byte marks binary data wherever it is: no XML or DOT text holds
// one, and text with one anywhere is refused alike.
bool holds_zero_byte(std::string_view text) noexcept;
[[noreturn]] void refuse_binary_data();

struct format_decision {
  graph_file_format format = graph_file_format::graphml;
  std::string note;
};

// The format to read; throws graph_format_error for input no reader takes.
format_decision decide_format(const content_class& content,
                              std::optional<graph_file_format> named,
                              std::optional<graph_file_format> forced);

}  // namespace vorlix::graph_file_detail

#endif
