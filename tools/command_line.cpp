// Options may come before, between or after the files; "--" ends the options
// and "-" is a file (standard input). Each command accepts only its own options.
#include "command_line.hpp"

#include "input_format.hpp"

namespace vorlix::cli {

namespace {

const char* const program_help =
    "Usage: vorlix-graph COMMAND [OPTIONS] FILE...\n"
    "\n"
    "Reads GraphML and DOT files. FILE '-' is standard input. The format comes\n"
    "from the extension (.graphml, .xml: GraphML; .gv, .dot: DOT), otherwise\n"
    "from the content.\n"
    "\n"
    "Commands:\n"
    "  info      per file: format, directedness, counts, properties, read speed\n"
    "  dump      the graph in a canonical text form (--json for JSON)\n"
    "  convert   write the graph as GraphML, DOT or JSON (-o OUT)\n"
    "  check     read every file and report ok or the error, one line per file\n"
    "\n"
    "'vorlix-graph COMMAND --help' describes a command.\n"
    "Exit status: 0 success, 1 a file failed to read, 2 usage error.\n";

const char* const info_help =
    "Usage: vorlix-graph info FILE...\n"
    "\n"
    "Reads each file and prints its format, whether it is directed, the number\n"
    "of vertices and edges, the property names with their declared types, its\n"
    "size, and the read time with the throughput in MB/s.\n";

const char* const dump_help =
    "Usage: vorlix-graph dump [--json] FILE\n"
    "\n"
    "Prints the graph in a canonical, diff-friendly form: vertices by name\n"
    "(with their parent in a nested graph), edges by the names of their ends\n"
    "(with their ports), properties by name (with how DOT wrote the value),\n"
    "then hyperedges and subgraphs with their members. Names and values are\n"
    "JSON string literals.\n"
    "\n"
    "  --json   node-link JSON in the same order\n";

const char* const convert_help =
    "Usage: vorlix-graph convert -o OUT FILE\n"
    "\n"
    "Reads FILE and writes it to OUT in the format of OUT's extension: .graphml\n"
    "or .xml (GraphML), .gv or .dot (DOT), .json (node-link JSON). Reading a\n"
    "GraphML or DOT result back gives the same graph. DOT subgraphs and ports\n"
    "stay in DOT; GraphML nested graphs, ports and hyperedges stay in GraphML;\n"
    "nested graphs become DOT clusters.\n"
    "\n"
    "  -o, --output OUT   the file to write\n";

const char* const check_help =
    "Usage: vorlix-graph check FILE...\n"
    "\n"
    "Reads every file and prints one line per file: 'FILE: ok', or the file,\n"
    "the line and column where known, the error class and its message. Exits\n"
    "with 1 when any file failed.\n";

command_kind command_named(const std::string& name) {
  if (name == "info") return command_kind::info;
  if (name == "dump") return command_kind::dump;
  if (name == "convert") return command_kind::convert;
  if (name == "check") return command_kind::check;
  throw usage_error("unknown command '" + name + "'");
}

const char* command_name(command_kind command) {
  switch (command) {
    case command_kind::info: return "info";
    case command_kind::dump: return "dump";
    case command_kind::convert: return "convert";
    case command_kind::check: return "check";
    case command_kind::none: break;
  }
  return "vorlix-graph";
}

}  // namespace

const char* help_text(command_kind command) {
  switch (command) {
    case command_kind::info: return info_help;
    case command_kind::dump: return dump_help;
    case command_kind::convert: return convert_help;
    case command_kind::check: return check_help;
    case command_kind::none: break;
  }
  return program_help;
}

command_line parse_command_line(const std::vector<std::string>& arguments) {
  command_line line;
  if (arguments.empty()) throw usage_error("no command given");
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h" || first == "help") {
    line.help = true;
    if (first == "help" && arguments.size() > 1) line.command = command_named(arguments[1]);
    return line;
  }
  if (first == "--version") {
    line.version = true;
    return line;
  }
  if (!first.empty() && first[0] == '-') throw usage_error("unknown option '" + first + "'");
  line.command = command_named(first);

  bool options_ended = false;
  for (std::size_t at = 1; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      line.files.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--json" && line.command == command_kind::dump) {
      line.json = true;
    } else if ((argument == "-o" || argument == "--output") &&
               line.command == command_kind::convert) {
      if (++at == arguments.size()) throw usage_error("option '" + argument + "' needs a file");
      line.output = arguments[at];
    } else if (argument.rfind("--output=", 0) == 0 && line.command == command_kind::convert) {
      line.output = argument.substr(9);
    } else {
      throw usage_error(std::string("unknown option '") + argument + "' for " +
                        command_name(line.command));
    }
  }
  if (line.help) return line;
  if (line.files.empty()) throw usage_error(std::string(command_name(line.command)) + " needs a file");
  const bool single = line.command == command_kind::dump || line.command == command_kind::convert;
  if (single && line.files.size() > 1)
    throw usage_error(std::string(command_name(line.command)) + " takes one file");
  if (line.command == command_kind::convert && line.output.empty())
    throw usage_error("convert needs -o OUT");
  if (line.command == command_kind::convert && !format_of_extension(line.output))
    throw usage_error("cannot tell the format of '" + line.output +
                      "': use .graphml, .xml, .gv, .dot or .json");
  return line;
}

}  // namespace vorlix::cli
