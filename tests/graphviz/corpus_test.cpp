// Every real-world DOT file of the corpus goes through read_graphviz_new and
// ends as corpus_outcomes.tsv says: its kind with node and edge counts, or the
// exact error text. Every corpus file must have a row, and every row a file.
#include "support/counting_graphs.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using vorlix_test::counting_dot_graph;
using vorlix::detail::graph::read_graphviz_new;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// "digraph N E", "graph N E", or the error text.
std::string outcome(const std::string& text) {
  for (bool directed : {true, false}) {
    counting_dot_graph graph(directed);
    try {
      read_graphviz_new(text, &graph);
      return std::string(directed ? "digraph " : "graph ") + std::to_string(graph.vertices) + " " +
             std::to_string(graph.edges);
    } catch (const vorlix::undirected_graph_error&) {
      continue;
    } catch (const std::exception& error) {
      return error.what();
    }
  }
  return "(neither kind)";
}

// file -> outcome; columns: file, outcome, note.
std::map<std::string, std::string> expected_outcomes() {
  std::ifstream table(std::string(VORLIX_SOURCE_DIR) + "/tests/graphviz/corpus_outcomes.tsv");
  std::map<std::string, std::string> rows;
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t first_tab = line.find('\t');
    const std::size_t second_tab = line.find('\t', first_tab + 1);
    rows[line.substr(0, first_tab)] = line.substr(first_tab + 1, second_tab - first_tab - 1);
  }
  return rows;
}

TEST(Corpus, EveryFileEndsAsTheTableSays) {
  const std::filesystem::path folder = std::filesystem::path(VORLIX_CORPUS_DIR) / "dot";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no DOT corpus at " << folder;
  std::map<std::string, std::string> expected = expected_outcomes();
  ASSERT_FALSE(expected.empty()) << "corpus_outcomes.tsv not found or empty";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "MANIFEST.tsv") continue;
    ++files;
    auto row = expected.find(name);
    if (row == expected.end()) {
      ADD_FAILURE() << "no row for " << name << ": reads as " << outcome(read_file(entry.path()));
      continue;
    }
    EXPECT_EQ(outcome(read_file(entry.path())), row->second) << name;
    expected.erase(row);
  }
  EXPECT_GT(files, 0u);
  for (const auto& [name, result] : expected) ADD_FAILURE() << "row without a file: " << name;
}

}  // namespace
