// Pieces of a GraphML file parsed ahead on worker threads and handed to the
// calling thread in their order, a few at a time so that memory stays bounded:
// a piece's bytes and records live in one of a fixed ring of slots until the
// caller asks for the next piece.
#ifndef VORLIX_SRC_GRAPHML_PIECE_PIPELINE_HPP
#define VORLIX_SRC_GRAPHML_PIECE_PIPELINE_HPP

#include "graphml/file_bytes.hpp"
#include "graphml/file_structure.hpp"
#include "property_tree/detail/inplace_xml.hpp"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlix::graphml_detail {

struct piece_job {
  byte_range range;
  std::size_t depth_above;  // the elements open around the piece
};

class piece_pipeline {
public:
  // threads: 1 parses each piece on the calling thread when it is asked for;
  // more start threads - 1 workers.
  piece_pipeline(const file_bytes& file, std::vector<piece_job> jobs, bool keep_data_whitespace,
                 unsigned threads, const std::string& file_name);
  piece_pipeline(const piece_pipeline&) = delete;
  piece_pipeline& operator=(const piece_pipeline&) = delete;
  ~piece_pipeline();

  // The next piece's records, valid until the next call; none after the last.
  const property_tree::detail::inplace_xml::parsed_document* next();

private:
  struct slot {
    std::size_t turn;  // the job this slot holds next
    bool ready = false;
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::unique_ptr<property_tree::detail::inplace_xml::parsed_document> document;
    std::exception_ptr failure;
  };

  void parse_into(slot& into, std::size_t job);
  void work();

  const file_bytes& file;
  const std::vector<piece_job> jobs;
  const bool keep;
  const std::string& file_name;
  std::vector<slot> slots;
  std::size_t consumed = 0;  // jobs handed out by next()
  std::size_t claimed = 0;   // jobs taken by workers
  bool stopping = false;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::thread> workers;
};

}  // namespace vorlix::graphml_detail

#endif
