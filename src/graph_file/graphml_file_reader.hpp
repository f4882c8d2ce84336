// read_graphml_file's choice of path, with the streamed reader's sizes open to
// the tests (which force small windows and pieces so every cut is exercised).
#ifndef VORLIX_SRC_GRAPH_FILE_GRAPHML_FILE_READER_HPP
#define VORLIX_SRC_GRAPH_FILE_GRAPHML_FILE_READER_HPP

#include <vorlix/graph/graphml.hpp>

#include "graphml/graphml_loader.hpp"
#include "graphml/streamed_document.hpp"

#include <string>

namespace vorlix::graph_file_detail {

void read_graphml_path(const std::string& path, mutate_graph& graph, unsigned long graph_index,
                       const graphml_detail::property_selection& selection,
                       const graphml_detail::stream_settings& settings);

}  // namespace vorlix::graph_file_detail

#endif
