// Format detection. Only the extension's letters are compared, without case;
// the content test skips a UTF-8 byte order mark and ASCII blanks.
#include "input_format.hpp"

namespace vorlix::cli {

const char* format_name(graph_format format) {
  switch (format) {
    case graph_format::graphml: return "GraphML";
    case graph_format::dot: return "DOT";
    case graph_format::json: return "JSON";
  }
  return "unknown";
}

std::optional<graph_format> format_of_extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension;
  for (std::size_t at = dot + 1; at < path.size(); ++at) {
    const char c = path[at];
    extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (extension == "graphml" || extension == "xml") return graph_format::graphml;
  if (extension == "gv" || extension == "dot") return graph_format::dot;
  if (extension == "json") return graph_format::json;
  return std::nullopt;
}

graph_format format_of_content(const char* first, std::size_t size) {
  std::size_t at = 0;
  if (size >= 3 && static_cast<unsigned char>(first[0]) == 0xEF &&
      static_cast<unsigned char>(first[1]) == 0xBB && static_cast<unsigned char>(first[2]) == 0xBF)
    at = 3;
  while (at < size && (first[at] == ' ' || first[at] == '\t' || first[at] == '\n' ||
                       first[at] == '\r'))
    ++at;
  return at < size && first[at] == '<' ? graph_format::graphml : graph_format::dot;
}

}  // namespace vorlix::cli
