/*
 * Loads the edges that start in one byte range of a GraphML file, by building a streamed document
 * over the path and asking it for that range alone.
 */
#include "graphml/edge_range.hpp"

#include "graphml/streamed_document.hpp"
#include "progress/read_progress.hpp"

namespace vorlix::graphml_detail {

void read_graphml_edge_range(const std::string& path, std::uint64_t begin, std::uint64_t end,
                             mutate_graph& graph, const graphml_read_options& options) {
  std::optional<progress_detail::read_progress_sink> sink;
  if (options.progress) sink.emplace(options.progress);
  const progress_detail::read_progress_scope scope(sink ? &*sink : nullptr);
  // Cleared once for both the document and the edge load, which take the same flags.
  const unsigned extensions = graph.graphml_extensions() & ~unsigned(read_nested_graphs);
  stream_settings settings;
  settings.threads = options.threads;
  const streamed_document document(path, extensions, settings);
  document.load_edges(graph, options.graph_index, byte_range{begin, end}, extensions, options.properties);
}

}  // namespace vorlix::graphml_detail
