// A GraphML file read in passes instead of held: a structure scan first (the
// whole file parsed once, every syntax error thrown before any call), then the
// vertex pass and the edge pass (and the hyperedge pass when asked for) parse
// the graphs' pieces again, on worker threads, and the loader's element steps
// deliver them on the calling thread in the order load() of an in-memory
// document would. Working memory: the loader's tables, the structure (a few
// words per key, graph and piece) and the pieces in flight.
#ifndef VORLIX_SRC_GRAPHML_STREAMED_DOCUMENT_HPP
#define VORLIX_SRC_GRAPHML_STREAMED_DOCUMENT_HPP

#include <vorlix/graph/graphml.hpp>

#include "graphml/file_bytes.hpp"
#include "graphml/file_structure.hpp"
#include "graphml/graphml_loader.hpp"

#include <optional>
#include <string>

namespace vorlix::graphml_detail {

struct stream_settings {
  scan_sizes sizes;
  // Files smaller than this are read in memory: three parses of a file that
  // small cost more than holding it (a bounded amount); 0: every file in passes.
  std::uint64_t in_memory_below = std::uint64_t{32} << 20;
  unsigned threads = 1;   // 1: the calling thread only
  std::string file_name;  // what a syntax error names; empty: as read_graphml names none
};

class streamed_document {
public:
  // Scans the file as a document read for `extensions` (only
  // keep_data_whitespace matters here).
  streamed_document(const std::string& path, unsigned extensions, const stream_settings& settings);

  // On a directedness mismatch, the edge is described in *mismatch when given.
  void load(mutate_graph& builder, unsigned long graph_index, unsigned extensions,
            const property_selection& selection = std::nullopt, mismatched_edge* mismatch = nullptr) const;
  // The edges of the listed graphs whose start tag begins in `window`, in
  // document order, each end made by create_named_vertex when first met
  // (no vertex property, no graph property); edge properties as load gives.
  void load_edges(mutate_graph& builder, unsigned long graph_index, byte_range window, unsigned extensions,
                  const property_selection& selection = std::nullopt) const;
  // Whether a read asking for `extensions` is the one read_graphml makes: not
  // when it reads nested graphs and a node element holds a graph, which the
  // passes take as one piece (such a file is read in memory).
  bool reads_all_for(unsigned extensions) const noexcept {
    return !(extensions & read_nested_graphs) || !structure.nested_graphs;
  }
  // As graphml_document's: the first graph element's edgedefault, and the id
  // of the graph element graph_index selects.
  std::optional<bool> first_graph_directed() const;
  std::string graph_id(unsigned long graph_index) const;

private:
  void deliver(mutate_graph& builder, unsigned long graph_index, unsigned extensions,
               const property_selection& selection, const byte_range* edge_window,
               mismatched_edge* mismatch) const;

  file_bytes file;
  const bool keep_data_whitespace;
  const stream_settings settings;
  file_structure structure;
};

// Whether a file at `path` can be read in passes: a regular file (not a pipe
// or a device, whose bytes cannot be read twice).
bool can_stream(const std::string& path);
// Whether it is read in passes under `settings`: it can be, and is not small.
bool reads_in_passes(const std::string& path, const stream_settings& settings);

}  // namespace vorlix::graphml_detail

#endif
