// The free reading functions of simple_graph: the graph takes the directedness
// the document declares, and a mismatch the reader still finds costs one more
// load of the parsed document (or DOT text) after the graph is cleared: the
// retry of directedness.hpp. A GraphML document that fails both reads mixes
// directed and undirected edges: the second read's error is thrown with the
// first edge that mixes them, found from where each read stopped.
#include "simple_graph/graph_storage.hpp"
#include "simple_graph/directedness_retry.hpp"
#include "simple_graph/reader_access.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/directedness.hpp>

#include <iterator>

namespace vorlix {

graphml_mixed_edges::graphml_mixed_edges(bool directed, std::uint64_t line, std::uint64_t column,
                                         std::string id, std::string source, std::string target)
    : directed_(directed),
      line_(line),
      column_(column),
      id_(std::move(id)),
      source_(std::move(source)),
      target_(std::move(target)) {}

graphml_mixed_edges::~graphml_mixed_edges() = default;

std::string graphml_mixed_edges::description() const {
  std::string text = "a GraphML file mixing directed and undirected edges: the edge from '" + source_ +
                     "' to '" + target_ + "'";
  if (!id_.empty()) text += " (id '" + id_ + "')";
  if (line_ != 0) text += " at line " + std::to_string(line_) + ", column " + std::to_string(column_);
  return text + (directed_ ? " is directed, the edges before it undirected"
                           : " is undirected, the edges before it directed");
}

namespace simple_graph_detail {

// The directedness error as thrown, with the mixing edge beside it.
template <class Error>
class mixed_edges_error : public Error, public graphml_mixed_edges {
public:
  mixed_edges_error(const Error& error, const graphml_mixed_edges& edge)
      : Error(error), graphml_mixed_edges(edge) {}
};

template <class Error>
[[noreturn]] void throw_mixed(const Error& error, const graphml_detail::mismatched_edge& edge) {
  const graphml_mixed_edges mixing(edge.directed, edge.line, edge.column, edge.id, edge.source,
                                   edge.target);
  const mixed_edges_error<Error> mixed(error, mixing);
  if (const auto* located = dynamic_cast<const exception*>(&error))
    throw_with_location(mixed, throw_location{located->thrown_in_file(), located->thrown_in_function(),
                                              located->thrown_at_line(), located->thrown_at_column()});
  throw_without_location(mixed);
}

}  // namespace simple_graph_detail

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
                                              const graphml_detail::property_selection& selection,
                                              const std::string& file_name) {
  mutate_graph& builder = graph.graphml_builder();
  const unsigned extensions = builder.graphml_extensions();
  const graphml_detail::graphml_document document(in, extensions, file_name);
  if (const std::optional<bool> declared = document.first_graph_directed()) graph.set_directed(*declared);
  // Where each read stopped: the first at the first edge unlike the declared
  // directedness, the second at the first edge unlike that one.
  graphml_detail::mismatched_edge stops[2];
  std::size_t reads = 0;
  const auto mixing_edge = [&]() -> const graphml_detail::mismatched_edge& {
    return stops[0].ordinal > stops[1].ordinal ? stops[0] : stops[1];
  };
  try {
    read_with_retry(restart_of(graph), [&] {
      document.load(builder, graph_index, extensions, selection, &stops[reads++ == 0 ? 0 : 1]);
    });
  } catch (const directed_graph_error& error) {
    simple_graph_detail::throw_mixed(error, mixing_edge());
  } catch (const undirected_graph_error& error) {
    simple_graph_detail::throw_mixed(error, mixing_edge());
  }
  graph.set_graph_name(document.graph_id(graph_index));
  finish_read(graph);
}

using access = simple_graph::reader_access;

void read_graphml(std::istream& in, simple_graph& graph, unsigned long graph_index) {
  access::read_graphml(in, graph, graph_index, std::nullopt);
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
