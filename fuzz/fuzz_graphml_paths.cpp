// Both ways through the GraphML reader on every input: read_graphml (the
// loader over the parsed records) and the tree path must give the same calls
// and the same error. The input is the document; its length and last byte
// choose the directedness answer, the graph selection and the extension set,
// so that the seed files stay documents.
#include "support/graphml_paths.hpp"

#include "target_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned choice = static_cast<unsigned>(size) + (size != 0 ? data[size - 1] : 0u);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool directed = (choice & 1) != 0;
  constexpr unsigned long indexes[] = {vorlix::all_graphs, 0, 1};
  const unsigned long index = indexes[(choice >> 1) % 3];
  const auto& sets = vorlix_test::compared_extensions();
  const unsigned extensions = sets[(choice >> 3) % sets.size()];
  const vorlix_test::path_outcome records = vorlix_test::through_records(text, directed, extensions, index);
  const vorlix_test::path_outcome tree = vorlix_test::through_tree(text, directed, extensions, index);
  if (!(records == tree)) {
    std::fprintf(stderr, "records: %zu calls, error '%s'\ntree: %zu calls, error '%s'\n", records.calls.size(),
                 records.error.c_str(), tree.calls.size(), tree.error.c_str());
    vorlix_fuzz::check(false, "the two paths differ");
  }
  return 0;
}
