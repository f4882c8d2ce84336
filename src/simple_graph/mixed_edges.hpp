// The directedness retry of a GraphML read that, when the second read still
// finds a mismatch, throws the error with the edge that mixes both beside it
// (graphml_mixed_edges), for simple_graph's reads and read_graphml_file's.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_MIXED_EDGES_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_MIXED_EDGES_HPP

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/directedness.hpp>
#include <vorlix/graph/exceptions.hpp>

#include "graphml/graphml_loader.hpp"
#include "simple_graph/directedness_retry.hpp"

#include <optional>

namespace vorlix::simple_graph_detail {

// The directedness error as thrown, with the mixing edge beside it.
template <class Error>
class mixed_edges_error : public Error, public graphml_mixed_edges {
public:
  mixed_edges_error(const Error& error, const graphml_mixed_edges& edge)
      : Error(error), graphml_mixed_edges(edge) {}
};

template <class Error>
[[noreturn]] inline void throw_mixed(const Error& error, const graphml_detail::mismatched_edge& edge) {
  const graphml_mixed_edges mixing(edge.directed, edge.line, edge.column, edge.id, edge.source,
                                   edge.target);
  const mixed_edges_error<Error> mixed(error, mixing);
  if (const auto* located = dynamic_cast<const exception*>(&error))
    throw_with_location(mixed, throw_location{located->thrown_in_file(), located->thrown_in_function(),
                                              located->thrown_at_line(), located->thrown_at_column()});
  throw_without_location(mixed);
}

// A parsed or scanned document (graphml_document, streamed_document) loaded
// with the declared directedness first (restart(declared, false)).
template <class Document>
void load_with_mixing_retry(const Document& document, mutate_graph& builder, const restart_graph& restart,
                            unsigned long graph_index, const graphml_detail::property_selection& selection) {
  const unsigned extensions = builder.graphml_extensions();
  if (const std::optional<bool> declared = document.first_graph_directed()) restart(*declared, false);
  // Where each read stopped: the first at the first edge unlike the declared
  // directedness, the second at the first edge unlike that one.
  graphml_detail::mismatched_edge stops[2];
  std::size_t reads = 0;
  const auto mixing_edge = [&]() -> const graphml_detail::mismatched_edge& {
    return stops[0].ordinal > stops[1].ordinal ? stops[0] : stops[1];
  };
  try {
    read_with_retry(restart, [&] {
      document.load(builder, graph_index, extensions, selection, &stops[reads++ == 0 ? 0 : 1]);
    });
  } catch (const directed_graph_error& error) {
    throw_mixed(error, mixing_edge());
  } catch (const undirected_graph_error& error) {
    throw_mixed(error, mixing_edge());
  }
}

}  // namespace vorlix::simple_graph_detail

#endif
