// The file reader's progress callback: each phase reports a non-decreasing
// sequence, every few thousand records or about every megabyte of DOT text,
// and ends once at its total; without a callback the read is the same.
#include <vorlix/graph/read_file.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix::graph_read_phase;

// Each test reads generated or literal text into a graph and collects the callback's calls in the
// order they arrive, then checks that list by phase. Record counts must match an exact sequence
// rebuilt from the interval below, so a reader that spaces its reports differently fails here.
// Parser positions depend on where statements fall, so they are held only to a minimum spacing and
// to exact first and last values.
constexpr std::uint64_t records_per_report = 4096;
constexpr std::uint64_t bytes_per_report = std::uint64_t{1} << 20;

struct report {
  graph_read_phase phase;
  std::uint64_t done;
  std::uint64_t total;
};

std::vector<report> read_reporting(const std::string& text, const std::string& name,
                                   vorlix::simple_graph& graph) {
  std::vector<report> reports;
  vorlix::graph_read_options options;
  // The callback captures the local vector by reference, so it is valid only while this function
  // runs; the read below finishes before the vector is returned.
  options.progress = [&](graph_read_phase phase, std::uint64_t done, std::uint64_t total) {
    reports.push_back({phase, done, total});
  };
  std::istringstream in(text);
  vorlix::read_graph(in, name, graph, options);
  return reports;
}

// Keeps arrival order, which the sequence checks rely on.
std::vector<report> of_phase(const std::vector<report>& reports, graph_read_phase phase) {
  std::vector<report> chosen;
  for (const report& r : reports)
    if (r.phase == phase) chosen.push_back(r);
  return chosen;
}

// Records are counted one at a time: the first, then one every interval, then the total.
void expect_record_sequence(const std::vector<report>& reports, std::uint64_t total) {
  std::vector<std::uint64_t> expected;
  // The strict bound keeps the total from appearing twice: a total of 1 gives just 1, and 4097
  // gives 1, 4097. For 100000 records the loop yields 1, 4097, up to 98305, and the total follows
  // as the 26th entry.
  for (std::uint64_t done = 1; done < total; done += records_per_report) expected.push_back(done);
  expected.push_back(total);
  std::vector<std::uint64_t> seen;
  for (const report& r : reports) {
    EXPECT_EQ(r.total, total);
    seen.push_back(r.done);
  }
  EXPECT_EQ(seen, expected);
}

constexpr int vertex_count = 20000;
constexpr int edge_count = 30000;

std::string chain_graphml() {
  std::string text = "<?xml version=\"1.0\"?>\n<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
                     "<key id=\"w\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
                     "<graph edgedefault=\"directed\">\n";
  for (int v = 0; v < vertex_count; ++v) text += "<node id=\"n" + std::to_string(v) + "\"/>\n";
  // From e = 20000 on, the edges repeat earlier ones (20000 again gives n0 to n1), so the edge
  // count in the test holds only if parallel edges are kept.
  for (int e = 0; e < edge_count; ++e)
    text += "<edge source=\"n" + std::to_string(e % vertex_count) + "\" target=\"n" +
            std::to_string((e * 7 + 1) % vertex_count) + "\"><data key=\"w\">1.5</data></edge>\n";
  return text + "</graph>\n</graphml>\n";
}

std::string chain_dot() {
  std::string text = "digraph {\n";
  // Eight times the edges bring the text past four report intervals: 240000 lines of at least 25
  // bytes are about 6 MB. There are no node statements; each vertex appears as a source.
  for (int e = 0; e < 8 * edge_count; ++e)
    text += "  n" + std::to_string(e % vertex_count) + " -> n" +
            std::to_string((e * 7 + 1) % vertex_count) + " [weight=1.5];\n";
  return text + "}\n";
}

TEST(ReadProgress, GraphmlReportsEveryFewThousandRecordsOfBothPasses) {
  vorlix::simple_graph graph(true);
  const std::vector<report> reports = read_reporting(chain_graphml(), "g.graphml", graph);
  EXPECT_TRUE(of_phase(reports, graph_read_phase::parsing).empty());
  // The vertex pass and the edge pass each walk every element of the graph.
  expect_record_sequence(reports, 2 * (vertex_count + edge_count));
  EXPECT_EQ(graph.vertex_count(), static_cast<std::size_t>(vertex_count));
  EXPECT_EQ(graph.edge_count(), static_cast<std::size_t>(edge_count));
}

TEST(ReadProgress, DotReportsParserPositionThenDeliveredRecords) {
  const std::string text = chain_dot();
  ASSERT_GT(text.size(), 4 * bytes_per_report);
  vorlix::simple_graph graph(true);
  const std::vector<report> reports = read_reporting(text, "g.gv", graph);
  const std::vector<report> parsing = of_phase(reports, graph_read_phase::parsing);
  // No report may belong to a third phase. This also keeps reports[i] in range in the loop below.
  ASSERT_EQ(parsing.size() + of_phase(reports, graph_read_phase::building).size(), reports.size());
  ASSERT_GE(parsing.size(), 4u);
  for (std::size_t i = 0; i < parsing.size(); ++i) {
    EXPECT_EQ(parsing[i].total, text.size());
    EXPECT_EQ(reports[i].phase, graph_read_phase::parsing);  // parsing comes first
    // The last step is left out because the closing report comes at the end of the text, however
    // little was read since the one before.
    if (i > 0 && i + 1 < parsing.size()) {
      EXPECT_GE(parsing[i].done, parsing[i - 1].done + bytes_per_report);
    }
  }
  EXPECT_EQ(parsing.front().done, std::string("digraph {\n  ").size());  // the first statement
  EXPECT_GT(parsing.back().done, parsing[parsing.size() - 2].done);
  EXPECT_EQ(parsing.back().done, text.size());
  expect_record_sequence(of_phase(reports, graph_read_phase::building),
                         vertex_count + 8 * edge_count);
}

TEST(ReadProgress, EachGraphOfADotTextStartsItsPhasesAgain) {
  std::vector<report> reports;
  vorlix::graph_read_options options;
  options.progress = [&](graph_read_phase phase, std::uint64_t done, std::uint64_t total) {
    reports.push_back({phase, done, total});
  };
  // The first graph spans 11 bytes with its statement at offset 8, hence p8/11 and p11/11; the
  // second spans 14. Its building total is 2, for b and c alone, so counts don't carry over.
  std::istringstream in("graph { a }\ngraph { b; c }\n");
  vorlix::simple_graph graph(false);
  vorlix::read_each_graph(in, "g.gv", graph, options,
                          [](const vorlix::simple_graph&, std::size_t, const vorlix::graph_read_result&) {});
  std::string seen;
  for (const report& r : reports)
    seen += std::string(r.phase == graph_read_phase::parsing ? "p" : "b") + std::to_string(r.done) +
            "/" + std::to_string(r.total) + " ";
  // Positions are within each graph's own span: its first statement, then its end.
  EXPECT_EQ(seen, "p8/11 p11/11 b1/1 p8/14 p14/14 b1/2 b2/2 ");
}

TEST(ReadProgress, WithoutACallbackTheGraphIsTheSame) {
  const std::string text = chain_dot();
  vorlix::simple_graph reported(true);
  // The returned reports are dropped; only the filled graph is needed for the comparison.
  read_reporting(text, "g.gv", reported);
  vorlix::simple_graph plain(true);
  std::istringstream in(text);
  vorlix::read_graph(in, "g.gv", plain);
  EXPECT_EQ(plain.vertex_count(), reported.vertex_count());
  EXPECT_EQ(plain.edge_count(), reported.edge_count());
}

}  // namespace
