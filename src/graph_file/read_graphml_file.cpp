// GraphML files into a caller's graph: a regular file is read in passes
// (memory bounded by the graph, not the file); a small file, a pipe or device
// (whose bytes cannot be read twice) and a file whose node elements hold
// graphs when the caller reads nested graphs go through the in-memory reader.
// XML errors name the path.
#include <vorlix/graph/read_file.hpp>

#include "graph_file/graphml_file_reader.hpp"
#include "simple_graph/mixed_edges.hpp"
#include "progress/read_progress.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vorlix {

namespace graph_file_detail {

void read_graphml_path(const std::string& path, mutate_graph& graph, unsigned long graph_index,
                       const graphml_detail::property_selection& selection,
                       const graphml_detail::stream_settings& settings) {
  const unsigned extensions = graph.graphml_extensions();
  if (graphml_detail::reads_in_passes(path, settings)) {
    const graphml_detail::streamed_document document(path, extensions, settings);
    if (document.reads_all_for(extensions)) return document.load(graph, graph_index, extensions, selection);
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    throw_without_location(std::system_error(EISDIR, std::generic_category(), path));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_without_location(std::system_error(errno, std::generic_category(), path));
  const graphml_detail::graphml_document document(in, extensions, settings.file_name);
  document.load(graph, graph_index, extensions, selection);
}

}  // namespace graph_file_detail

void read_graphml_file_with_retry(const std::string& path, mutate_graph& graph,
                                  const graphml_read_options& options,
                                  const std::function<void(bool directed, bool discard)>& restart) {
  std::optional<progress_detail::read_progress_sink> sink;
  if (options.progress) sink.emplace(options.progress);
  const progress_detail::read_progress_scope scope(sink ? &*sink : nullptr);
  const unsigned extensions = graph.graphml_extensions();
  graphml_detail::stream_settings settings;
  settings.threads = options.threads;
  settings.file_name = path;
  if (graphml_detail::reads_in_passes(path, settings)) {
    const graphml_detail::streamed_document document(path, extensions, settings);
    if (document.reads_all_for(extensions))
      return simple_graph_detail::load_with_mixing_retry(document, graph, restart, options.graph_index,
                                                         options.properties);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_without_location(std::system_error(errno, std::generic_category(), path));
  const graphml_detail::graphml_document document(in, extensions, path);
  simple_graph_detail::load_with_mixing_retry(document, graph, restart, options.graph_index, options.properties);
}

void read_graphml_file(const std::string& path, mutate_graph& graph, const graphml_read_options& options) {
  std::optional<progress_detail::read_progress_sink> sink;
  if (options.progress) sink.emplace(options.progress);
  const progress_detail::read_progress_scope scope(sink ? &*sink : nullptr);
  graphml_detail::stream_settings settings;
  settings.threads = options.threads;
  settings.file_name = path;  // XML errors name the file
  graph_file_detail::read_graphml_path(path, graph, options.graph_index, options.properties, settings);
}

}  // namespace vorlix
