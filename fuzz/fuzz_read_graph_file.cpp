// The file reader over arbitrary bytes: the first byte chooses the name
// (none, .graphml, .dot) and a graph index, the rest is the input. Besides
// "no crash" and "only the library's errors": the DOT graph spans lie in
// order inside the text and keep every line feed before them, and a text of
// one graph reads through its span exactly as it reads whole.
#include "graph_file/dot_graph_spans.hpp"

#include <vorlix/graph/read_file.hpp>
#include <vorlix/property_tree/xml_parser.hpp>
#include <vorlix/regex_error.hpp>

#include "target_checks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using vorlix_fuzz::check;
namespace detail = vorlix::graph_file_detail;

// What a read ends in: the graph's counts, or the error's text and place.
std::string outcome_of_dot(const std::string& text) {
  vorlix::simple_graph graph(true);
  try {
    vorlix::read_graphviz(text, graph);
  } catch (const vorlix::bad_graphviz_syntax& error) {
    return std::string("syntax ") + error.what() + " at " + std::to_string(error.line()) + ":" +
           std::to_string(error.column());
  } catch (const std::exception& error) {
    return std::string("error ") + error.what();
  }
  return "read " + std::to_string(graph.vertex_count()) + " " + std::to_string(graph.edge_count()) +
         (graph.directed() ? " directed" : " undirected");
}

void check_spans(const std::string& text) {
  const std::vector<detail::text_span> spans = detail::dot_graph_spans(text);
  std::size_t previous_end = 0;
  for (const detail::text_span& span : spans) {
    check(previous_end <= span.first && span.first < span.last && span.last <= text.size(),
          "spans out of order or outside the text");
    previous_end = span.last;
    const std::string alone = detail::text_of_span(text, span);
    const std::size_t length = span.last - span.first;
    check(alone.size() >= length && alone.compare(alone.size() - length, length, text, span.first,
                                                  length) == 0,
          "span text does not end with the span");
    check(std::count(alone.begin(), alone.end() - static_cast<std::ptrdiff_t>(length), '\n') ==
              std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(span.first), '\n'),
          "line feeds before the span not kept");
  }
  if (spans.size() == 1)
    check(outcome_of_dot(detail::text_of_span(text, spans[0])) == outcome_of_dot(text),
          "one graph reads differently through its span");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const names[] = {"", "input.graphml", "input.dot", "input.graphml.gz"};
  const std::string name = names[data[0] & 3];
  vorlix::graph_read_options options;
  if ((data[0] & 4) != 0) options.graph_index = (data[0] >> 4) & 3;
  const bool each = (data[0] & 8) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.size() <= 4096) check_spans(text);
  std::istringstream in(text);
  vorlix::simple_graph graph(true);
  try {
    if (each)
      vorlix::read_each_graph(in, name, graph, options,
                              [](const vorlix::simple_graph&, std::size_t index,
                                 const vorlix::graph_read_result& result) {
                                check(index < result.graph_count, "graph index beyond the count");
                              });
    else
      vorlix::read_graph(in, name, graph, options);
  } catch (const vorlix::graph_exception&) {
  } catch (const vorlix::property_tree::ptree_error&) {
  } catch (const vorlix::bad_lexical_cast&) {
  } catch (const vorlix::regex_error&) {
  }
  return 0;
}
