// The file reader over arbitrary bytes: the first byte chooses the name
// (none, .graphml, .dot) and a graph index, the rest is the input. Besides
// "no crash" and "only the library's errors": the DOT graph spans lie in
// order inside the text, each starting where the whole text says; every span
// reads in place exactly as its text read alone does (errors moved to the
// span's start); and a text of one graph reads through its span exactly as it
// reads whole.
#include "graph_file/dot_graph_spans.hpp"
#include "simple_graph/reader_access.hpp"

#include <vorlix/graph/read_file.hpp>
#include <vorlix/property_tree/xml_parser.hpp>
#include <vorlix/regex_error.hpp>

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace {

using vorlix_fuzz::check;
namespace detail = vorlix::graph_file_detail;
using vorlix::read_graphviz_detail::text_part;
using vorlix::read_graphviz_detail::text_position;

// What a read ends in: the graph's counts, or the error's text and place
// (the place as `place` gives it).
std::string outcome_of(const std::function<void(vorlix::simple_graph&)>& read,
                       const std::function<text_position(text_position)>& place) {
  vorlix::simple_graph graph(true);
  try {
    read(graph);
  } catch (const vorlix::bad_graphviz_syntax& error) {
    const text_position at = place({error.line(), error.column()});
    return std::string("syntax ") + error.what() + " at " + std::to_string(at.line) + ":" +
           std::to_string(at.column);
  } catch (const std::exception& error) {
    return std::string("error ") + error.what();
  }
  return "read " + std::to_string(graph.vertex_count()) + " " + std::to_string(graph.edge_count()) +
         (graph.directed() ? " directed" : " undirected");
}

text_position as_is(text_position at) { return at; }

std::string outcome_of_part(const std::string& text, const text_part& part) {
  return outcome_of([&](vorlix::simple_graph& graph) {
    vorlix::simple_graph::reader_access::read_graphviz(text, part, graph);
  }, as_is);
}

// A byte order mark is one only at the start of the whole text.
bool starts_with_byte_order_mark(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0; }

void check_spans(const std::string& text) {
  const std::vector<text_part> spans = detail::dot_graph_spans(text);
  std::size_t previous_end = 0;
  std::size_t line = 1;
  std::size_t line_start = 0;
  std::size_t counted_to = 0;
  for (const text_part& span : spans) {
    check(previous_end <= span.first && span.first < span.last && span.last <= text.size(),
          "spans out of order or outside the text");
    for (; counted_to < span.first; ++counted_to) {
      if (text[counted_to] == '\n') {
        ++line;
        line_start = counted_to + 1;
      }
    }
    check(span.start.line == line && span.start.column == span.first - line_start + 1,
          "span start not where the text puts it");
    previous_end = span.last;
    const std::string alone = text.substr(span.first, span.last - span.first);
    if (span.first != 0 && starts_with_byte_order_mark(alone)) continue;
    const auto moved = [&](text_position at) {
      if (at.line == 0) return at;
      return text_position{at.line + span.start.line - 1, at.line == 1 ? at.column + span.start.column - 1
                                                                        : at.column};
    };
    check(outcome_of_part(text, span) ==
              outcome_of([&](vorlix::simple_graph& graph) { vorlix::read_graphviz(alone, graph); }, moved),
          "a graph reads differently in place than alone");
  }
  if (spans.size() == 1)
    check(outcome_of_part(text, spans[0]) ==
              outcome_of([&](vorlix::simple_graph& graph) { vorlix::read_graphviz(text, graph); }, as_is),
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
