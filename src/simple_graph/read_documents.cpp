// The free reading functions of simple_graph: the graph takes the directedness
// the document declares, and a mismatch the reader still finds costs one more
// load of the parsed document (or DOT text) after the graph is cleared: the
// retry of directedness.hpp. A GraphML document that fails both reads mixes
// directed and undirected edges: the second read's error is thrown with the
// first edge that mixes them, found from where each read stopped.
#include "simple_graph/graph_storage.hpp"
#include "graphml/streamed_document.hpp"
#include "simple_graph/directedness_retry.hpp"
#include "simple_graph/mixed_edges.hpp"
#include "simple_graph/reader_access.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/directedness.hpp>

#include <fstream>
#include <iterator>

namespace vorlix {

// An empty id and a line of 0 stand for details that could not be given; description() then leaves
// them out. The flag is the directedness of this edge, not of the edges before it.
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

// The returned function holds the graph by reference, so the graph must outlive it. clear() keeps
// the adapters, so the builder a read already holds still works after a discard; without discard,
// what the graph held before the read stays in it.
restart_graph simple_graph::reader_access::restart_of(simple_graph& graph) {
  return [&graph](bool directed, bool discard) {
    if (discard) graph.clear();
    graph.set_directed(directed);
  };
}

void simple_graph::reader_access::finish_read(simple_graph& graph) noexcept {
  graph.data().trim_after_read();
}


namespace {

template <class Document>
void load_into(const Document& document, simple_graph& graph, unsigned long graph_index,
               const graphml_detail::property_selection& selection) {
  simple_graph_detail::load_with_mixing_retry(document, graph.graphml_builder(),
                                              simple_graph::reader_access::restart_of(graph), graph_index,
                                              selection);
  // Named only after the load, because a retry clears the graph and its name with it. If both
  // reads fail, the exception skips the naming and the trimming.
  graph.set_graph_name(document.graph_id(graph_index));
  simple_graph::reader_access::finish_read(graph);
}

}  // namespace

void simple_graph::reader_access::read_graphml(std::istream& in, simple_graph& graph,
                                              unsigned long graph_index,
                                              const graphml_detail::property_selection& selection,
                                              const std::string& file_name) {
  // The stream is consumed once, here; a retry loads from the parsed document and never needs to
  // rewind the stream.
  const graphml_detail::graphml_document document(in, graph.graphml_builder().graphml_extensions(), file_name);
  load_into(document, graph, graph_index, selection);
}

void simple_graph::reader_access::read_graphml_file(const std::string& path, simple_graph& graph,
                                                   unsigned long graph_index,
                                                   const graphml_detail::property_selection& selection,
                                                   unsigned threads) {
  graphml_detail::stream_settings settings;
  settings.threads = threads;
  settings.file_name = path;
  const unsigned extensions = graph.graphml_builder().graphml_extensions();
  const graphml_detail::streamed_document document(path, extensions, settings);
  // The document must be able to deliver everything these extensions ask for; otherwise the file
  // is opened again below and parsed whole. The choice is made before anything is loaded, so the
  // graph receives one document only.
  if (document.reads_all_for(extensions)) return load_into(document, graph, graph_index, selection);
  std::ifstream in(path, std::ios::binary);  // nested graphs: read in memory
  read_graphml(in, graph, graph_index, selection, path);
}

using access = simple_graph::reader_access;

void read_graphml(std::istream& in, simple_graph& graph, unsigned long graph_index) {
  access::read_graphml(in, graph, graph_index, std::nullopt);
}

void simple_graph::reader_access::read_graphviz(const std::string& text,
                                               const read_graphviz_detail::text_part& part,
                                               simple_graph& graph) {
  // The text has to stay alive for the whole call, since a directedness mismatch makes the same
  // part be read again into the cleared graph.
  read_graphviz_part_with_retry(text, part, graph.graphviz_builder(), restart_of(graph));
  finish_read(graph);
}

void read_graphviz(const std::string& text, simple_graph& graph) {
  access::read_graphviz(text, read_graphviz_detail::whole_text(text), graph);
}

void read_graphviz(std::istream& in, simple_graph& graph) {
  // Drains the stream to its end, past the graph if more follows, because a retry has to read the
  // text twice and a stream may not be seekable.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  read_graphviz(text, graph);
}

}  // namespace vorlix
