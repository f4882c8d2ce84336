// The four commands. Each input is read completely before anything about it is
// printed or written, so a failed read leaves no partial output file.
#include "commands.hpp"

#include "canonical_graph.hpp"
#include "command_line.hpp"
#include "error_report.hpp"
#include "text_dump.hpp"
#include "writers/escaping.hpp"

#include <vorlix/graph/write.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vorlix::cli {

namespace {

const char* const program_version = "vorlix-graph 0.1.0\n";

void print_error(program_context& context, const std::string& file, const error_report& report) {
  context.err << "vorlix-graph: " << format_report(display_name(file), report) << '\n';
}

void print_columns(std::ostream& out, const char* label, const std::vector<property_key>& keys) {
  out << "  " << label << ':';
  if (keys.empty()) out << " none";
  const char* separator = " ";
  for (const property_key& key : keys) {
    out << separator << write_detail::json_string(key.name);
    if (!key.type.empty()) out << " (" << key.type << ')';
    separator = ", ";
  }
  out << '\n';
}

void print_info(std::ostream& out, const std::string& file, const loaded_graph& loaded) {
  const simple_graph& graph = loaded.graph;
  out << display_name(file) << '\n'
      << "  format: " << format_name(loaded.format) << '\n'
      << "  directed: " << (graph.directed() ? "yes" : "no") << '\n'
      << "  vertices: " << graph.vertex_count() << '\n'
      << "  edges: " << graph.edge_count() << '\n';
  // Structure lines only where there is some.
  std::size_t nested = 0;
  if (graph.has_vertex_parents())
    for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
      nested += graph.vertex_parent(vertex).has_value();
  if (nested != 0) out << "  vertices in nested graphs: " << nested << '\n';
  if (graph.hyperedge_count() != 0) out << "  hyperedges: " << graph.hyperedge_count() << '\n';
  if (graph.subgraph_count() != 0) out << "  subgraphs: " << graph.subgraph_count() << '\n';
  print_columns(out, "graph properties", graph.keys(property_domain::graph));
  print_columns(out, "vertex properties", graph.keys(property_domain::vertex));
  print_columns(out, "edge properties", graph.keys(property_domain::edge));
  if (!graph.keys(property_domain::subgraph).empty())
    print_columns(out, "subgraph properties", graph.keys(property_domain::subgraph));
  char timing[96];
  const double megabytes = static_cast<double>(loaded.bytes) / 1e6;
  if (loaded.seconds > 0)
    std::snprintf(timing, sizeof timing, "%.3f s, %.1f MB/s", loaded.seconds,
                  megabytes / loaded.seconds);
  else
    std::snprintf(timing, sizeof timing, "%.3f s", loaded.seconds);
  out << "  bytes: " << loaded.bytes << '\n' << "  read time: " << timing << '\n';
}

// Reads every file in turn; a failure is reported through on_error and the
// next file is read. Returns the exit status.
template <class OnGraph, class OnError>
int for_each_input(program_context& context, const std::vector<std::string>& files,
                   const OnGraph& on_graph, const OnError& on_error) {
  int status = exit_success;
  for (const std::string& file : files) {
    std::optional<loaded_graph> loaded;
    try {
      loaded = load_graph(file, context.in, context.progress);
    } catch (...) {
      on_error(file, describe_current_exception());
      status = exit_read_failure;
      continue;
    }
    if (!on_graph(file, *loaded)) status = exit_read_failure;
  }
  return status;
}

void write_output(const std::string& path, const simple_graph& graph) {
  const std::optional<graph_format> format = format_of_extension(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw input_error(std::string("cannot write: ") + std::strerror(errno));
  switch (*format) {
    case graph_format::graphml: write_graphml(out, graph); break;
    case graph_format::dot: write_graphviz(out, graph); break;
    case graph_format::json: write_json(out, graph); break;
  }
  out.flush();
  if (!out) throw input_error(std::string("cannot write: ") + std::strerror(errno));
}

int run_command(const command_line& line, program_context& context) {
  const auto report_error = [&](const std::string& file, const error_report& report) {
    print_error(context, file, report);
  };
  switch (line.command) {
    case command_kind::info: {
      bool first = true;
      return for_each_input(
          context, line.files,
          [&](const std::string& file, const loaded_graph& loaded) {
            if (!first) context.out << '\n';
            first = false;
            print_info(context.out, file, loaded);
            return true;
          },
          report_error);
    }
    case command_kind::dump:
      return for_each_input(
          context, line.files,
          [&](const std::string&, const loaded_graph& loaded) {
            if (line.json) write_json(context.out, canonical_copy(loaded.graph));
            else write_text_dump(context.out, loaded.graph);
            return true;
          },
          report_error);
    case command_kind::convert:
      return for_each_input(
          context, line.files,
          [&](const std::string&, const loaded_graph& loaded) {
            try {
              write_output(line.output, loaded.graph);
            } catch (...) {
              print_error(context, line.output, describe_current_exception());
              return false;
            }
            return true;
          },
          report_error);
    case command_kind::check:
      return for_each_input(
          context, line.files,
          [&](const std::string& file, const loaded_graph&) {
            context.out << display_name(file) << ": ok\n";
            return true;
          },
          [&](const std::string& file, const error_report& report) {
            context.out << format_report(display_name(file), report) << '\n';
          });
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
    context.err << "vorlix-graph: " << error.what() << "\n"
                << "Try 'vorlix-graph --help'.\n";
    return exit_usage;
  }
  if (line.version) {
    context.out << program_version;
    return exit_success;
  }
  if (line.help) {
    context.out << help_text(line.command);
    return exit_success;
  }
  const int status = run_command(line, context);
  context.out.flush();
  return status;
}

}  // namespace vorlix::cli
