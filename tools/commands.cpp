// The commands. Each input is read completely before anything about it is
// printed or written, and convert replaces OUT only with a whole new file, so
// a failed read or write leaves no partial output.
#include "commands.hpp"

#include "canonical_graph.hpp"
#include "command_line.hpp"
#include "error_report.hpp"
#include "finding_output.hpp"
#include "info_report.hpp"
#include "message_text.hpp"
#include "output_file.hpp"
#include "report_page.hpp"
#include "streamed_conversion.hpp"
#include "text_dump.hpp"
#include "version.hpp"

#include <vorlix/graph/validate.hpp>
#include <vorlix/graph/write.hpp>

#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vorlix::cli {

namespace {

const char* const standard_output_failure = "cannot write to standard output";

// The name of one graph of an input: the input's, with the graph's position
// when the file holds several.
std::string graph_name(const std::string& file, std::size_t index, std::size_t count) {
  std::string name = display_name(file);
  // Positions count from 0, as for --graph: the second of three graphs gets " (graph 1)", and a
  // single graph gets no suffix.
  if (count > 1) name += " (graph " + std::to_string(index) + ")";
  return name;
}

// printable is applied to the whole formatted report, name included, so callers pass names as they
// are.
void print_error(program_context& context, const std::string& name, const error_report& report) {
  context.err << "vorlix-graph: " << printable(format_report(name, report)) << '\n';
}

// Reads every file in turn; a failure is reported through on_error and the
// next file (or the next graph of a DOT file holding several) is read.
// on_graph returns false when it failed. Returns the exit status.
template <class OnGraph, class OnError>
int for_each_input(program_context& context, const command_line& line, input_options options,
                   const OnGraph& on_graph, const OnError& on_error) {
  options.read.format = line.from;
  options.read.graph_index = line.graph_index;
  options.keep_whitespace = line.keep_whitespace;
  options.read_graphics = line.read_graphics;
  options.max_text_bytes = line.max_input_bytes;
  options.read.threads = line.threads;
  if (line.properties || line.command != command_kind::check) options.read.properties = line.properties;
  else options.read.properties.emplace();
  int status = exit_success;
  for (const std::string& file : line.files) {
    try {
      load_graphs(
          file, context.in, context.progress, options,
          [&](const loaded_graph& loaded) {
            if (!on_graph(file, loaded)) status = exit_read_failure;
          },
          [&](std::size_t index, std::size_t count) {
            on_error(graph_name(file, index, count), describe_current_exception());
            status = exit_read_failure;
          });
    } catch (...) {
      on_error(display_name(file), describe_current_exception());
      status = exit_read_failure;
    }
  }
  return status;
}

void write_graph(std::ostream& out, output_format format, const simple_graph& graph,
                 const command_line& line) {
  switch (format) {
    case output_format::graphml: {
      graphml_write_options options;
      options.replace_invalid_characters = line.replace_invalid_characters;
      options.yed_graphics = line.read_graphics;
      write_graphml(out, graph, options);
      break;
    }
    case output_format::dot: write_graphviz(out, graph); break;
    case output_format::json: write_json(out, graph); break;
    case output_format::gexf: write_gexf(out, graph); break;
    case output_format::csv: break;  // two files: write_tables
  }
}

// DIR/nodes.csv and DIR/edges.csv, each replaced only by a whole file; the
// directory is made when it is missing.
void write_tables(const std::string& directory, const simple_graph& graph) {
  std::error_code error;
  std::filesystem::create_directory(directory, error);
  if (error) throw input_error("cannot make the directory: " + error.message());
  if (!std::filesystem::is_directory(directory)) throw input_error("not a directory");
  output_file nodes(directory + "/nodes.csv");
  output_file edges(directory + "/edges.csv");
  write_csv(nodes.stream(), edges.stream(), graph);
  nodes.commit();
  edges.commit();
}

output_format output_format_of(const command_line& line) {
  return line.to ? *line.to : *output_format_of_name(line.output);
}

// The writers refuse a graph their format cannot hold before OUT changes.
template <class Write>
void write_output(const command_line& line, program_context& context, output_format format, const Write& write) {
  try {
    if (line.output == "-") {
      // Held until whole, so that a refused graph writes nothing, as with a file.
      std::stringstream text;
      write(text);
      context.out << text.rdbuf();
      context.out.flush();
      if (!context.out) throw input_error(standard_output_failure);
      return;
    }
    output_file out(line.output);
    write(out.stream());
    out.commit();
  } catch (const std::invalid_argument& refused) {
    std::string message = refused.what();
    if (format == output_format::graphml && !line.replace_invalid_characters)
      message += " (--replace-invalid-characters writes U+FFFD in its place)";
    throw input_error(message);
  }
}

input_options reading(bool each_graph, graph_need need) {
  input_options options;
  options.each_graph = each_graph;
  options.need = need;
  return options;
}

// DOT and JSON of a GraphML file are written as it is read; the rest from the graph.
int convert(const command_line& line, program_context& context) {
  const output_format format = output_format_of(line);
  std::optional<streamed_conversion> streamed;
  input_options options = reading(false, graph_need::whole_graph);
  if (format == output_format::dot || format == output_format::json) {
    streamed.emplace(format, data_extensions_of(line.keep_whitespace, line.read_graphics));
    options.drive = &*streamed;
  }
  return for_each_input(
      context, line, options,
      [&](const std::string& file, const loaded_graph& loaded) {
        try {
          if (format == output_format::csv) {
            write_tables(line.output, *loaded.graph);
            return true;
          }
          write_output(line, context, format, [&](std::ostream& out) {
            if (loaded.graph != nullptr) write_graph(out, format, *loaded.graph, line);
            else streamed->finish(out);
          });
        } catch (...) {
          // Standard output is named by the input written to it.
          print_error(context, display_name(line.output == "-" ? file : line.output),
                      describe_current_exception());
          return false;
        }
        return true;
      },
      [&](const std::string& name, const error_report& report) { print_error(context, name, report); });
}

// Every file's findings in turn; a file that cannot be opened is an error of
// the program's own, on standard error.
int run_validate(const command_line& line, program_context& context) {
  const finding_style style{line.json, line.strict};
  validate_options options;
  options.format = line.from;
  int status = exit_success;
  for (const std::string& file : line.files) {
    try {
      with_input_text(file, context.in, [&](std::istream& text, const std::string& name_for_format) {
        const std::vector<finding> findings = validate_graph(text, name_for_format, options);
        print_findings(context.out, display_name(file), findings, style);
        if (fails(findings, style)) status = exit_read_failure;
      });
    } catch (...) {
      print_error(context, display_name(file), describe_current_exception());
      status = exit_read_failure;
    }
  }
  return status;
}

// A held text served as a stream, so that the report's read and its
// validation take the same bytes without copies.
class held_text final : public std::streambuf {
public:
  explicit held_text(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

// The input is taken whole (past decompression) once, then read and validated;
// a file that does not read still gets its page, with its findings.
int run_report(const command_line& line, program_context& context) {
  const std::string& file = line.files.front();
  std::string text;
  std::string name_for_format;
  compression compressed = compression::none;
  std::uint64_t stored_bytes = 0;
  try {
    with_input_text(file, context.in, [&](std::istream& in, const std::string& name) {
      name_for_format = name;
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
  } catch (...) {
    print_error(context, display_name(file), describe_current_exception());
    return exit_read_failure;
  }
  stored_bytes = text.size();
  held_text validated(text);
  std::istream validate_stream(&validated);
  validate_options check;
  check.format = line.from;
  const std::vector<finding> findings = validate_graph(validate_stream, name_for_format, check);
  simple_graph graph(true);
  graph_read_result result;
  std::string read_error;
  try {
    held_text read(text);
    std::istream read_stream(&read);
    graph_read_options options;
    options.format = line.from;
    options.graph_index = line.graph_index;
    result = read_graph(read_stream, name_for_format, graph, options);
  } catch (...) {
    read_error = format_report(display_name(file), describe_current_exception());
    graph.clear();
  }
  const loaded_graph loaded{&graph, nullptr, result.format, result.note, compressed, stored_bytes,
                            text.size(), 0, 0, result.graph_count};
  const graph_drawing drawing = draw_graph(graph);
  const report_input input{display_name(file), loaded, findings, drawing, read_error};
  try {
    if (line.output == "-") {
      write_report(context.out, input);
    } else {
      output_file out(line.output);
      write_report(out.stream(), input);
      out.commit();
    }
  } catch (...) {
    print_error(context, display_name(line.output), describe_current_exception());
    return exit_read_failure;
  }
  return read_error.empty() ? exit_success : exit_read_failure;
}

int run_command(const command_line& line, program_context& context) {
  const auto report_error = [&](const std::string& name, const error_report& report) {
    print_error(context, name, report);
  };
  switch (line.command) {
    case command_kind::info: {
      bool first = true;
      const info_options options{line.json, line.stats};
      return for_each_input(
          context, line, reading(true, line.stats ? graph_need::summary_with_ends : graph_need::summary),
          [&](const std::string& file, const loaded_graph& loaded) {
            if (!first && !line.json) context.out << '\n';
            first = false;
            print_info(context.out, printable(display_name(file)), loaded, options);
            return true;
          },
          report_error);
    }
    case command_kind::dump:
      return for_each_input(
          context, line, reading(false, graph_need::whole_graph),
          [&](const std::string&, const loaded_graph& loaded) {
            if (line.json) write_json(context.out, canonical_copy(*loaded.graph));
            else write_text_dump(context.out, *loaded.graph);
            return true;
          },
          report_error);
    case command_kind::convert: return convert(line, context);
    case command_kind::check: {
      // The same errors come from a read of the structure alone, at a fraction of the cost.
      input_options options = reading(true, graph_need::summary);
      return for_each_input(
          context, line, options,
          [&](const std::string& file, const loaded_graph& loaded) {
            context.out << printable(graph_name(file, loaded.index, loaded.count)) << ": ok\n";
            return true;
          },
          [&](const std::string& name, const error_report& report) {
            context.out << printable(format_report(name, report)) << '\n';
          });
    }
    case command_kind::validate: return run_validate(line, context);
    case command_kind::report: return run_report(line, context);
    case command_kind::none: break;
  }
  return exit_usage;
}

}  // namespace

int run_program(const std::vector<std::string>& arguments, program_context& context) {
  command_line line;
  try {
    line = parse_command_line(arguments);
  } catch (const usage_error& error) {
    context.err << "vorlix-graph: " << printable(error.what()) << "\n"
                << "Try 'vorlix-graph --help'.\n";
    return exit_usage;
  }
  int status = exit_success;
  if (line.version) context.out << "vorlix-graph " << program_version << '\n';
  else if (line.help) context.out << help_text(line.command);
  else status = run_command(line, context);
  // convert -o - has said which input it failed to write.
  const bool already_reported = !line.version && !line.help && line.command == command_kind::convert &&
                                line.output == "-";
  const bool written = static_cast<bool>(context.out.flush());
  if (!written && !already_reported) {
    context.err << "vorlix-graph: " << standard_output_failure << '\n';
    status = exit_read_failure;
  }
  return status;
}

}  // namespace vorlix::cli
