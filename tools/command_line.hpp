// The program's command line: a command, its options and its files, and the
// help text of each command. Malformed command lines raise usage_error.
#ifndef VORLIX_TOOLS_COMMAND_LINE_HPP
#define VORLIX_TOOLS_COMMAND_LINE_HPP

#include "input_format.hpp"

#include <vorlix/graph/read_file.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlix::cli {

enum class command_kind { none, info, dump, convert, check, validate, report };

struct command_line {
  command_kind command = command_kind::none;
  bool help = false;        // --help: print the command's help (or the program's)
  bool version = false;     // --version
  bool json = false;        // dump --json, info --json, validate --json
  bool strict = false;      // validate --strict
  bool stats = false;       // info --stats
  bool keep_whitespace = false;                 // --keep-whitespace
  bool read_graphics = false;                   // --graphics
  bool replace_invalid_characters = false;      // convert --replace-invalid-characters
  std::optional<graph_file_format> from;        // --from graphml|dot
  std::optional<output_format> to;              // convert --to graphml|dot|json
  unsigned long graph_index = all_graphs;       // --graph N
  std::uint64_t max_input_bytes = 0;            // --max-input-bytes N (0: no limit)
  unsigned threads = 0;                         // --threads N (0: the hardware threads)
  // --properties NAME,... (an empty list: --structure-only); absent: every property
  std::optional<std::vector<std::string>> properties;
  std::string output;       // convert -o OUT, report -o PAGE ("-": standard output)
  std::vector<std::string> files;
};

class usage_error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program name.
command_line parse_command_line(const std::vector<std::string>& arguments);

const char* help_text(command_kind command);

}  // namespace vorlix::cli

#endif
