// Pieces of a GraphML file parsed ahead on worker threads and handed to the
// calling thread in their order, a few at a time so that memory stays bounded:
// a piece's bytes and records live in one of a fixed ring of slots until the
// caller asks for the next piece.
#ifndef VORLIX_SRC_GRAPHML_PIECE_PIPELINE_HPP
#define VORLIX_SRC_GRAPHML_PIECE_PIPELINE_HPP

#include "graphml/file_bytes.hpp"
#include "graphml/file_structure.hpp"
#include "graphml/ordered_pool.hpp"
#include "property_tree/detail/inplace_xml.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlix::graphml_detail {

struct piece_job {
  byte_range range;
  std::size_t depth_above;  // the elements open around the piece
};

// The ids whose keyed hashes the workers compute for the calling thread.
enum class hashed_ids {
  none,
  node_ids,  // each node element's id
  edge_ends  // each edge element's source and target
};

// A piece as the calling thread gets it.
struct parsed_piece {
  const property_tree::detail::inplace_xml::parsed_document* document;
  // Two per top-level element, in order (hashed_ids); unset where an
  // element is not of the hashed kind or lacks the attribute.
  const std::vector<std::uint64_t>* hashes;
  const char* base;       // the piece's first byte as parsed
  std::uint64_t offset;   // where that byte lies in the file
};

class piece_pipeline {
public:
  // threads: 1 parses each piece on the calling thread when it is asked for;
  // more start threads - 1 workers.
  piece_pipeline(const file_bytes& file, std::vector<piece_job> jobs, bool keep_data_whitespace,
                 unsigned threads, const std::string& file_name, hashed_ids hashed = hashed_ids::none);

  // The next piece, valid until the next call; none after the last.
  const parsed_piece* next();

private:
  // A piece's bytes, records and hashes, kept from piece to piece.
  struct piece_slot {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::unique_ptr<property_tree::detail::inplace_xml::parsed_document> document;
    std::vector<std::uint64_t> hashes;
    parsed_piece handed{};
  };

  void parse_into(piece_slot& into, std::size_t job) const;
  void hash_ids(piece_slot& into) const;

  const file_bytes& file;
  const std::vector<piece_job> jobs;
  const bool keep;
  const std::string& file_name;
  const hashed_ids hashed;
  std::size_t consumed = 0;  // pieces handed out by next()
  ordered_pool<piece_slot> pool;  // last: its workers use the members above
};

}  // namespace vorlix::graphml_detail

#endif
