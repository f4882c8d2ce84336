// Some of a GraphML file's edges, for readers that share one file out between
// processes by byte range (the ranges of a partition of the file give every
// edge once): each read still scans the whole file, so a document refused for
// its syntax delivers nothing to any of them.
#ifndef VORLIX_SRC_GRAPHML_EDGE_RANGE_HPP
#define VORLIX_SRC_GRAPHML_EDGE_RANGE_HPP

#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/read_file.hpp>

#include <cstdint>
#include <string>

namespace vorlix::graphml_detail {

// The edges of the selected graphs whose <edge start tag begins in [begin,
// end), in document order; each end vertex comes as create_named_vertex(id)
// when this read first meets it (no vertex property); edge properties and
// defaults as a full read gives them.
void read_graphml_edge_range(const std::string& path, std::uint64_t begin, std::uint64_t end,
                             mutate_graph& graph, const graphml_read_options& options);

}  // namespace vorlix::graphml_detail

#endif
