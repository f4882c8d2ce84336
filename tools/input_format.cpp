// Extensions are compared without regard to case; compressed inputs are the
// library's business (format_of_name looks through .gz and .bz2).
#include "input_format.hpp"

namespace vorlix::cli {

namespace {
// Maps between format names, file extensions and the format enums, keeping no state. Matching by
// path goes through lowered_extension, which returns the lower-cased text after the last dot of
// the file name; matching by option word compares the word exactly as given. A word or extension
// with no match gives nullopt, leaving the caller to decide what follows.
std::string lowered_extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "runs.json/out" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  // Only ASCII letters change, so the result doesn't depend on the locale.
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return extension;
}
}  // namespace

const char* format_name(graph_file_format format) {
  // Any value other than graphml shows as "DOT", so a new enumerator needs its own case here.
  return format == graph_file_format::graphml ? "GraphML" : "DOT";
}

bool names_json(const std::string& path) { return lowered_extension(path) == "json"; }

std::optional<output_format> output_format_of_name(const std::string& path) {
  const std::string extension = lowered_extension(path);
  if (extension == "graphml" || extension == "xml") return output_format::graphml;
  if (extension == "gv" || extension == "dot") return output_format::dot;
  if (extension == "json") return output_format::json;
  if (extension == "gexf") return output_format::gexf;
  return std::nullopt;
}

std::optional<graph_file_format> input_format_named(const std::string& word) {
  if (word == "graphml") return graph_file_format::graphml;
  if (word == "dot") return graph_file_format::dot;
  return std::nullopt;
}

// Case matters here: "csv" matches, "CSV" gives nullopt.
std::optional<output_format> output_format_named(const std::string& word) {
  if (word == "graphml") return output_format::graphml;
  if (word == "dot") return output_format::dot;
  if (word == "json") return output_format::json;
  if (word == "gexf") return output_format::gexf;
  if (word == "csv") return output_format::csv;
  return std::nullopt;
}

}  // namespace vorlix::cli
