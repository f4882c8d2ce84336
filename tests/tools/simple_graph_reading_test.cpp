// read_graphml and read_graphviz into simple_graph: directedness comes from the
// document, a wrong guess is read again the other way, and the errors that
// reach the caller are the reader's own.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix::simple_graph;

// "directed V E" or "undirected V E".
std::string summary(const simple_graph& graph) {
  return std::string(graph.directed() ? "directed " : "undirected ") +
         std::to_string(graph.vertex_count()) + " " + std::to_string(graph.edge_count());
}

std::string read_graphml_text(const std::string& text, bool constructed_directed,
                              unsigned long graph_index = vorlix::all_graphs) {
  std::istringstream in(text);
  simple_graph graph(constructed_directed);
  vorlix::read_graphml(in, graph, graph_index);
  return summary(graph);
}

std::string read_dot_text(const std::string& text, bool constructed_directed) {
  simple_graph graph(constructed_directed);
  vorlix::read_graphviz(text, graph);
  return summary(graph);
}

TEST(ReadIntoSimpleGraph, GraphmlDirectednessComesFromTheDocument) {
  const struct {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"directed", "<graphml><graph edgedefault='directed'><edge source='a' target='b'/></graph></graphml>",
       "directed 2 1"},
      {"undirected", "<graphml><graph edgedefault='undirected'><edge source='a' target='b'/></graph></graphml>",
       "undirected 2 1"},
      // The first graph says undirected but every edge is directed: read again.
      {"edges override",
       "<graphml><graph edgedefault='undirected'><node id='x'/>"
       "<edge source='a' target='b' directed='true'/></graph></graphml>",
       "directed 3 1"},
      {"second graph decides",
       "<graphml><graph edgedefault='undirected'><node id='x'/></graph>"
       "<graph edgedefault='directed'><edge source='a' target='b'/></graph></graphml>",
       "directed 3 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_graphml_text(c.text, true), c.expected) << c.name;
    EXPECT_EQ(read_graphml_text(c.text, false), c.expected) << c.name;
  }
  // Without a graph element nothing says otherwise: the graph stays as it was made.
  EXPECT_EQ(read_graphml_text("<graphml/>", true), "directed 0 0");
  EXPECT_EQ(read_graphml_text("<graphml/>", false), "undirected 0 0");
}

TEST(ReadIntoSimpleGraph, GraphmlIndexSelectsOneGraph) {
  const std::string two =
      "<graphml><graph edgedefault='undirected'><node id='x'/></graph>"
      "<graph edgedefault='directed'><edge source='a' target='b'/></graph></graphml>";
  EXPECT_EQ(read_graphml_text(two, false, 1), "directed 2 1");
  EXPECT_EQ(read_graphml_text(two, true, 0), "undirected 1 0");
}

TEST(ReadIntoSimpleGraph, AMixedDocumentFailsWithTheSecondReadsError) {
  const std::string mixed =
      "<graphml><graph edgedefault='undirected'><edge source='a' target='b'/>"
      "<edge source='b' target='c' directed='true'/></graph></graphml>";
  // Undirected first, fails on the directed edge; directed then fails on the first.
  EXPECT_THROW(read_graphml_text(mixed, true), vorlix::undirected_graph_error);
  EXPECT_THROW(read_graphml_text(mixed, false), vorlix::undirected_graph_error);
}

TEST(ReadIntoSimpleGraph, ParallelEdgesRefusedOnRequest) {
  const std::string text =
      "<graphml><graph edgedefault='directed'><edge source='a' target='b'/>"
      "<edge source='b' target='a'/><edge source='a' target='b'/></graph></graphml>";
  simple_graph allowing(true);
  std::istringstream in(text);
  vorlix::read_graphml(in, allowing);
  EXPECT_EQ(allowing.edge_count(), 3u);

  simple_graph refusing(true, false);
  std::istringstream again(text);
  try {
    vorlix::read_graphml(again, refusing);
    FAIL() << "no error";
  } catch (const vorlix::bad_parallel_edge& error) {
    EXPECT_STREQ(error.what(), "Failed to add parallel edge: (a,b)\n");
  }
  EXPECT_EQ(refusing.edge_count(), 2u);
}

TEST(ReadIntoSimpleGraph, GraphmlErrorsPassThrough) {
  EXPECT_THROW(read_graphml_text("<graphml>\n<graph", true),
               vorlix::property_tree::xml_parser::xml_parser_error);
  EXPECT_THROW(read_graphml_text("<other/>", true), vorlix::property_tree::ptree_bad_path);
}

// The graph asks for hyperedges, so an endpoint without a node is an error here
// (a reader that is not asked skips hyperedges).
TEST(ReadIntoSimpleGraph, AHyperedgeEndpointWithoutNodeFails) {
  const std::string text =
      "<graphml><graph edgedefault='undirected'><node id='a'/>"
      "<hyperedge><endpoint node='a'/><endpoint port='p'/></hyperedge></graph></graphml>";
  try {
    read_graphml_text(text, false);
    FAIL() << "no error";
  } catch (const vorlix::property_tree::ptree_bad_path& error) {
    EXPECT_EQ(std::string(error.what()), "No such node (<xmlattr>/node)");
  }
  EXPECT_EQ(read_graphml_text("<graphml><graph edgedefault='undirected'><node id='a'><graph "
                              "edgedefault='undirected'><node id='b'/></graph></node></graph>"
                              "</graphml>",
                              true),
            "undirected 2 0");
}

TEST(ReadIntoSimpleGraph, DotDirectednessComesFromTheHeader) {
  const struct {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"graph", "graph { a -- b }", "undirected 2 1"},
      {"digraph after comments", "/* c */ // d\n# e\n strict DiGraph { a -> b }", "directed 2 1"},
      // A header the first look does not see through: the reader decides.
      {"after a backslash-newline", "\\\ndigraph { a -> b -> c }", "directed 3 2"},
      {"graph after a backslash-newline", "\\\ngraph { a }", "undirected 1 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_dot_text(c.text, true), c.expected) << c.name;
    EXPECT_EQ(read_dot_text(c.text, false), c.expected) << c.name;
  }
}

TEST(ReadIntoSimpleGraph, DotErrorsPassThroughAndLeaveTheGraphEmpty) {
  simple_graph graph(true);
  try {
    vorlix::read_graphviz("digraph {\n a -> b\n c -> }", graph);
    FAIL() << "no error";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    EXPECT_EQ(error.line(), 3u);
    EXPECT_EQ(error.column(), 7u);
  }
  EXPECT_EQ(graph.vertex_count(), 0u);
}

}  // namespace
