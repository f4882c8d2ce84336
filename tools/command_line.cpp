// Options may come before, between or after the files; "--" ends the options
// and "-" is a file (standard input). Each command accepts only its own
// options; an option's value follows it ("--to dot") or an '=' ("--to=dot").
#include "command_line.hpp"

#include <algorithm>

namespace vorlix::cli {

namespace {

// The help for no particular command. The help texts are plain strings that nothing ties to the
// parser: a command or option added to parse_command_line has to be added here by hand.
const char* const program_help =
    "Usage: vorlix-graph COMMAND [OPTIONS] FILE...\n"
    "\n"
    "Reads GraphML and DOT files, also gzip- or bzip2-compressed. FILE '-' is\n"
    "standard input. The format comes from the extension (.graphml, .xml:\n"
    "GraphML; .gv, .dot: DOT) and the content, which wins where it plainly\n"
    "says otherwise.\n"
    "\n"
    "Commands:\n"
    "  info      per file: format, directedness, counts, properties, read speed\n"
    "  dump      the graph in a canonical text form (--json for JSON)\n"
    "  convert   write the graph as GraphML, DOT, JSON, GEXF or CSV tables (-o OUT)\n"
    "  check     read every file and report ok or the error, one line per file\n"
  "  validate  every finding in each file with its line and column, as a\n"
  "            compiler reports them\n"
  "  report    one HTML page about a file: counts, properties, degrees,\n"
  "            components, findings and a drawing (-o PAGE.html)\n"
    "\n"
    "Options of every command:\n"
    "  --from graphml|dot   read as this format whatever the name and content say\n"
    "  --graph N            GraphML: only the N-th top-level graph; DOT: the N-th\n"
    "                       graph of a file that holds several (the first is 0)\n"
    "  --keep-whitespace    GraphML data texts exactly as written\n"
    "  --graphics           GraphML: yEd's drawing of nodes and edges as the\n"
    "                       properties label, x, y, width, height, fill, shape,\n"
    "                       line_color and line_width\n"
    "  --max-input-bytes N  refuse a file whose text (after decompression) is\n"
    "                       longer than N bytes\n"
    "  --threads N          GraphML: read a file on N threads (default: every\n"
    "                       hardware thread); the result is the same for any N\n"
    "  --properties NAME[,NAME...]\n"
    "                       GraphML: keep only the properties of these attr.name\n"
    "                       values (a name no key declares selects nothing)\n"
    "  --structure-only     GraphML: keep no property, only vertices and edges\n"
    "\n"
    "'vorlix-graph COMMAND --help' describes a command.\n"
    "Exit status: 0 success, 1 a file failed to read (or the output could not\n"
    "be written), 2 usage error.\n";

const char* const info_help =
    "Usage: vorlix-graph info [--json] [--stats] FILE...\n"
    "\n"
    "Reads each file and prints its format, whether it is directed, the number\n"
    "of vertices and edges, the property names with their declared types, its\n"
    "size, and the read time with the throughput in MB/s. A DOT file holding\n"
    "several graphs is reported graph by graph, a failed graph (reported on\n"
    "standard error) not stopping the later ones.\n"
    "\n"
    "  --json    one JSON object per line instead of text\n"
    "  --stats   also connected components (weakly and strongly connected for a\n"
    "            directed graph), degree minimum/median/maximum, self-loops,\n"
    "            parallel edges and isolated vertices\n";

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

// --graphics is listed again although every command accepts it, because for convert it also
// changes what is written.
const char* const convert_help =
    "Usage: vorlix-graph convert -o OUT [--to FORMAT] FILE\n"
    "\n"
    "Reads FILE and writes it to OUT in the format of OUT's extension: .graphml\n"
    "or .xml (GraphML), .gv or .dot (DOT), .json (node-link JSON), .gexf (GEXF\n"
    "1.3, for Gephi). --to csv writes two tables, OUT/nodes.csv and\n"
    "OUT/edges.csv, into the directory OUT (made when missing). Reading a\n"
    "GraphML or DOT result back gives the same graph. DOT subgraphs and ports\n"
    "stay in DOT; GraphML nested graphs, ports and hyperedges stay in GraphML;\n"
    "nested graphs become DOT clusters. OUT is replaced only once it is\n"
    "written whole, so a failed write leaves an existing OUT as it was.\n"
    "\n"
    "A symbolic link OUT is followed and its target replaced; a FIFO or a\n"
    "device is written directly, once the output is whole. GraphML cannot hold\n"
    "control characters other than tab, line feed and carriage return, nor\n"
    "bytes that are not UTF-8: a value holding one is refused (OUT unchanged)\n"
    "unless --replace-invalid-characters is given.\n"
    "\n"
    "  -o, --output OUT       the file (for csv, the directory) to write; '-' is\n"
    "                         standard output\n"
    "  --to graphml|dot|json|gexf|csv\n"
    "                         the format to write, whatever OUT's extension\n"
    "  --replace-invalid-characters\n"
    "                         GraphML: write U+FFFD for each character XML 1.0\n"
    "                         cannot hold (one per byte that is not UTF-8)\n"
    "  --graphics             read yEd's drawing as properties and, to GraphML,\n"
    "                         write label, x, y, width, height, fill, shape,\n"
    "                         line_color and line_width back as yEd's drawing\n";

// No options are listed because check has none of its own; the parser accepts just the common ones
// for it.
const char* const check_help =
    "Usage: vorlix-graph check FILE...\n"
    "\n"
    "Reads every file and prints one line per file: 'FILE: ok', or the file,\n"
    "the line and column where known, the error class and its message. A DOT\n"
    "file holding several graphs gets one line per graph, 'FILE (graph N)',\n"
    "a failed graph not stopping the later ones. Exits with 1 when any file\n"
    "or graph failed.\n";

const char* const validate_help =
    "Usage: vorlix-graph validate [--json] [--strict] FILE...\n"
    "\n"
    "Checks each file and prints every finding, sorted by position, as\n"
    "  FILE:LINE:COL: error|warning|note: MESSAGE [CODE]\n"
    "A syntax error is reported with its reader's message and code 'syntax'.\n"
    "A code met more than 100 times in a file is reported 100 times, then once\n"
    "as '... and N more'. docs/program.md lists the codes.\n"
    "\n"
    "  --json     one JSON object per finding and line (file, line, column,\n"
    "             severity, code, message)\n"
    "  --strict   notes become warnings and warnings count as errors\n"
    "\n"
    "Exit status: 0 when no file has an error, 1 when one has (or cannot be\n"
    "read), 2 usage error.\n";

const char* const report_help =
    "Usage: vorlix-graph report FILE -o PAGE.html\n"
    "\n"
    "Writes one self-contained HTML page about FILE (no network access, no\n"
    "script): format, directedness, counts, the properties with their types,\n"
    "counts and example values, degree distribution and component sizes as\n"
    "plots, self-loops, parallel edges, isolated vertices, the validate\n"
    "findings, and for at most 2,000 vertices a drawing laid out by Graphviz\n"
    "(sfdp, or dot) when it is installed.\n"
    "\n"
    "  -o, --output PAGE   the page to write; '-' is standard output\n";

// Matches the exact lower-case name and throws for anything else, so it does not return
// command_kind::none. A new command needs an entry here, in command_name and in help_text.
command_kind command_named(const std::string& name) {
  if (name == "validate") return command_kind::validate;
  if (name == "report") return command_kind::report;
  if (name == "info") return command_kind::info;
  if (name == "dump") return command_kind::dump;
  if (name == "convert") return command_kind::convert;
  if (name == "check") return command_kind::check;
  throw usage_error("unknown command '" + name + "'");
}

// The reverse of command_named, used to name the command in error messages; none gives the
// program's name. There is no default case, so a compiler that warns about unhandled enumerators
// can point here when one is added.
const char* command_name(command_kind command) {
  switch (command) {
    case command_kind::info: return "info";
    case command_kind::dump: return "dump";
    case command_kind::convert: return "convert";
    case command_kind::check: return "check";
    case command_kind::validate: return "validate";
    case command_kind::report: return "report";
    case command_kind::none: break;
  }
  return "vorlix-graph";
}

// Checks the characters before converting because stoul alone is too lenient: it would skip
// leading spaces, stop at trailing letters and turn -1 into a huge number. Nine digits are at most
// 999,999,999, which fits an unsigned long of 32 bits, so stoul cannot throw out_of_range.
unsigned long graph_number(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 9 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) throw usage_error("--graph takes a number (0 for the first graph), not '" + text + "'");
  return std::stoul(text);
}

// Like graph_number, but for 64 bits and without 0. The length is counted in characters, so
// leading zeros use it up too.
std::uint64_t byte_limit(const std::string& text) {
  constexpr std::size_t longest = 18;  // below 2^63
  const bool digits = !text.empty() && text.size() <= longest &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Malformed text becomes 0, so that one test below refuses it together with a real 0 or 000.
  const std::uint64_t limit = digits ? std::stoull(text) : 0;
  if (limit == 0)
    throw usage_error("--max-input-bytes takes a number of bytes above 0, not '" + text + "'");
  return limit;
}

// Tied to the length check in thread_count, which lets four digits through: a limit above 9999
// would need a longer one there.
constexpr unsigned long most_threads = 4096;

// Two checks work together: the length keeps stoul from overflowing, then the range decides. 4096
// passes, 4097 and 0 do not, and 00008 fails for its five characters.
unsigned thread_count(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 4 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const unsigned long count = digits ? std::stoul(text) : 0;
  if (count == 0 || count > most_threads)
    throw usage_error("--threads takes a number from 1 to " + std::to_string(most_threads) + ", not '" +
                      text + "'");
  return static_cast<unsigned>(count);
}

// Splits at the commas and refuses an empty name, so the result holds at least one name.
// parse_command_line relies on that, as an empty list there means --structure-only. Spaces and
// repeated names are kept: "a, b" gives "a" and " b".
std::vector<std::string> property_names(const std::string& text) {
  std::vector<std::string> names;
  // The loop has no condition of its own; it ends by returning after the last name or by throwing.
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (names.back().empty())
      throw usage_error("--properties takes names separated by commas, not '" + text + "'");
    if (comma == std::string::npos) return names;
    // For "a," this sets start to 2, the length of the text. substr accepts that position and
    // gives an empty name, so a trailing comma is refused rather than ignored.
    start = comma + 1;
  }
}

// Walks the arguments, handing out option values.
class argument_walk {
public:
  // Keeps a reference and not a copy, so the arguments must outlive the walk.
  explicit argument_walk(const std::vector<std::string>& arguments) : arguments(arguments) {}

  bool done() const { return at >= arguments.size(); }
  // Does not check the end: callers must ask done() first, as the loop in parse_command_line and
  // take_value do. The reference points into the argument vector and stays valid while the walk
  // moves on.
  const std::string& next() { return arguments[at++]; }

  // True when argument is the option `name`, as "NAME VALUE" or "NAME=VALUE".
  bool take_value(const std::string& argument, const std::string& name, const char* what,
                  std::string& value) {
    // The following argument is taken as it is, even when it starts with '-'. That is what lets
    // "-o -" mean standard output, and it also makes "-o --json" name a file --json.
    if (argument == name) {
      if (done()) throw usage_error("option '" + name + "' needs " + what);
      value = next();
      return true;
    }
    // The '=' must come right after the name, which keeps a longer option from matching a shorter
    // one: "--graphics=x" starts with "--graph", but its next character is 'i'. The length test
    // comes first so that there is a character to look at.
    if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
        argument[name.size()] == '=') {
      // "--to=" gives an empty value and still counts as taken; it is left to the caller to refuse
      // it.
      value = argument.substr(name.size() + 1);
      return true;
    }
    return false;
  }

private:
  const std::vector<std::string>& arguments;
  // Starts at 1 because parse_command_line has already used argument 0 as the command.
  std::size_t at = 1;
};

// The checks that need the whole line, made after the last argument because files and options may
// come in any order. The first rule broken throws; the rules after the early return concern
// convert only.
void check_files(const command_line& line) {
  if (line.files.empty()) throw usage_error(std::string(command_name(line.command)) + " needs a file");
  // These commands produce one result from one graph file; info, check and validate go through as
  // many files as are named.
  const bool single = line.command == command_kind::dump || line.command == command_kind::convert ||
                      line.command == command_kind::report;
  if (single && line.files.size() > 1)
    throw usage_error(std::string(command_name(line.command)) + " takes one file");
  // Standard input can be read to its end only once, so a second '-' would find nothing left.
  if (std::count(line.files.begin(), line.files.end(), "-") > 1)
    throw usage_error("standard input ('-') is named more than once");
  // An empty output stands for a missing one, so "-o=" is refused here as well.
  if (line.command == command_kind::report && line.output.empty()) throw usage_error("report needs -o PAGE.html");
  if (line.command != command_kind::convert) return;
  if (line.output.empty()) throw usage_error("convert needs -o OUT");
  // The extension matters only when --to is absent, so with --to any output name will do.
  if (!line.to && !output_format_of_name(line.output))
    throw usage_error("cannot tell the format of '" + line.output +
                      "': use .graphml, .xml, .gv, .dot, .json or .gexf, or --to "
                      "graphml|dot|json|gexf|csv");
  // An unset --to compares unequal to csv and passes.
  if (line.to == output_format::csv && line.output == "-")
    throw usage_error("--to csv writes two files: -o takes a directory, not '-'");
}

}  // namespace

// Gives the text for one command, or the program's own help for none.
const char* help_text(command_kind command) {
  switch (command) {
    case command_kind::info: return info_help;
    case command_kind::dump: return dump_help;
    case command_kind::convert: return convert_help;
    case command_kind::check: return check_help;
    case command_kind::validate: return validate_help;
    case command_kind::report: return report_help;
    case command_kind::none: break;
  }
  return program_help;
}

// The first argument decides the path: help and version return at once, anything else must be a
// command whose options and files the loop then collects. Bad usage is reported by throwing
// usage_error, so a returned line has passed its checks, except that a help request skips
// check_files.
command_line parse_command_line(const std::vector<std::string>& arguments) {
  command_line line;
  if (arguments.empty()) throw usage_error("no command given");
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h" || first == "help") {
    line.help = true;
    // Only the word help takes a topic: "help convert" selects convert and "help nonsense" throws,
    // while words after --help are ignored.
    if (first == "help" && arguments.size() > 1) line.command = command_named(arguments[1]);
    return line;
  }
  // Recognised only as the first argument; "info --version" ends as an unknown option.
  if (first == "--version") {
    line.version = true;
    return line;
  }
  // Options cannot come before the command, so "--json info" is refused here. An empty first
  // argument has no character to test and fails in command_named instead.
  if (!first.empty() && first[0] == '-') throw usage_error("unknown option '" + first + "'");
  line.command = command_named(first);
  // These flags guard the branches below: an option given to the wrong command matches none of
  // them and falls through to the error at the end.
  const bool info = line.command == command_kind::info;
  const bool convert = line.command == command_kind::convert;
  const bool validate = line.command == command_kind::validate;
  const bool writes_file = convert || line.command == command_kind::report;

  argument_walk walk(arguments);
  bool options_ended = false;
  // Remembered apart from line.properties so that a later --properties can tell that
  // --structure-only came before it.
  bool structure_only = false;
  while (!walk.done()) {
    const std::string& argument = walk.next();
    // The length test makes a lone '-' a file. After "--" everything is a file, even --json or a
    // second "--".
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    std::string value;
    if (!is_option) {
      line.files.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      // The loop goes on, so an unknown option after --help still throws.
      line.help = true;
    } else if (argument == "--json" && (info || validate || line.command == command_kind::dump)) {
      line.json = true;
    } else if (argument == "--strict" && validate) {
      line.strict = true;
    } else if (argument == "--stats" && info) {
      line.stats = true;
    } else if (argument == "--replace-invalid-characters" && convert) {
      line.replace_invalid_characters = true;
    } else if (argument == "--keep-whitespace") {
      line.keep_whitespace = true;
    } else if (argument == "--graphics") {
      line.read_graphics = true;
    } else if (walk.take_value(argument, "--from", "a format", value)) {
      line.from = input_format_named(value);
      if (!line.from) throw usage_error("--from takes graphml or dot, not '" + value + "'");
    } else if (walk.take_value(argument, "--graph", "a number", value)) {
      // A repeated option overwrites the earlier value, here as for the other options with a
      // value: the last one wins.
      line.graph_index = graph_number(value);
    } else if (walk.take_value(argument, "--max-input-bytes", "a number", value)) {
      line.max_input_bytes = byte_limit(value);
    } else if (walk.take_value(argument, "--threads", "a number", value)) {
      line.threads = thread_count(value);
    } else if (walk.take_value(argument, "--properties", "names", value)) {
      if (structure_only) throw usage_error("--properties and --structure-only exclude each other");
      line.properties = property_names(value);
    } else if (argument == "--structure-only") {
      // Names already present mean that --properties was given. An empty list can only come from
      // an earlier --structure-only, so repeating that option is allowed.
      if (line.properties && !line.properties->empty())
        throw usage_error("--properties and --structure-only exclude each other");
      structure_only = true;
      // Makes a list that is present but empty, which asks for no properties at all; that differs
      // from an unset one, where neither option was given.
      line.properties.emplace();
    } else if (convert && walk.take_value(argument, "--to", "a format", value)) {
      // convert is tested before take_value, so for other commands --to is reported as unknown and
      // the argument after it is not consumed.
      line.to = output_format_named(value);
      if (!line.to)
        throw usage_error("--to takes graphml, dot, json, gexf or csv, not '" + value + "'");
    } else if (writes_file && (walk.take_value(argument, "-o", "a file", value) ||
                           walk.take_value(argument, "--output", "a file", value))) {
      line.output = value;
    } else {
      // Reached by misspelt options, by those of another command such as "info --strict", and by a
      // plain switch given a value such as "--json=1".
      throw usage_error(std::string("unknown option '") + argument + "' for " +
                        command_name(line.command));
    }
  }
  // Skipped for help, so "convert --help" works without a file or an output.
  if (!line.help) check_files(line);
  return line;
}

}  // namespace vorlix::cli
