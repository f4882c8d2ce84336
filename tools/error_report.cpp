// Error classes are tried from the most derived up, so each error is named by
// its own class; an error the library does not define keeps a generic name.
#include "error_report.hpp"

#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/graph/read_file.hpp>

#include <new>

namespace vorlix::cli {

namespace {

// Turns the exception being handled into a report and the report into one line of text.
// describe_current_exception rethrows it and fills in a class name and message, plus a position
// where the error carries one. The note_ helpers then add what the message alone lacks: the edge
// that mixes directedness, or the option that picks a graph. format_report leaves out whatever is
// still empty or zero.
std::string without_final_line_feed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A GraphML file mixing directed and undirected edges: the first edge that
// mixes them is where the error is.
void note_mixed_edges(error_report& report, const graph_exception& error) {
  // The pointer form of the cast gives null for an error without edge details, and such a report
  // keeps its message and has no position.
  const auto* mixed = dynamic_cast<const graphml_mixed_edges*>(&error);
  if (mixed == nullptr) return;
  report.message += " (" + mixed->description() + ")";
  report.line = mixed->edge_line();
  report.column = mixed->edge_column();
}

// The library asks for a graph's index; the program takes it as --graph.
void note_graph_option(error_report& report) {
  const std::string several = "the DOT text holds ";
  const std::string choose = ": choose one by its index";
  // Both fixed pieces must be present, the first at the very start, so other graph_format_error
  // messages pass unchanged. A message shorter than the prefix simply compares unequal.
  if (report.message.compare(0, several.size(), several) == 0 &&
      report.message.find(choose) != std::string::npos)
    report.message += " with --graph N";
}

}  // namespace

error_report describe_current_exception() {
  using property_tree::file_parser_error;
  using property_tree::xml_parser::xml_parser_error;
  error_report report;
  const auto named = [&](const char* name, const std::exception& error) {
    report.class_name = name;
    report.message = without_final_line_feed(error.what());
  };
  const auto from_file = [&](const char* name, const file_parser_error& error) {
    report.class_name = name;
    report.message = without_final_line_feed(error.bare_message());
    report.line = error.line_number();
  };
  try {
    // A bare throw raises the current exception again with its full type, which lets the handlers
    // below sort it. With no exception being handled it would end the program through
    // std::terminate.
    throw;
  } catch (const xml_parser_error& error) {
    from_file("xml_parser_error", error);
  } catch (const file_parser_error& error) {
    from_file("file_parser_error", error);
  } catch (const property_tree::ptree_bad_path& error) {
    named("ptree_bad_path", error);
  } catch (const property_tree::ptree_bad_data& error) {
    named("ptree_bad_data", error);
  } catch (const property_tree::ptree_error& error) {
    named("ptree_error", error);
  } catch (const bad_graphviz_syntax& error) {
    named("bad_graphviz_syntax", error);
    report.line = error.line();
    report.column = error.column();
  } catch (const parse_error& error) {
    named("parse_error", error);
  } catch (const directed_graph_error& error) {
    named("directed_graph_error", error);
    note_mixed_edges(report, error);
  } catch (const undirected_graph_error& error) {
    named("undirected_graph_error", error);
    note_mixed_edges(report, error);
  } catch (const bad_parallel_edge& error) {
    named("bad_parallel_edge", error);
  } catch (const graph_format_error& error) {
    named("graph_format_error", error);
    note_graph_option(report);
  } catch (const graph_exception& error) {
    named("graph_exception", error);
  } catch (const regex_error& error) {
    named("regex_error", error);
  } catch (const bad_lexical_cast& error) {
    named("bad_lexical_cast", error);
  } catch (const input_error& error) {
    // The empty class name makes format_report go straight from the position to the message.
    named("", error);
  } catch (const std::bad_alloc& error) {
    named("std::bad_alloc", error);
  } catch (const std::exception& error) {
    named("error", error);
  } catch (...) {
    report.class_name = "error";
    report.message = "unknown exception";
  }
  return report;
}

std::string format_report(const std::string& file, const error_report& report) {
  std::string text = file;
  if (report.line != 0) {
    text += ':' + std::to_string(report.line);
    if (report.column != 0) text += ':' + std::to_string(report.column);
  }
  text += ": ";
  if (!report.class_name.empty()) text += report.class_name + ": ";
  return text + report.message;
}

}  // namespace vorlix::cli
