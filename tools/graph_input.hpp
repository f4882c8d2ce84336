// Loading one input (a file, or "-" for standard input) into a simple_graph:
// its format, size and read time. Bytes come through a counting stream buffer
// that also drives the progress line.
#ifndef VORLIX_TOOLS_GRAPH_INPUT_HPP
#define VORLIX_TOOLS_GRAPH_INPUT_HPP

#include "input_format.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace vorlix::cli {

struct progress_settings {
  std::ostream* terminal = nullptr;             // standard error when it is a terminal
  std::uint64_t threshold = std::uint64_t{16} << 20;  // inputs larger than this show progress
};

struct loaded_graph {
  simple_graph graph{true};
  graph_format format = graph_format::graphml;
  std::uint64_t bytes = 0;
  double seconds = 0;
};

// The name errors and reports use for an input.
std::string display_name(const std::string& path);

// Reads the input; throws what the reader throws, or input_error when the file
// cannot be opened.
loaded_graph load_graph(const std::string& path, std::istream& standard_input,
                        const progress_settings& progress);

}  // namespace vorlix::cli

#endif
