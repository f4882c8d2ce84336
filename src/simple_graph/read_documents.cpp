// The free reading functions of simple_graph: the whole document is in memory
// (parsed GraphML records, or the caller's DOT text) before the first read, so that a
// directedness guessed wrong costs one more pass over it and nothing else.
#include "graphml/graphml_loader.hpp"
#include "simple_graph/adapters.hpp"

#include <vorlix/property_tree/xml_parser.hpp>

#include <cctype>

namespace vorlix {

namespace {

// The DOT header after blanks and comments: "digraph" or "graph", in any case,
// optionally after "strict". Anything else leaves the decision to the reader.
std::optional<bool> graphviz_directedness(const std::string& text) {
  std::size_t at = 0;
  const std::size_t end = text.size();
  const auto byte = [&](std::size_t position) {
    return position < end ? static_cast<unsigned char>(text[position]) : 0u;
  };
  const auto skip_blanks_and_comments = [&] {
    for (;;) {
      if (at < end && std::isspace(byte(at))) {
        ++at;
      } else if (byte(at) == '/' && byte(at + 1) == '/') {
        while (at < end && text[at] != '\n') ++at;
      } else if (byte(at) == '#' && (at == 0 || text[at - 1] == '\n')) {
        while (at < end && text[at] != '\n') ++at;
      } else if (byte(at) == '/' && byte(at + 1) == '*') {
        const std::size_t close = text.find("*/", at + 2);
        at = close == std::string::npos ? end : close + 2;
      } else {
        return;
      }
    }
  };
  const auto take_word = [&] {
    std::string word;
    while (at < end && (std::isalnum(byte(at)) || text[at] == '_'))
      word += static_cast<char>(std::tolower(byte(at++)));
    return word;
  };
  skip_blanks_and_comments();
  std::string word = take_word();
  if (word == "strict") {
    skip_blanks_and_comments();
    word = take_word();
  }
  if (word == "digraph") return true;
  if (word == "graph") return false;
  return std::nullopt;
}

// Runs one read; on a directedness mismatch clears the graph and runs it again
// with the other directedness. The second read's error, if any, is final.
template <class Read>
void read_with_retry(simple_graph& graph, const Read& read) {
  bool mismatch_directed = false;
  try {
    read();
    return;
  } catch (const directed_graph_error&) {
    mismatch_directed = true;
  } catch (const undirected_graph_error&) {
    mismatch_directed = false;
  }
  graph.clear();
  graph.set_directed(mismatch_directed);
  read();
}

}  // namespace

void read_graphml(std::istream& in, simple_graph& graph, unsigned long graph_index) {
  mutate_graph& builder = graph.graphml_builder();
  const graphml_detail::graphml_document document(in, builder.graphml_extensions());
  if (std::optional<bool> directed = document.first_graph_directed()) graph.set_directed(*directed);
  read_with_retry(graph, [&] { document.load(builder, graph_index); });
}

void read_graphviz(const std::string& text, simple_graph& graph) {
  if (std::optional<bool> directed = graphviz_directedness(text)) graph.set_directed(*directed);
  // Names and values are mostly pieces of the text: one allocation for them.
  graph.reserve_text(text.size());
  read_with_retry(graph, [&] { detail::graph::read_graphviz_new(text, &graph.graphviz_builder()); });
}

}  // namespace vorlix
