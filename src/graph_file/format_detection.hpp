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

enum class content_kind { empty, blank, compressed, binary, graphml, other_xml, dot, unknown_text };

struct content_class {
  content_kind kind = content_kind::unknown_text;
  std::string detail;  // the compression's name, the XML root's name, the first word
};

// head: the first bytes of the input (all of it when complete).
content_class classify_content(std::string_view head, bool complete);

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
