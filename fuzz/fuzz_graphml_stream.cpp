// The streamed GraphML file reader against read_graphml on every input: the
// same calls in the same order and the same error. The input is the document;
// its length and last bytes choose the directedness answer, the graph
// selection, the extension set, the window, piece and chunk sizes (small, so
// that cuts fall inside every construct and chunks are parsed ahead from
// guesses) and the threads, so that the seed files stay documents.
#include "support/graphml_paths.hpp"

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t largest_window = 64;
constexpr std::size_t largest_piece = 32;
constexpr std::size_t smallest_chunk = 8;
constexpr std::size_t chunk_spread = 64;
constexpr unsigned most_threads = 3;

unsigned byte_from_end(const std::uint8_t* data, std::size_t size, std::size_t back) {
  return size > back ? data[size - 1 - back] : 0u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned choice = static_cast<unsigned>(size) + byte_from_end(data, size, 0);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool directed = (choice & 1) != 0;
  constexpr unsigned long indexes[] = {vorlix::all_graphs, 0, 1};
  const unsigned long index = indexes[(choice >> 1) % 3];
  const auto& sets = vorlix_test::compared_extensions();
  const unsigned extensions = sets[(choice >> 3) % sets.size()];
  vorlix::graphml_detail::stream_settings settings;
  settings.in_memory_below = 0;
  settings.sizes.window = 1 + byte_from_end(data, size, 1) % largest_window;
  settings.sizes.piece = 1 + byte_from_end(data, size, 2) % largest_piece;
  settings.sizes.chunk = smallest_chunk + byte_from_end(data, size, 3) % chunk_spread;
  settings.threads = 1 + byte_from_end(data, size, 4) % most_threads;
  const vorlix_test::path_outcome records = vorlix_test::through_records(text, directed, extensions, index);
  const vorlix_test::path_outcome streamed =
      vorlix_test::through_stream(text, directed, extensions, index, settings);
  if (!(records == streamed)) {
    std::fprintf(stderr, "in memory: %zu calls, error '%s'\nstreamed: %zu calls, error '%s'\n",
                 records.calls.size(), records.error.c_str(), streamed.calls.size(), streamed.error.c_str());
    vorlix_fuzz::check(false, "the streamed read differs");
  }
  return 0;
}
