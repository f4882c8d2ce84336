// What the library's file readers need of simple_graph beyond its interface:
// the restart that a directedness retry calls, and the trimming after a read.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_READER_ACCESS_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_READER_ACCESS_HPP

#include <vorlix/graph/directedness.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include "graphml/graphml_loader.hpp"
#include "graphviz/text_part.hpp"

#include <istream>
#include <string>

namespace vorlix {

struct simple_graph::reader_access {
  // Declared directedness is taken as it is; a retry starts from an empty graph.
  static restart_graph restart_of(simple_graph& graph);
  // Gives back the room the read reserved and did not use.
  static void finish_read(simple_graph& graph) noexcept;
  // read_graphviz of one part of the text (one graph of several); the
  // library's own, so not exported.
  __attribute__((visibility("hidden"))) static void read_graphviz(
      const std::string& text, const read_graphviz_detail::text_part& part, simple_graph& graph);
  // read_graphml delivering only the selected properties (all: none), its
  // XML errors naming file_name.
  // A GraphML file read in passes (see streamed_document), on `threads`.
  static void read_graphml_file(const std::string& path, simple_graph& graph, unsigned long graph_index,
                                const graphml_detail::property_selection& selection, unsigned threads);
  static void read_graphml(std::istream& in, simple_graph& graph, unsigned long graph_index,
                           const graphml_detail::property_selection& selection,
                           const std::string& file_name = {});
};

}  // namespace vorlix

#endif
