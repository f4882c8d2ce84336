// Which reader a file needs: by its extension first, then by its first bytes
// (a GraphML document starts with '<' after blanks; DOT text never does).
#ifndef VORLIX_TOOLS_INPUT_FORMAT_HPP
#define VORLIX_TOOLS_INPUT_FORMAT_HPP

#include <cstddef>
#include <optional>
#include <string>

namespace vorlix::cli {

enum class graph_format { graphml, dot, json };

const char* format_name(graph_format format);
// The format an extension names (".graphml", ".xml", ".gv", ".dot", ".json"),
// compared without regard to case.
std::optional<graph_format> format_of_extension(const std::string& path);
// The format of text that starts with these bytes (a prefix of the input).
graph_format format_of_content(const char* first, std::size_t size);

}  // namespace vorlix::cli

#endif
