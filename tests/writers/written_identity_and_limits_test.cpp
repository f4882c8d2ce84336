// What the writers keep of a graph's identity (DOT strict and name, GraphML
// graph id) and what they refuse to write because no reader would take it
// back: GraphML texts XML 1.0 cannot hold (unless replaced on request), DOT
// clusters nested deeper than the DOT reader's limit; and JSON floats that
// must read back as floats.
#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/graph/write.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vorlix::simple_graph;
using namespace std::string_literals;

// Reads a graph out of text held in memory; name stands in for a file name, so its extension
// accompanies the text into read_graph. The graph starts out directed, but the input decides: the
// cases headed `graph` are expected to come back written as `graph`.
simple_graph read_text(const std::string& text, const char* name) {
  simple_graph graph(true);
  std::istringstream in(text);
  vorlix::read_graph(in, name, graph);
  return graph;
}

std::string as_dot(const simple_graph& graph) {
  std::ostringstream out;
  vorlix::write_graphviz(out, graph);
  return out.str();
}

// With replace left at false a text XML cannot hold makes the write throw, so a test that wants
// U+FFFD instead has to ask for it.
std::string as_graphml(const simple_graph& graph, bool replace = false) {
  std::ostringstream out;
  vorlix::graphml_write_options options;
  options.replace_invalid_characters = replace;
  vorlix::write_graphml(out, graph, options);
  return out.str();
}

// Text without a newline is returned whole, since find then gives npos and substr takes
// everything.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Each case is read, written, read again and written again. The second text must equal the first,
// so the written form has to be stable and not just readable.
TEST(DotWriter, KeepsStrictAndTheGraphName) {
  // The header is the exact first line expected. Keywords come out in lower case, quotes go where
  // the name needs none (demo) and stay where it does (two words), and a graph without a name gets
  // no quotes or extra space before the brace.
  const struct {
    const char* input;
    const char* header;
  } cases[] = {
      {"strict digraph \"demo\" { a -> b; a -> b }", "strict digraph demo {"},
      {"graph \"two words\" { a }", "graph \"two words\" {"},
      {"STRICT Graph G1 { a -- b }", "strict graph G1 {"},
      {"digraph <<b>html</b>> { a }", "digraph <<b>html</b>> {"},
      {"digraph 42 { a }", "digraph 42 {"},
      {"digraph { a }", "digraph {"},
  };
  for (const auto& c : cases) {
    const simple_graph graph = read_text(c.input, "in.dot");
    const std::string written = as_dot(graph);
    EXPECT_EQ(first_line(written), c.header) << c.input;
    const simple_graph again = read_text(written, "out.dot");
    EXPECT_EQ(again.is_strict(), graph.is_strict()) << c.input;
    EXPECT_EQ(again.graph_name(), graph.graph_name()) << c.input;
    // A quoted name that needs no quotes is written bare; HTML stays HTML.
    EXPECT_EQ(again.graph_name_kind() == vorlix::value_kind::html,
              graph.graph_name_kind() == vorlix::value_kind::html)
        << c.input;
    // Comparing the whole text also catches a loss below the header, such as a missing vertex or
    // edge.
    EXPECT_EQ(as_dot(again), written) << c.input;
  }
  // The two a -> b statements are duplicates, which a strict graph merges, hence one edge below.
  const simple_graph strict = read_text("strict digraph \"demo\" { a -> b; a -> b }", "in.dot");
  EXPECT_TRUE(strict.is_strict());
  EXPECT_EQ(strict.graph_name(), "demo");
  EXPECT_EQ(strict.edge_count(), 1u);
}

// The id travels through both directions of escaping: G&amp;1 in the input is G&1 in the graph and
// G&amp;1 again in the output. The input holds a second graph, whose id must not take the place of
// the first one's.
TEST(GraphmlWriter, KeepsTheGraphId) {
  const simple_graph graph = read_text(
      "<graphml><graph id=\"G&amp;1\" edgedefault=\"directed\"><node id=\"a\"/></graph>"
      "<graph id=\"second\" edgedefault=\"directed\"/></graphml>",
      "in.graphml");
  EXPECT_EQ(graph.graph_name(), "G&1");
  const std::string written = as_graphml(graph);
  // The indentation and the line end are part of the searched text, so an added attribute or a
  // changed layout fails here as well.
  EXPECT_NE(written.find("  <graph id=\"G&amp;1\" edgedefault=\"directed\">\n"), std::string::npos) << written;
  EXPECT_EQ(read_text(written, "out.graphml").graph_name(), "G&1");
  // The graph chosen by its index gives its own id.
  simple_graph chosen(true);
  std::istringstream in("<graphml><graph id=\"one\" edgedefault=\"directed\"/>"
                        "<graph id=\"two\" edgedefault=\"directed\"/></graphml>");
  vorlix::graph_read_options options;
  // The index counts from 0, so 1 selects the graph with id two.
  options.graph_index = 1;
  vorlix::read_graph(in, "x.graphml", chosen, options);
  EXPECT_EQ(chosen.graph_name(), "two");
  // A name from DOT becomes the GraphML id, and a read clears it.
  EXPECT_NE(as_graphml(read_text("graph demo { a }", "in.dot")).find("<graph id=\"demo\" edgedefault=\"undirected\">"),
            std::string::npos);
  // clear() has to empty the name too, or a graph object filled again would carry two into its
  // next contents.
  chosen.clear();
  EXPECT_EQ(chosen.graph_name(), "");
}

// One text the GraphML writer must refuse: build fills an empty directed graph with it, message is
// compared in full with the exception's text, and name only labels a failure.
struct refusal_case {
  const char* name;
  std::function<void(simple_graph&)> build;
  std::string message;
};

// Every case must throw std::invalid_argument and leave the stream empty, so the writer has to
// find the bad text before it sends its first byte. The messages say which element and property
// hold it, which is why they are compared whole.
TEST(GraphmlWriter, RefusesTextsXmlCannotHold) {
  const std::vector<refusal_case> cases = {
      {"control byte in a vertex value",
       [](simple_graph& g) { g.set_vertex_property(g.add_vertex("a"), "label", "x\x01y"); },
       "cannot write GraphML: the value of property 'label' of node 'a' holds U+0001, which XML 1.0 "
       "cannot hold"},
      {"NUL in an edge value",
       [](simple_graph& g) {
         g.add_vertex("a");
         g.add_vertex("b");
         // The s suffix keeps the NUL: as a plain literal the value would end before it and be the
         // harmless text zero.
         g.set_edge_property(g.add_edge(0, 1), "w", "zero\0"s);
       },
       "cannot write GraphML: the value of property 'w' of the edge from 'a' to 'b' holds U+0000, "
       "which XML 1.0 cannot hold"},
      {"Latin-1 byte in a graph value",
       [](simple_graph& g) { g.set_graph_property("title", "caf\xE9"); },
       "cannot write GraphML: the value of property 'title' of the graph holds the byte 0xE9, which "
       "is not UTF-8"},
      {"escape byte in a vertex id",
       [](simple_graph& g) { g.add_vertex("\x1B[31m"); },
       "cannot write GraphML: the id of node '\x1B[31m' holds U+001B, which XML 1.0 cannot hold"},
      {"U+FFFF in a property name",
       [](simple_graph& g) { g.set_vertex_property(g.add_vertex("a"), "n\xEF\xBF\xBF", "v"); },
       "cannot write GraphML: the attr.name of key 'n0' holds U+FFFF, which XML 1.0 cannot hold"},
      {"vertical tab in an edge id",
       [](simple_graph& g) {
         g.add_vertex("a");
         // Both ends are vertex 0, a self-loop, so the message names 'a' twice.
         g.set_edge_id(g.add_edge(0, 0), "e\v");
       },
       "cannot write GraphML: the id of the edge from 'a' to 'a' holds U+000B, which XML 1.0 cannot "
       "hold"},
  };
  for (const refusal_case& c : cases) {
    // A new graph for each case keeps the text of one case from causing the error of the next.
    simple_graph graph(true);
    c.build(graph);
    std::ostringstream out;
    try {
      vorlix::write_graphml(out, graph);
      // ADD_FAILURE does not end the test, so the remaining cases still run after one that was
      // written.
      ADD_FAILURE() << c.name << ": written";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
    EXPECT_EQ(out.str(), "") << c.name << ": nothing is written";
  }
}

TEST(GraphmlWriter, ReplacesTextsXmlCannotHoldOnRequest) {
  simple_graph graph(true);
  const std::size_t a = graph.add_vertex("a\x01");
  // Three pieces are replaced here: the NUL, the lone byte E9, and U+FFFE, whose three bytes are
  // one character and so give one U+FFFD. The tab and the well-formed C3 A9 stay. The s suffix is
  // needed because the value begins with a NUL.
  graph.set_vertex_property(a, "label", "\x00x\xE9\xEF\xBF\xBE\tok\xC3\xA9"s);
  const std::string written = as_graphml(graph, true);
  EXPECT_NE(written.find("<node id=\"a\xEF\xBF\xBD\">"), std::string::npos) << written;
  const simple_graph read = read_text(written, "out.graphml");
  ASSERT_EQ(read.vertex_count(), 1u);
  EXPECT_EQ(read.vertex_name(0), "a\xEF\xBF\xBD");
  // The tab is one XML holds: the text keeps it, so it goes in CDATA.
  EXPECT_EQ(read.vertex_properties(0).find("label"),
            "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\tok\xC3\xA9");
}

// A chain of vertices each the parent of the next, `depth` groups deep.
simple_graph nested(std::size_t depth) {
  simple_graph graph(true);
  // The bound is inclusive because the innermost vertex is no group: depth 2 gives v0, v1 and v2,
  // where v0 and v1 hold something and v2 is a leaf.
  for (std::size_t level = 0; level <= depth; ++level) {
    graph.add_vertex("v" + std::to_string(level));
    // The level doubles as the vertex index, which holds because the vertices are added in order
    // to an empty graph.
    if (level > 0) graph.set_vertex_parent(level, level - 1);
  }
  return graph;
}

// Tests both sides of the limit: 255 levels must be written and read back, 256 must be refused
// before anything reaches the stream.
TEST(DotWriter, RefusesClustersNestedDeeperThanTheReaderTakes) {
  const std::string deepest = as_dot(nested(255));
  const simple_graph read = read_text(deepest, "deep.dot");
  // v0 to v254 each become a subgraph and v255 stays a plain node, which makes 255.
  EXPECT_EQ(read.subgraph_count(), 255u);
  std::ostringstream out;
  try {
    vorlix::write_graphviz(out, nested(256));
    ADD_FAILURE() << "written";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "cannot write DOT: the nested graphs are 256 levels deep, and a DOT reader takes at "
                 "most 255 nested subgraphs");
  }
  EXPECT_EQ(out.str(), "");
  // A cycle of parents is cut where the walk meets it, as the clusters are.
  simple_graph cycle(true);
  cycle.add_vertex("a");
  cycle.add_vertex("b");
  cycle.set_vertex_parent(0, 1);
  // Following parents now goes from 0 to 1 and back to 0 without end, so a depth count that did
  // not notice the repeat would hang or overflow.
  cycle.set_vertex_parent(1, 0);
  EXPECT_NO_THROW(as_dot(cycle));
}

// The declared type decides the form, not the look of the value: 788 is written 788.0 as a double
// and 788 as an int. 7.5 and 1e5 already read as floats and stay as they are, while NaN, for which
// JSON has no number, becomes a string.
TEST(JsonWriter, FloatsWithoutFractionStayFloats) {
  simple_graph graph(true);
  // Each row is the declared type, the value as set, and the JSON text expected for it.
  const char* const values[][3] = {
      {"double", "788", "788.0"}, {"float", "-3", "-3.0"},   {"double", "0", "0.0"},
      {"double", "7.5", "7.5"},   {"double", "1e5", "1e5"},  {"int", "788", "788"},
      {"long", "-2", "-2"},       {"double", "NaN", "\"NaN\""},
  };
  std::string expected = "{\"id\": \"a\"";
  const std::size_t a = graph.add_vertex("a");
  int column = 0;
  for (const auto& value : values) {
    // The names p0 to p7 keep the rows apart, and expected grows in the same order in which the
    // properties are set.
    const std::string name = "p" + std::to_string(column++);
    graph.set_vertex_property(a, name, value[1], value[0]);
    expected += ", \"" + name + "\": " + value[2];
  }
  std::ostringstream out;
  vorlix::write_json(out, graph);
  // The closing brace is added only for the search, so a member written after p7 would make it
  // fail.
  EXPECT_NE(out.str().find(expected + "}"), std::string::npos) << out.str();
}

}  // namespace
