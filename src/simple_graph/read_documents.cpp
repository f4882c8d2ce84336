// The free reading functions of simple_graph: the graph takes the directedness
// the document declares, and a mismatch the reader still finds costs one more
// load of the parsed document (or DOT text) after the graph is cleared: the
// retry of directedness.hpp.
#include "simple_graph/graph_storage.hpp"
#include "simple_graph/directedness_retry.hpp"
#include "simple_graph/reader_access.hpp"

#include <vorlix/graph/directedness.hpp>

#include <iterator>

namespace vorlix {

restart_graph simple_graph::reader_access::restart_of(simple_graph& graph) {
  return [&graph](bool directed, bool discard) {
    if (discard) graph.clear();
    graph.set_directed(directed);
  };
}

void simple_graph::reader_access::finish_read(simple_graph& graph) noexcept {
  graph.data().trim_after_read();
}

void simple_graph::reader_access::read_graphml(std::istream& in, simple_graph& graph,
                                              unsigned long graph_index,
                                              const graphml_detail::property_selection& selection) {
  mutate_graph& builder = graph.graphml_builder();
  const unsigned extensions = builder.graphml_extensions();
  const graphml_detail::graphml_document document(in, extensions);
  if (const std::optional<bool> declared = document.first_graph_directed()) graph.set_directed(*declared);
  read_with_retry(restart_of(graph), [&] { document.load(builder, graph_index, extensions, selection); });
  finish_read(graph);
}

using access = simple_graph::reader_access;

void read_graphml(std::istream& in, simple_graph& graph, unsigned long graph_index) {
  read_graphml_with_retry(in, graph.graphml_builder(), graph_index, access::restart_of(graph));
  access::finish_read(graph);
}

void simple_graph::reader_access::read_graphviz(const std::string& text,
                                               const read_graphviz_detail::text_part& part,
                                               simple_graph& graph) {
  read_graphviz_part_with_retry(text, part, graph.graphviz_builder(), restart_of(graph));
  finish_read(graph);
}

void read_graphviz(const std::string& text, simple_graph& graph) {
  access::read_graphviz(text, read_graphviz_detail::whole_text(text), graph);
}

void read_graphviz(std::istream& in, simple_graph& graph) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  read_graphviz(text, graph);
}

}  // namespace vorlix
