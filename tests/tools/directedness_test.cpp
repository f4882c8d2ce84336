// What documents declare about directedness, the reads that restart a
// caller's own graph on a mismatch (with the exact calls it gets), and the
// simple_graph options that reach the readers: DOT from a stream, data
// texts kept as written.
#include <vorlix/graph/directedness.hpp>
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Checks that directedness can be found before a document is parsed, and that a load recovers when
// the graph is of the wrong kind. The first tests run the probes on text and on streams, and want
// the stream put back afterwards. The retry tests hand the readers small graphs that log their
// calls; the restart callback logs too and sets the flag those graphs report, so one list shows
// both attempts in order. The last tests read into a simple_graph and look at the result.
TEST(DeclaredDirectedness, GraphmlFirstGraphStartTag) {
  const struct {
    const char* name;
    const char* text;
    // Empty means that nothing was declared, which differs from false: an unknown value such as
    // 'sideways' counts as undirected, while a missing attribute or a tag cut off in mid-value
    // gives no answer.
    std::optional<bool> expected;
  } rows[] = {
      {"directed", "<graphml><graph edgedefault=\"directed\">", true},
      {"undirected", "<graphml><graph id='g' edgedefault='undirected'/>", false},
      {"other_value", "<graphml><graph edgedefault='sideways'>", false},
      {"no_attribute", "<graphml><graph id='g'>", std::nullopt},
      {"no_graph", "<graphml><key id='k'/></graphml>", std::nullopt},
      {"cut_short", "<graphml><graph edgedefault='dir", std::nullopt},
      {"graphml_is_not_graph", "<graphml edgedefault='directed'><graph edgedefault='undirected'>", false},
      {"comment_and_cdata_skipped",
       "<!-- <graph edgedefault='undirected'> --><graphml><key><![CDATA[<graph edgedefault='undirected'>]]></key>"
       "<graph edgedefault='directed'>",
       true},
      {"quoted_angle_skipped", "<graphml><key name='<graph edgedefault=\"undirected\">'/><graph edgedefault='directed'>",
       true},
      {"declaration_skipped",
       "<?xml version='1.0'?><!DOCTYPE graphml [<!ENTITY e '<graph edgedefault=\"undirected\">'>]>"
       "<graphml><graph edgedefault='directed'>",
       true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(vorlix::graphml_declared_directedness(std::string_view(row.text)), row.expected) << row.name;
    std::istringstream in(std::string("  ") + row.text);
    // Consumes one of the two added spaces, so the probe starts at position 1. Rewinding to the
    // beginning instead of the starting point would show up as 0 below.
    in.get();
    EXPECT_EQ(vorlix::graphml_declared_directedness(in), row.expected) << row.name;
    EXPECT_EQ(in.tellg(), 1) << row.name;  // put back where it was
  }
}

TEST(DeclaredDirectedness, GraphmlPastTheFirstPeekPiece) {
  // The graph tag starts at offset 200009, after the 9 characters of <graphml> and the spaces, so
  // a search that gave up after a short piece would find nothing.
  std::istringstream in("<graphml>" + std::string(200000, ' ') + "<graph edgedefault='directed'>");
  EXPECT_EQ(vorlix::graphml_declared_directedness(in), true);
  EXPECT_EQ(in.tellg(), 0);
}

TEST(DeclaredDirectedness, DotHeader) {
  const struct {
    const char* text;
    std::optional<bool> expected;
  } rows[] = {{"digraph { }", true},       {"graph g { }", false},          {"STRICT DiGraph {}", true},
              {"/* c */ // d\n graph{}", false}, {"# line\ndigraph{}", true}, {"subgraph {}", std::nullopt},
              {"", std::nullopt},
              // '#' lines as the reader takes them: indented, and ended by any line break.
              {"\n \t# line\ndigraph{}", true}, {"# a\rgraph{}", false}, {"// a\fdigraph{}", true},
              {"  # not skipped on the first line\ndigraph{}", std::nullopt}};
  for (const auto& row : rows)
    EXPECT_EQ(vorlix::graphviz_declared_directedness(row.text), row.expected) << row.text;
}

// The edge contradicts its undirected graph, but only after node a has been created, so the first
// attempt leaves a vertex behind to discard.
const std::string mixed_edges =
    "<graphml><graph edgedefault='undirected'><node id='a'/><edge source='a' target='a' directed='true'/></graph>"
    "</graphml>";

// A GraphML graph that records the restarts and the vertices it is given.
class restart_recording_graph : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return directed; }
  vorlix::any create_vertex() override {
    calls.push_back("vertex");
    // The log's length after the push serves as the handle. It grows with each call, so handles
    // stay distinct: loading mixed_edges gives the two vertices 2 and 4.
    return vorlix::any(calls.size());
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override {
    calls.push_back("edge");
    return {vorlix::any(calls.size()), true};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&, const std::string&) override {}
  void assign_edge_property(const std::string&, vorlix::any, const std::string&, const std::string&) override {}

  vorlix::restart_graph restart() {
    // Captures this graph by pointer, so the graph must outlive the callback. A discard is only
    // logged and nothing is erased, which keeps the calls of the abandoned attempt visible.
    return [this](bool now_directed, bool discard) {
      calls.push_back(std::string("restart ") + (now_directed ? "directed" : "undirected") +
                      (discard ? " discard" : ""));
      directed = now_directed;
    };
  }
  bool directed = false;
  std::vector<std::string> calls;
};

// A stream buffer that cannot seek.
class one_way_buffer : public std::streambuf {
public:
  explicit one_way_buffer(std::string text) : text(std::move(text)) {
    // The parameter hides the member and has been moved from, so this-> is needed to reach the
    // stored text. The get area points into that string, which must not change while it is read.
    // Seeking fails because the base class's default seeks do.
    setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
  }

private:
  std::string text;
};

TEST(ReadWithRetry, GraphmlRestartsWithTheDeclaredThenTheOtherDirectedness) {
  restart_recording_graph graph;
  std::istringstream in(mixed_edges);
  vorlix::read_graphml_with_retry(in, graph, vorlix::all_graphs, graph.restart());
  // The first restart comes even though the graph is already undirected, and without a discard, as
  // nothing has been loaded yet. The directed edge stops that attempt before create_edge is
  // called.
  EXPECT_EQ(graph.calls, (std::vector<std::string>{"restart undirected", "vertex", "restart directed discard",
                                                   "vertex", "edge"}));
}

TEST(ReadWithRetry, GraphmlStreamThatCannotSeekIsParsedOnceAndLoadedAgain) {
  restart_recording_graph graph;
  one_way_buffer buffer(mixed_edges);
  std::istream in(&buffer);
  // Guards the premise: with a seekable buffer this would only repeat the test above.
  ASSERT_EQ(in.tellg(), std::istream::pos_type(-1));
  vorlix::read_graphml_with_retry(in, graph, vorlix::all_graphs, graph.restart());
  EXPECT_EQ(graph.calls, (std::vector<std::string>{"restart undirected", "vertex", "restart directed discard",
                                                   "vertex", "edge"}));
}

TEST(ReadWithRetry, DotSecondErrorIsFinal) {
  class dot_graph : public vorlix::detail::graph::mutate_graph {
  public:
    bool graph_is_directed() const override { return directed; }
    void create_node(const std::string& name) override { calls.push_back("node " + name); }
    void create_edge(const vorlix::detail::graph::edge_id&, const std::string&, const std::string&) override {
      calls.push_back("edge");
    }
    void assign_node_property(const std::string&, const std::string&, const std::string&) override {}
    void assign_edge_property(const std::string&, const vorlix::detail::graph::edge_id&, const std::string&) override {}
    void assign_graph_property(const std::string&, const std::string&) override {}
    void graph_done() override { calls.push_back("done"); }
    // Starts opposite to the undirected documents below, so the first read depends on the restart
    // to switch it.
    bool directed = true;
    std::vector<std::string> calls;
  } graph;
  const vorlix::restart_graph restart = [&graph](bool directed, bool discard) {
    graph.calls.push_back(std::string(directed ? "restart directed" : "restart undirected") + (discard ? " discard" : ""));
    graph.directed = directed;
  };
  vorlix::read_graphviz_with_retry("graph { a -- b }", graph, restart);
  EXPECT_EQ(graph.calls, (std::vector<std::string>{"restart undirected", "node a", "node b", "edge", "done"}));
  graph.calls.clear();
  // An arrow is an error in an undirected graph, and it reaches the caller. The log is cleared
  // first, since front() would otherwise show an entry of the earlier read.
  EXPECT_THROW(vorlix::read_graphviz_with_retry("graph { a -> b }", graph, restart), vorlix::bad_graphviz_syntax);
  EXPECT_EQ(graph.calls.front(), "restart undirected");
}

TEST(SimpleGraphOptions, DotFromAStreamReadsAsFromItsText) {
  std::istringstream in("digraph { a -> b [w=2] }");
  // Starts undirected, so the digraph has to switch it.
  vorlix::simple_graph graph(false);
  vorlix::read_graphviz(in, graph);
  EXPECT_TRUE(graph.directed());
  ASSERT_EQ(graph.edge_count(), 1u);
  EXPECT_EQ(graph.edge_properties(0).find("w"), "2");
}

TEST(SimpleGraphOptions, KeepDataWhitespaceReachesTheReader) {
  const std::string text =
      "<graphml><key id='l' for='node' attr.name='label' attr.type='string'/>"
      "<graph edgedefault='directed'><node id='a'><data key='l'>  two  spaces  </data></node></graph></graphml>";
  vorlix::simple_graph graph(true);
  EXPECT_FALSE(graph.keeps_data_whitespace());
  EXPECT_EQ(graph.graphml_builder().graphml_extensions() & vorlix::keep_data_whitespace, 0u);
  std::istringstream trimmed(text);
  vorlix::read_graphml(trimmed, graph);
  EXPECT_EQ(graph.vertex_properties(0).find("label"), "two spaces");
  vorlix::simple_graph kept(true);
  kept.set_keep_data_whitespace(true);
  EXPECT_TRUE(kept.keeps_data_whitespace());
  std::istringstream verbatim(text);
  vorlix::read_graphml(verbatim, kept);
  EXPECT_EQ(kept.vertex_properties(0).find("label"), "  two  spaces  ");
  // A copy carries the option along.
  EXPECT_TRUE(vorlix::simple_graph(kept).keeps_data_whitespace());
}

}  // namespace
