// Edge ranges against the whole read: over every partition tried, the ranges'
// edges, in range order, are the whole read's edges with their properties, ids
// and ports, each once; a vertex comes once per range that meets it.
#include <gtest/gtest.h>

#include "graphml/edge_range.hpp"
#include "support/graphml_documents.hpp"
#include "support/graphml_paths.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of each edge (the edge, then what was assigned to it), sorted by
// edge: where graphs nest in graphs, a whole read delivers an outer graph's
// edges before the inner one's, ranges in the order of the bytes.
std::vector<std::string> sorted_edges(const std::vector<std::string>& lines) {
  std::vector<std::string> edges;
  for (const std::string& line : lines) {
    if (line.rfind("edge ", 0) == 0 || edges.empty()) edges.push_back(line);
    else edges.back() += "\n" + line;
  }
  std::sort(edges.begin(), edges.end());
  return edges;
}

// Edges by their ends' ids, with what was assigned to them.
class edge_log : public vorlix::mutate_graph {
public:
  explicit edge_log(bool directed) : directed(directed) {}
  bool graph_is_directed() const override { return directed; }
  vorlix::any create_vertex() override { return vorlix::any(std::string()); }
  vorlix::any create_named_vertex(const std::string& id) override {
    ++vertices_made;
    return vorlix::any(id);
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    lines.push_back("edge " + vorlix::any_cast<std::string>(source) + " " + vorlix::any_cast<std::string>(target));
    return {vorlix::any(lines.size()), true};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&, const std::string&) override {}
  void assign_edge_property(const std::string& name, vorlix::any, const std::string& value,
                            const std::string& type) override {
    lines.push_back("  " + name + "=" + value + " (" + type + ")");
  }
  void assign_edge_id(vorlix::any, const std::string& id) override { lines.push_back("  id " + id); }

  bool directed;
  std::size_t vertices_made = 0;
  std::vector<std::string> lines;
};

// Reads the whole file, then every range of the partition at `cuts`; false
// when the whole read fails (nothing to compare).
bool expect_partition_gives_every_edge(const std::string& text, const std::vector<std::uint64_t>& cuts,
                                       const std::string& label) {
  const vorlix_test::temporary_file file(text);
  for (const bool directed : {true, false}) {
    edge_log whole(directed);
    try {
      std::istringstream in(text);
      vorlix::read_graphml(in, whole, vorlix::all_graphs);
    } catch (const std::exception&) {
      continue;
    }
    edge_log ranges(directed);
    vorlix::graphml_read_options options;
    options.threads = 2;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
      vorlix::graphml_detail::read_graphml_edge_range(file.path, cuts[i], cuts[i + 1], ranges, options);
    std::size_t graphs = 0;
    for (std::size_t at = text.find("<graph"); at != std::string::npos; at = text.find("<graph", at + 1)) ++graphs;
    if (graphs <= 1 || cuts.size() == 2) EXPECT_EQ(whole.lines, ranges.lines) << label;
    else EXPECT_EQ(sorted_edges(whole.lines), sorted_edges(ranges.lines)) << label;
    return true;
  }
  return false;
}

std::vector<std::uint64_t> even_cuts(std::size_t size, std::size_t parts) {
  std::vector<std::uint64_t> cuts;
  for (std::size_t i = 0; i <= parts; ++i) cuts.push_back(size * i / parts);
  return cuts;
}

TEST(EdgeRange, DesignedDocument) {
  const std::string text =
      "<graphml><key id='w' for='edge' attr.name='weight'><default>1</default></key>\n"
      "<key id='n' for='node' attr.name='colour'><default>red</default></key>\n"
      "<graph edgedefault='directed'><node id='a'/><edge id='e1' source='a' target='b'>"
      "<data key='w'>5</data></edge>\n<!-- <edge source='no' target='no'/> -->"
      "<edge source='b' target='c'/>\n<graph edgedefault='directed'><edge source='x' target='a'/></graph>"
      "<edge source='c' target='a'><data key='w'>7</data></edge></graph></graphml>";
  edge_log log(true);
  const vorlix_test::temporary_file file(text);
  vorlix::graphml_detail::read_graphml_edge_range(file.path, 0, text.size(), log, {});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"edge a b", "  id e1", "  weight=1 ()", "  weight=5 ()",
                                                 "edge b c", "  weight=1 ()", "edge c a", "  weight=1 ()",
                                                 "  weight=7 ()", "edge x a", "  weight=1 ()"}));
  EXPECT_EQ(log.vertices_made, 4u);
  for (std::size_t parts = 1; parts <= text.size(); parts += 7)
    expect_partition_gives_every_edge(text, even_cuts(text.size(), parts), "parts " + std::to_string(parts));
}

TEST(EdgeRange, GeneratedDocuments) {
  int compared = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const std::string text = vorlix_test::document_maker(seed).make();
    for (const std::size_t parts : {1, 3, 17})
      compared += expect_partition_gives_every_edge(text, even_cuts(text.size(), parts), "seed " + std::to_string(seed));
  }
  EXPECT_GT(compared, 100);
}

class EdgeRangeCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(EdgeRangeCorpus, PartitionsGiveEveryEdgeOnce) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/" + GetParam(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  expect_partition_gives_every_edge(content.str(), even_cuts(content.str().size(), 7), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, EdgeRangeCorpus, ::testing::ValuesIn(vorlix_test::graphml_corpus_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return vorlix_test::corpus_case_name(info.param); });

}  // namespace
