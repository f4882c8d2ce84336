// GraphML files into a caller's graph: the file is opened here and read by the
// GraphML reader with the caller's selection of properties; XML errors name the path.
#include <vorlix/graph/read_file.hpp>

#include "graphml/graphml_loader.hpp"
#include "progress/read_progress.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vorlix {

void read_graphml_file(const std::string& path, mutate_graph& graph, const graphml_read_options& options) {
  std::optional<progress_detail::read_progress_sink> sink;
  if (options.progress) sink.emplace(options.progress);
  const progress_detail::read_progress_scope scope(sink ? &*sink : nullptr);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    throw_without_location(std::system_error(EISDIR, std::generic_category(), path));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_without_location(std::system_error(errno, std::generic_category(), path));
  const unsigned extensions = graph.graphml_extensions();
  const graphml_detail::graphml_document document(in, extensions, path);
  document.load(graph, options.graph_index, extensions, options.properties);
}

}  // namespace vorlix
