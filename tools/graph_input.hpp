// Loading one input (a file, or "-" for standard input): gzip and bzip2 are
// decompressed by content, the format is decided as the library's file reader
// decides it, and a DOT file holding several graphs can be read graph by
// graph. A GraphML file is read by the library's file reader (streamed, on
// the threads asked for) into a simple_graph, or, where the command needs no
// graph, into a counting_graph or the command's own driven_graph; GraphML on
// standard input or compressed is first written out to a temporary file.
// Bytes come through a counting stream buffer that drives the progress line.
#ifndef VORLIX_TOOLS_GRAPH_INPUT_HPP
#define VORLIX_TOOLS_GRAPH_INPUT_HPP

#include "decompression.hpp"
#include "driven_graph.hpp"
#include "graph_summary.hpp"

#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace vorlix::cli {

struct progress_settings {
  std::ostream* terminal = nullptr;             // standard error when it is a terminal
  std::uint64_t threshold = std::uint64_t{16} << 20;  // inputs larger than this show progress
};

// What a command needs of a GraphML file: the whole graph, or only its summary
// (with the ends of its edges for info --stats).
enum class graph_need { whole_graph, summary, summary_with_ends };

struct input_options {
  graph_read_options read;
  bool keep_whitespace = false;
  bool read_graphics = false;  // yEd graphics as properties
  bool each_graph = false;  // every graph of a DOT file holding several, in turn
  // A text (decompressed, when compressed) longer than this is refused; 0: no limit.
  std::uint64_t max_text_bytes = 0;
  graph_need need = graph_need::whole_graph;
  // A GraphML input drives this graph instead (restarted on a directedness
  // retry); should it throw not_streamable, the graph is built after all.
  driven_graph* drive = nullptr;
};

struct loaded_graph {
  const simple_graph* graph;     // null when the file was counted or drove options.drive
  const graph_summary* summary;  // set when the file was counted
  graph_file_format format;
  std::string note;             // content and name disagree
  compression compressed;       // how the file was compressed
  std::uint64_t bytes;          // as stored (compressed when it is)
  std::uint64_t text_bytes;     // after decompression
  double seconds;               // the read so far, from opening the file
  std::size_t index;            // the graph's position in a DOT file of several
  std::size_t count;            // how many graphs the file holds (DOT; 1 for GraphML)
};

using loaded_callback = std::function<void(const loaded_graph&)>;
// A graph of a DOT file holding several failed: called inside the handler of
// its error (so `throw;` rethrows it), with its position and the graph count.
using failed_callback = std::function<void(std::size_t index, std::size_t count)>;

// The name errors and reports use for an input.
std::string display_name(const std::string& path);

// Reads the input, calling on_loaded once per graph, or on_failed for each
// graph of several (each_graph) that fails, the later ones read still; throws
// what the reader throws otherwise, or input_error when the file cannot be
// opened or decompressed. The progress line is cleared before each call.
void load_graphs(const std::string& path, std::istream& standard_input,
                 const progress_settings& progress, const input_options& options,
                 const loaded_callback& on_loaded, const failed_callback& on_failed);

// Opens the input as load_graphs does (errors alike) and hands its text, past
// any decompression, to `use` with the name its format may be told from
// (empty for standard input).
using text_callback = std::function<void(std::istream& text, const std::string& name_for_format)>;
void with_input_text(const std::string& path, std::istream& standard_input, const text_callback& use);

}  // namespace vorlix::cli

#endif
