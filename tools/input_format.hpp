// Format names as the program shows and takes them, and the format of an
// output file by its extension (the library decides the input's).
#ifndef VORLIX_TOOLS_INPUT_FORMAT_HPP
#define VORLIX_TOOLS_INPUT_FORMAT_HPP

#include <vorlix/graph/read_file.hpp>

#include <optional>
#include <string>

namespace vorlix::cli {

enum class output_format { graphml, dot, json, gexf, csv };

const char* format_name(graph_file_format format);  // "GraphML", "DOT"
// ".json" (without regard to case): the one format written but not read.
bool names_json(const std::string& path);
// The output format an extension names (".graphml", ".xml", ".gv", ".dot",
// ".json", ".gexf"); CSV tables go to a directory, named by --to only.
std::optional<output_format> output_format_of_name(const std::string& path);
// "graphml", "dot" (and "json", "gexf", "csv" for output), as --from and --to take them.
std::optional<graph_file_format> input_format_named(const std::string& word);
std::optional<output_format> output_format_named(const std::string& word);

}  // namespace vorlix::cli

#endif
