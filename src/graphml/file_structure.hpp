// The first pass of a streamed GraphML read: the whole file parsed once, in a
// window that moves along it, exactly as read_graphml parses it (the same
// errors at the same lines), keeping only where things are: the key elements,
// the graph elements and, for each graph, its content cut into pieces between
// child elements that later passes parse again, each on its own.
#ifndef VORLIX_SRC_GRAPHML_FILE_STRUCTURE_HPP
#define VORLIX_SRC_GRAPHML_FILE_STRUCTURE_HPP

#include "graphml/file_bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::graphml_detail {

struct byte_range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// A graph element of the first graphml element, or one directly inside such.
struct spine_graph {
  byte_range tag;                      // its start tag, '<' to past '>'
  std::vector<std::size_t> children;   // the graph elements directly inside
  std::vector<byte_range> data;        // its data children
  // Its content without the graph elements inside, cut between children;
  // each piece parses on its own as a stretch of that content.
  std::vector<byte_range> pieces;
  std::uint64_t elements = 0;          // the child elements in the pieces
  std::uint64_t nodes = 0;             // the node elements among them
  std::size_t depth = 0;               // the elements open around its content
};

struct file_structure {
  bool has_graphml = false;
  // A node element of a graph holds a graph element (read_nested_graphs
  // reads those, which the passes cannot: they take a node as one piece).
  bool nested_graphs = false;
  std::vector<byte_range> keys;        // key children of the graphml element
  std::vector<std::size_t> top_graphs; // graph children of the graphml element
  std::vector<spine_graph> graphs;
};

struct scan_sizes {
  // The window's first size; it doubles while one element does not fit. Its
  // records take about four times its size, so it stays small.
  std::size_t window = std::size_t{1} << 20;
  // Pieces end at the first child end past this many bytes: the workers hold
  // two each, with their records.
  std::size_t piece = std::size_t{256} << 10;
  // With more than one thread, chunks of this size are parsed ahead from a
  // guessed start, and taken where the scan finds itself at one of their
  // element boundaries.
  std::size_t chunk = std::size_t{8} << 20;
  unsigned threads = 1;
};

// Throws the XML reader's errors, naming `file_name` as read_graphml would.
file_structure scan_structure(const file_bytes& file, bool keep_data_whitespace, const scan_sizes& sizes,
                              const std::string& file_name);

}  // namespace vorlix::graphml_detail

#endif
