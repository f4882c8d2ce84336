// The vorlix-graph program run in-process: its commands, outputs, exit codes,
// error lines and the progress line, on files written to a temporary folder
// and on standard input.
#include "program_fixture.hpp"

#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/graph/write.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace program_test;
namespace fs = std::filesystem;

// The vertices are declared b first and the edge runs from b to a, so an output that sorts differs
// visibly from one that keeps the file's order.
const std::string two_roads =
    "<graphml>\n"
    "  <key id='k' for='edge' attr.name='km' attr.type='double'/>\n"
    "  <graph edgedefault='undirected'>\n"
    "    <node id='b'/><node id='a'/>\n"
    "    <edge id='e1' source='b' target='a'><data key='k'>4.5</data></edge>\n"
    "  </graph>\n"
    "</graphml>\n";

// Vertices are sorted by name, yet the undirected edge still lists its source b first. The
// property line carries the type declared by its key, in parentheses.
const std::string two_roads_dump =
    "undirected\n"
    "vertex \"a\"\n"
    "vertex \"b\"\n"
    "edge \"b\" -- \"a\" id \"e1\"\n"
    "  \"km\" (double) = \"4.5\"\n";

// Every kind of structure each format has: DOT value kinds (HTML, bare, quoted),
// ports at both ends (location parts and an angle), subgraphs named, anonymous
// and reopened, nested and named again; GraphML nested graphs two deep, an
// edge id and source port, a hyperedge with and without ports.
const std::string structure_dot =
    "digraph {\n"
    "  a [label=<<b>A</b>>, shape=box, tip=\"t\"];\n"
    "  a:p:n -> b@30 [w=2];\n"
    "  subgraph cluster_x { label=\"X\"; color=red; a; subgraph inner { c } }\n"
    "  { b }\n"
    "  subgraph cluster_x { b; subgraph inner }\n"
    "}\n";

// How the input maps to lines: a:p:n gives two location parts and b@30 an angle without a
// location. The unnamed { b } receives the name ___subgraph_1. The reopened cluster_x is one
// subgraph whose members accumulate in order of appearance, a, inner, b, while its attributes are
// sorted. Naming inner again adds no second member.
const std::string structure_dot_dump =
    "directed\n"
    "vertex \"a\"\n"
    "  \"label\" = html \"<<b>A</b>>\"\n"
    "  \"shape\" = bare \"box\"\n"
    "  \"tip\" = \"t\"\n"
    "vertex \"b\"\n"
    "vertex \"c\"\n"
    "edge \"a\" -> \"b\"\n"
    "  port source :\"p\":\"n\"\n"
    "  port target @\"30\"\n"
    "  \"w\" = bare \"2\"\n"
    "subgraph \"___subgraph_1\"\n"
    "  member vertex \"b\"\n"
    "subgraph \"cluster_x\"\n"
    "  \"color\" = bare \"red\"\n"
    "  \"label\" = \"X\"\n"
    "  member vertex \"a\"\n"
    "  member subgraph \"inner\"\n"
    "  member vertex \"b\"\n"
    "subgraph \"inner\"\n"
    "  member vertex \"c\"\n";

// JSON drops the distinction between HTML, bare and quoted values: each becomes a string, so w is
// "2" and not a number. When an edge has a port at either end both ends are written, the absent
// parts as an empty location list or an empty angle.
const std::string structure_dot_json =
    "{\n"
    "  \"directed\": true,\n"
    "  \"multigraph\": false,\n"
    "  \"graph\": {},\n"
    "  \"nodes\": [\n"
    "    {\"id\": \"a\", \"label\": \"<<b>A</b>>\", \"shape\": \"box\", \"tip\": \"t\"},\n"
    "    {\"id\": \"b\"},\n"
    "    {\"id\": \"c\"}\n"
    "  ],\n"
    "  \"links\": [\n"
    "    {\"source\": \"a\", \"target\": \"b\", \"ports\": {\"source\": {\"location\": [\"p\", \"n\"], \"angle\": \"\"}, \"target\": {\"location\": [], \"angle\": \"30\"}}, \"w\": \"2\"}\n"
    "  ],\n"
    "  \"subgraphs\": [\n"
    "    {\"name\": \"___subgraph_1\", \"graph\": {}, \"members\": [{\"node\": \"b\"}]},\n"
    "    {\"name\": \"cluster_x\", \"graph\": {\"color\": \"red\", \"label\": \"X\"}, \"members\": [{\"node\": \"a\"}, {\"subgraph\": \"inner\"}, {\"node\": \"b\"}]},\n"
    "    {\"name\": \"inner\", \"graph\": {}, \"members\": [{\"node\": \"c\"}]}\n"
    "  ]\n"
    "}\n";

// The value kinds survive here: the HTML label stays in angle brackets, box and 2 stay bare, "t"
// stays quoted. The subgraph inner is written in place, between members a and b of cluster_x, and
// not a second time at the top level. Attributes of a subgraph become one graph [...] statement.
const std::string structure_dot_written =
    "digraph {\n"
    "  a [label=<<b>A</b>>, shape=box, tip=\"t\"];\n"
    "  b;\n"
    "  c;\n"
    "  a:p:n -> b@30 [w=2];\n"
    "  subgraph ___subgraph_1 {\n"
    "    b;\n"
    "  }\n"
    "  subgraph cluster_x {\n"
    "    graph [color=red, label=\"X\"];\n"
    "    a;\n"
    "    subgraph inner {\n"
    "      c;\n"
    "    }\n"
    "    b;\n"
    "  }\n"
    "}\n";

// Group g holds a and h, and h holds b, so the nesting is two deep. The key is called d0 here and
// n0 in the rewritten text further down, which shows that key ids are not carried over.
const std::string grouped_graphml =
    "<graphml>\n"
    "  <key id=\"d0\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <graph edgedefault=\"directed\">\n"
    "    <node id=\"g\"><data key=\"d0\">Group</data>\n"
    "      <graph id=\"g:\" edgedefault=\"directed\">\n"
    "        <node id=\"a\"><port name=\"out\"/></node>\n"
    "        <node id=\"h\"><graph id=\"h:\" edgedefault=\"directed\"><node id=\"b\"/></graph></node>\n"
    "      </graph>\n"
    "    </node>\n"
    "    <node id=\"c\"/>\n"
    "    <edge id=\"e1\" source=\"a\" target=\"c\" sourceport=\"out\"/>\n"
    "    <hyperedge><endpoint node=\"a\" port=\"out\"/><endpoint node=\"b\"/><endpoint node=\"c\"/></hyperedge>\n"
    "  </graph>\n"
    "</graphml>\n";

// Nesting shows as a parent line naming the directly enclosing vertex: b has parent h, not g. The
// ids of the nested graphs, such as "g:", do not appear. Hyperedge ends keep their order in the
// document, and an end without a port has no port part.
const std::string grouped_graphml_dump =
    "directed\n"
    "vertex \"a\"\n"
    "  parent \"g\"\n"
    "vertex \"b\"\n"
    "  parent \"h\"\n"
    "vertex \"c\"\n"
    "vertex \"g\"\n"
    "  \"label\" (string) = \"Group\"\n"
    "vertex \"h\"\n"
    "  parent \"g\"\n"
    "edge \"a\" -> \"c\" id \"e1\"\n"
    "  port source :\"out\"\n"
    "hyperedge\n"
    "  end \"a\" port \"out\"\n"
    "  end \"b\"\n"
    "  end \"c\"\n";

// A GraphML port name becomes a location list of one part with an empty angle. In a hyperedge
// every end has a port member, the empty string where none was given, whereas a vertex outside any
// group has no parent member at all.
const std::string grouped_graphml_json =
    "{\n"
    "  \"directed\": true,\n"
    "  \"multigraph\": false,\n"
    "  \"graph\": {},\n"
    "  \"nodes\": [\n"
    "    {\"id\": \"a\", \"parent\": \"g\"},\n"
    "    {\"id\": \"b\", \"parent\": \"h\"},\n"
    "    {\"id\": \"c\"},\n"
    "    {\"id\": \"g\", \"label\": \"Group\"},\n"
    "    {\"id\": \"h\", \"parent\": \"g\"}\n"
    "  ],\n"
    "  \"links\": [\n"
    "    {\"source\": \"a\", \"target\": \"c\", \"id\": \"e1\", \"ports\": {\"source\": {\"location\": [\"out\"], \"angle\": \"\"}, \"target\": {\"location\": [], \"angle\": \"\"}}}\n"
    "  ],\n"
    "  \"hyperedges\": [\n"
    "    [{\"node\": \"a\", \"port\": \"out\"}, {\"node\": \"b\", \"port\": \"\"}, {\"node\": \"c\", \"port\": \"\"}]\n"
    "  ]\n"
    "}\n";

// Apart from the XML declaration, the namespace and the new key id, this is the input's structure
// again: nested graphs sit inside their node and the port is declared on a. Data comes before the
// nested graph within g.
const std::string grouped_graphml_written =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
    "  <key id=\"n0\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <graph edgedefault=\"directed\">\n"
    "    <node id=\"g\">\n"
    "      <data key=\"n0\">Group</data>\n"
    "      <graph id=\"g:\" edgedefault=\"directed\">\n"
    "        <node id=\"a\">\n"
    "          <port name=\"out\"/>\n"
    "        </node>\n"
    "        <node id=\"h\">\n"
    "          <graph id=\"h:\" edgedefault=\"directed\">\n"
    "            <node id=\"b\"/>\n"
    "          </graph>\n"
    "        </node>\n"
    "      </graph>\n"
    "    </node>\n"
    "    <node id=\"c\"/>\n"
    "    <edge id=\"e1\" source=\"a\" target=\"c\" sourceport=\"out\"/>\n"
    "    <hyperedge>\n"
    "      <endpoint node=\"a\" port=\"out\"/>\n"
    "      <endpoint node=\"b\"/>\n"
    "      <endpoint node=\"c\"/>\n"
    "    </hyperedge>\n"
    "  </graph>\n"
    "</graphml>\n";

// Vertices are declared level by level: g and c of the outer graph, then a and h, then b. Each
// group is both a plain vertex and a cluster named after it. The edge's id and the hyperedge do
// not appear in this form.
const std::string grouped_dot_written =
    "digraph {\n"
    "  g [label=\"Group\"];\n"
    "  c;\n"
    "  a;\n"
    "  h;\n"
    "  b;\n"
    "  a:out -> c;\n"
    "  subgraph cluster_g {\n"
    "    a;\n"
    "    h;\n"
    "    subgraph cluster_h {\n"
    "      b;\n"
    "    }\n"
    "  }\n"
    "}\n";


TEST_F(Program, HelpForTheProgramAndEachCommand) {
  const struct {
    std::vector<std::string> arguments;
    const char* first_line;
  } cases[] = {
      {{"--help"}, "Usage: vorlix-graph COMMAND [OPTIONS] FILE...\n"},
      {{"-h"}, "Usage: vorlix-graph COMMAND [OPTIONS] FILE...\n"},
      {{"help", "dump"}, "Usage: vorlix-graph dump [--json] FILE\n"},
      {{"info", "--help"}, "Usage: vorlix-graph info [--json] [--stats] FILE...\n"},
      {{"dump", "x.dot", "--help"}, "Usage: vorlix-graph dump [--json] FILE\n"},
      {{"convert", "-h"}, "Usage: vorlix-graph convert -o OUT [--to FORMAT] FILE\n"},
      {{"check", "--help"}, "Usage: vorlix-graph check FILE...\n"},
  };
  for (const auto& c : cases) {
    const outcome result = run(c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments[0];
    // The newline is part of the expected line, so trailing text would be caught. If the output
    // had no newline, npos + 1 wraps to 0, the substring is empty and the comparison fails.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.first_line) << c.arguments[0];
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(run({"--version"}).out, "vorlix-graph 0.1.0\n");
}

// Status 2 is kept for a wrong command line; a file that cannot be read or written gives 1 in the
// tests below.
TEST_F(Program, UsageErrorsExitWithTwo) {
  const struct {
    // The files named in these rows are not created: the errors must be found from the arguments
    // alone.
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{}, "no command given"},
      {{"show", "x"}, "unknown command 'show'"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"info"}, "info needs a file"},
      {{"dump", "--stats", "x.dot"}, "unknown option '--stats' for dump"},
      {{"check", "--to", "dot", "x.dot"}, "unknown option '--to' for check"},
      {{"check", "-", "x.dot", "-"}, "standard input ('-') is named more than once"},
      {{"check", "--graph", "first", "x.dot"},
       "--graph takes a number (0 for the first graph), not 'first'"},
      {{"check", "--graph"}, "option '--graph' needs a number"},
      {{"check", "--from=xml", "x.dot"}, "--from takes graphml or dot, not 'xml'"},
      {{"convert", "--to", "svg", "-o", "-", "x.dot"},
       "--to takes graphml, dot, json, gexf or csv, not 'svg'"},
      {{"convert", "-o", "-", "x.dot"},
       "cannot tell the format of '-': use .graphml, .xml, .gv, .dot, .json or .gexf, or --to "
       "graphml|dot|json|gexf|csv"},
      {{"convert", "--to", "csv", "-o", "-", "x.dot"},
       "--to csv writes two files: -o takes a directory, not '-'"},
      {{"dump", "a.dot", "b.dot"}, "dump takes one file"},
      {{"convert", "a.dot"}, "convert needs -o OUT"},
      {{"convert", "a.dot", "-o"}, "option '-o' needs a file"},
      {{"convert", "-o", "out.txt", "a.dot"},
       "cannot tell the format of 'out.txt': use .graphml, .xml, .gv, .dot, .json or .gexf, or "
       "--to graphml|dot|json|gexf|csv"},
      {{"convert", "-o", "tables.csv", "a.dot"},
       "cannot tell the format of 'tables.csv': use .graphml, .xml, .gv, .dot, .json or .gexf, "
       "or --to graphml|dot|json|gexf|csv"},
  };
  for (const auto& c : cases) {
    const outcome result = run(c.arguments);
    // Labelled by the message and not by the first argument, because the first row has no
    // arguments to index.
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.err, std::string("vorlix-graph: ") + c.message +
                              "\nTry 'vorlix-graph --help'.\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Program, DumpIsCanonical) {
  EXPECT_EQ(run({"dump", file("roads.graphml", two_roads)}).out, two_roads_dump);
  // Standard input, recognised by its content; "--" ends the options.
  const outcome from_input = run({"dump", "--", "-"}, two_roads);
  // After "--" a lone "-" still means standard input, not a file of that name.
  EXPECT_EQ(from_input.status, 0);
  EXPECT_EQ(from_input.out, two_roads_dump);
  // The same detection must recognise DOT. Its values have no declared type, so km shows how it
  // was written, bare, where the GraphML dump shows (double).
  EXPECT_EQ(run({"dump", "-"}, "graph { b -- a [km=4.5] }").out,
            "undirected\nvertex \"a\"\nvertex \"b\"\nedge \"b\" -- \"a\"\n  \"km\" = bare \"4.5\"\n");
}

TEST_F(Program, DumpJsonIsNodeLinkInCanonicalOrder) {
  // The key's type double makes km a JSON number, 4.5 without quotes. The nodes are sorted and the
  // link keeps its source b.
  EXPECT_EQ(run({"dump", "--json", file("roads.graphml", two_roads)}).out,
            "{\n"
            "  \"directed\": false,\n"
            "  \"multigraph\": false,\n"
            "  \"graph\": {},\n"
            "  \"nodes\": [\n"
            "    {\"id\": \"a\"},\n"
            "    {\"id\": \"b\"}\n"
            "  ],\n"
            "  \"links\": [\n"
            "    {\"source\": \"b\", \"target\": \"a\", \"id\": \"e1\", \"km\": 4.5}\n"
            "  ]\n"
            "}\n");
}

TEST_F(Program, InfoReportsEveryFigure) {
  // Opens with a comment, so recognising DOT on standard input has to get past it. It holds three
  // vertices, a, b and x, and one edge.
  const std::string dot = "// comment\ndigraph { a -> b [w=1] x [shape=box] }\n";
  const outcome result = run({"info", file("roads.graphml", two_roads), "-"}, dot);
  EXPECT_EQ(result.status, 0);
  std::string out = result.out;
  // The read time varies: replace its figures.
  for (std::size_t at; (at = out.find("  read time: ")) != std::string::npos;) {
    const std::size_t end = out.find('\n', at);
    // Checks that a unit follows the figure before the line is masked, since nothing after this
    // could notice it missing.
    EXPECT_NE(out.substr(at, end - at).find(" s"), std::string::npos);
    out.replace(at, end - at, "  READ");
  }
  // Two inputs give two blocks with an empty line between them, and "-" is titled <stdin>. The
  // lines for subgraphs and hyperedges are absent, not zero, when there are none. DOT properties
  // are listed without a type.
  EXPECT_EQ(out, path("roads.graphml") + "\n"
                 "  format: GraphML\n"
                 "  directed: no\n"
                 "  vertices: 2\n"
                 "  edges: 1\n"
                 "  graph properties: none\n"
                 "  vertex properties: none\n"
                 "  edge properties: \"km\" (double)\n"
                 "  bytes: " + std::to_string(two_roads.size()) + "\n"
                 "  READ\n"
                 "\n"
                 "<stdin>\n"
                 "  format: DOT\n"
                 "  directed: yes\n"
                 "  vertices: 3\n"
                 "  edges: 1\n"
                 "  graph properties: none\n"
                 "  vertex properties: \"shape\"\n"
                 "  edge properties: \"w\"\n"
                 "  bytes: " + std::to_string(dot.size()) + "\n"
                 "  READ\n");
}

TEST_F(Program, InfoCountsStructureWhereThereIsSome) {
  // Cuts out the part from the edge count to just before the byte count, so neither the path nor
  // the read time takes part in the comparison.
  const auto figures = [&](const std::string& name, const std::string& text) {
    const std::string out = run({"info", file(name, text)}).out;
    const std::size_t from = out.find("  edges: ");
    return out.substr(from, out.find("  bytes: ") - from);
  };
  // The three subgraphs are cluster_x, inner and the unnamed one; reopening cluster_x does not
  // count it twice.
  EXPECT_EQ(figures("structure.gv", structure_dot),
            "  edges: 1\n"
            "  subgraphs: 3\n"
            "  graph properties: none\n"
            "  vertex properties: \"label\", \"shape\", \"tip\"\n"
            "  edge properties: \"w\"\n"
            "  subgraph properties: \"color\", \"label\"\n");
  // The nested vertices are a, h and b. The vertex g has a nested graph but lies in the outer one
  // itself, so it is not counted.
  EXPECT_EQ(figures("grouped.graphml", grouped_graphml),
            "  edges: 1\n"
            "  vertices in nested graphs: 3\n"
            "  hyperedges: 1\n"
            "  graph properties: none\n"
            "  vertex properties: \"label\" (string)\n"
            "  edge properties: none\n");
}

TEST_F(Program, ReadErrorsNameFileClassMessageAndPlace) {
  // In the third line, "  c -> ;", the semicolon stands at column 8, which gives the expected 3:8.
  // The place is that of the token that could not be accepted.
  const std::string bad_dot = file("bad.gv", "digraph {\n  a -> b;\n  c -> ;\n}\n");
  // An XML syntax error carries a line and no column, so a single number follows the path here.
  const std::string bad_xml = file("bad.graphml", "<graphml>\n<graph>\n</graph x>\n");
  // Well-formed XML that lacks a required attribute: the error has no place at all, just the path
  // and the message.
  const std::string no_edgedefault =
      file("plain.xml", "<graphml><graph><edge source='a' target='b'/></graph></graphml>");
  // How exact the place is depends on the kind of error: line and column, line, or none. The file
  // graph.json is not created, so its message requires the extension to be judged before an open
  // is tried; otherwise it would read like the missing.dot row.
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {bad_dot, bad_dot + ":3:8: bad_graphviz_syntax: Wanted \"subgraph\", \"{\", or identifier "
                          "to start node or subgraph (token is \"<semicolon> ';'\")"},
      {bad_xml, bad_xml + ":3: xml_parser_error: expected >"},
      {no_edgedefault,
       no_edgedefault + ": ptree_bad_path: No such node (<xmlattr>/edgedefault)"},
      {path("missing.dot"), path("missing.dot") + ": cannot open: No such file or directory"},
      {path("graph.json"), path("graph.json") + ": JSON is written, not read"},
      {folder.string(), folder.string() + ": is a directory"},
  };
  for (const auto& c : cases) {
    const outcome result = run({"dump", c.file});
    EXPECT_EQ(result.status, 1) << c.file;
    EXPECT_EQ(result.err, "vorlix-graph: " + c.error + "\n");
    // A failed dump must print nothing on standard output, so a pipe behind it gets no partial
    // result.
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Program, CheckPrintsOneLinePerFileAndFailsWhenAnyFails) {
  const std::string good = file("good.dot", "graph { a -- b }");
  // The opening tags take 9 and 30 characters and the first edge 29, 68 together, so the second
  // edge starts at column 69, the place expected below.
  const std::string mixed = file("mixed.graphml",
                                 "<graphml><graph edgedefault='directed'>"
                                 "<edge source='a' target='b'/>"
                                 "<edge source='b' target='c' directed='false'/>"
                                 "</graph></graphml>");
  const std::string lexical = file("lexical.dot", "graph {\n\n   a -- b ! c\n}");
  // The failing files come after a good one, and the second failure must be reported although the
  // first has already settled the exit status.
  const outcome result = run({"check", good, mixed, lexical});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            good + ": ok\n" +
            // The second read, undirected, fails on the directed first edge; the
            // place is the first edge unlike those before it.
            mixed + ":1:69: directed_graph_error: read_graphviz: Tried to read a directed graph "
                    "into an undirected graph. (a GraphML file mixing directed and undirected "
                    "edges: the edge from 'b' to 'c' at line 1, column 69 is undirected, the "
                    "edges before it directed)\n" +
            lexical + ":3:11: bad_graphviz_syntax: Invalid character (char is '!')\n");
  // For check the failures are its result, so they go to standard output and the error stream
  // stays empty.
  EXPECT_EQ(result.err, "");
  // A file may be named twice, unlike "-", which can be read just once.
  EXPECT_EQ(run({"check", good, good}).status, 0);
}

TEST_F(Program, CheckGivesPositionsInBytesOnMultiLineInputs) {
  const struct {
    const char* name;
    std::string text;
    const char* place_and_error;
  } cases[] = {
      {"lexical.dot", "graph {\n  a -- b\n  c\t@@ d\n}\n",
       ":3:6: bad_graphviz_syntax: Wanted identifier as port angle (token is \"<at> '@'\")"},
      {"multibyte.dot", "graph {\n\n  \"\xC3\xA9t\xC3\xA9\" -- ! }\n",
       ":3:14: bad_graphviz_syntax: Invalid character (char is '!')"},
      {"crlf.dot", "digraph {\r\n  a -> b\r\n  b -> }\r\n",
       ":3:8: bad_graphviz_syntax: Wanted \"subgraph\", \"{\", or identifier to start node or "
       "subgraph (token is \"<right_brace> '}'\")"},
      {"unclosed.graphml", "<graphml>\n  <graph edgedefault='directed'>\n    <node id='a'\n",
       ":4: xml_parser_error: expected >"},
  };
  for (const auto& c : cases) {
    const std::string input = file(c.name, c.text);
    const outcome result = run({"check", input});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.out, input + c.place_and_error + "\n") << c.name;
  }
}

TEST_F(Program, ConvertWritesTheFormatOfTheExtension) {
  const std::string input = file("roads.graphml", two_roads);
  // The name out.GV shows that the extension is matched without regard to case, and .xml selects
  // GraphML. GEXF begins with the same declaration as GraphML, so that row has to reach into the
  // second line to tell them apart.
  const struct {
    const char* name;
    const char* starts_with;
  } outputs[] = {{"out.dot", "graph {\n"}, {"out.GV", "graph {\n"},
                 {"out.xml", "<?xml"},    {"out.graphml", "<?xml"},
                 {"out.json", "{\n  \"directed\": false"},
                 {"out.gexf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gexf "}};
  for (const auto& output : outputs) {
    const outcome result = run({"convert", input, "-o", path(output.name)});
    EXPECT_EQ(result.status, 0) << output.name << result.err;
    std::ifstream in(path(output.name), std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    // Searching backwards from position 0 succeeds just when the file begins with the text; an
    // absent or empty file fails here.
    EXPECT_EQ(written.str().rfind(output.starts_with, 0), 0u) << output.name;
  }
  // Reading the GraphML back gives the original dump, with the edge id and the type of km intact.
  // DOT, checked next, loses both, and 4.5 returns as a quoted value because the writer put it in
  // quotes.
  EXPECT_EQ(run({"dump", path("out.graphml")}).out, two_roads_dump);
  EXPECT_EQ(run({"dump", path("out.dot")}).out,
            "undirected\nvertex \"a\"\nvertex \"b\"\nedge \"b\" -- \"a\"\n  \"km\" = \"4.5\"\n");
}

TEST_F(Program, ConvertWritesGexfAndTables) {
  const std::string input = file("roads.graphml", two_roads);
  // The expected texts come from the library's writers on a graph read from the same string, so
  // this test holds the program to the library and not to a stored copy of the format.
  vorlix::simple_graph graph(false);
  std::istringstream in(two_roads);
  vorlix::read_graphml(in, graph);
  std::ostringstream gexf;
  std::ostringstream nodes;
  std::ostringstream edges;
  vorlix::write_gexf(gexf, graph);
  vorlix::write_csv(nodes, edges, graph);
  EXPECT_EQ(run({"convert", "--to", "gexf", "-o", "-", input}).out, gexf.str());
  // The directory is made, then its two tables replaced.
  for (int time = 0; time < 2; ++time) {
    // The first pass has to create the directory and the second finds it there, which must not be
    // an error, with the tables coming out the same.
    const outcome result = run({"convert", "--to=csv", "-o", path("tables"), input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(contents(path("tables/nodes.csv")), nodes.str());
    EXPECT_EQ(contents(path("tables/edges.csv")), edges.str());
  }
  // The comparisons above would still pass if library and program changed together; this literal
  // pins the edge table itself, its column order and its CRLF line ends.
  EXPECT_EQ(edges.str(), "source,target,id,km\r\nb,a,e1,4.5\r\n");
  // An ordinary file stands where the directory is wanted. The command line is valid, so the
  // failure is a status 1 and not a usage error.
  file("plain", "");
  const outcome not_a_directory = run({"convert", "--to", "csv", "-o", path("plain"), input});
  EXPECT_EQ(not_a_directory.status, 1);
  EXPECT_EQ(not_a_directory.err,
            "vorlix-graph: " + path("plain") + ": cannot make the directory: File exists\n");
}

TEST_F(Program, ConvertLeavesNoOutputWhenTheReadFails) {
  // The unclosed brace makes the read fail after the output name is already known. No out.dot may
  // remain, not even an empty one that could pass for a result.
  const outcome result = run({"convert", "--output=" + path("out.dot"), "-"}, "graph {");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(fs::exists(path("out.dot")));
  // Missing parent folders are not created for a single output file, in contrast to the directory
  // of --to csv. The input is readable, so the error is about the output.
  const outcome unwritable =
      run({"convert", "-o", path("no/such/folder/out.dot"), file("g.dot", "graph {}")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "vorlix-graph: " + path("no/such/folder/out.dot") +
                                ": cannot write: No such file or directory\n");
}

TEST_F(Program, ProgressLineOnlyOnATerminalAndOnlyForLargeInputs) {
  const std::string input = file("roads.graphml", two_roads);
  // The last two arguments of run say whether the error stream counts as a terminal and from what
  // input size progress is shown. Each of these two lines misses one condition, and both must
  // print nothing.
  EXPECT_EQ(run({"info", input}, "", true).err, "");               // below the threshold
  EXPECT_EQ(run({"info", input}, "", false, 0).err, "");           // not a terminal
  const outcome shown = run({"info", input}, "", true, 0);
  // The sample is a few hundred bytes, far below a tenth of a megabyte, so the first three
  // characters of the figure are "0.0".
  const std::string size = std::to_string(two_roads.size() / 1e6).substr(0, 3);
  // Every update starts with a carriage return and ends by erasing to the end of the line, so a
  // shorter text leaves nothing of a longer one; the last piece clears the line for what follows.
  // Percentages are cut, not rounded: one of six is 16.
  EXPECT_EQ(shown.err, "\rvorlix-graph: reading " + input + ": 100% (" + size + " of " + size +
                           " MB)\033[K"
                           "\rvorlix-graph: reading " + input + ": " + size +
                           " MB read, parsing\033[K"
                           // Three elements walked twice: the first of six, then all.
                           "\rvorlix-graph: building " + input + ": 16%\033[K"
                           "\rvorlix-graph: building " + input + ": 100%\033[K"
                           "\r\033[K");
  // The length of standard input is not known beforehand, so reading shows the amount so far
  // without a percentage. DOT also reports its parsing: 8 of 11 bytes is 72.7, shown as 72.
  const outcome from_input = run({"dump", "-"}, "graph { a }", true, 0);
  EXPECT_EQ(from_input.err, "\rvorlix-graph: reading <stdin>: 0.0 MB\033[K"
                            "\rvorlix-graph: reading <stdin>: 0.0 MB read, parsing\033[K"
                            // The first statement at byte 8 of 11, then the end.
                            "\rvorlix-graph: parsing <stdin>: 72%\033[K"
                            "\rvorlix-graph: parsing <stdin>: 100%\033[K"
                            "\rvorlix-graph: building <stdin>: 100%\033[K"
                            "\r\033[K");
}

// Each input goes through both output forms, so a kind of structure lost in the text or in the
// JSON shows up separately.
TEST_F(Program, DumpAndJsonShowEveryKindOfStructure) {
  const std::string dot = file("structure.gv", structure_dot);
  const std::string graphml = file("grouped.graphml", grouped_graphml);
  EXPECT_EQ(run({"dump", dot}).out, structure_dot_dump);
  EXPECT_EQ(run({"dump", "--json", dot}).out, structure_dot_json);
  EXPECT_EQ(run({"dump", graphml}).out, grouped_graphml_dump);
  EXPECT_EQ(run({"dump", "--json", graphml}).out, grouped_graphml_json);
}

TEST_F(Program, ConvertWritesTheStructureBack) {
  // Converts to a file and returns its exact bytes; the file stays in the temporary folder, where
  // the dumps below read it again.
  const auto written = [&](const std::string& input, const std::string& output) {
    const outcome result = run({"convert", input, "-o", path(output)});
    EXPECT_EQ(result.status, 0) << result.err;
    std::ifstream in(path(output), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string dot = file("structure.gv", structure_dot);
  const std::string graphml = file("grouped.graphml", grouped_graphml);
  EXPECT_EQ(written(dot, "out.dot"), structure_dot_written);
  // Comparing dumps after the round trip proves more than the text alone: what was written is read
  // back as the same graph, including value kinds, ports and the order of members.
  EXPECT_EQ(run({"dump", path("out.dot")}).out, structure_dot_dump);
  EXPECT_EQ(written(graphml, "out.graphml"), grouped_graphml_written);
  EXPECT_EQ(run({"dump", path("out.graphml")}).out, grouped_graphml_dump);
  // The two groups become two clusters, the inner one inside the outer one.
  EXPECT_EQ(written(graphml, "groups.dot"), grouped_dot_written);
  // Read back as DOT, the groups are subgraphs and no longer parents: cluster_h is a member of
  // cluster_g, and b has no parent line. The label has lost its type and become a quoted value,
  // and the edge id and the hyperedge are gone, so this dump differs from the GraphML one by
  // design of the format.
  EXPECT_EQ(run({"dump", path("groups.dot")}).out,
            "directed\n"
            "vertex \"a\"\n"
            "vertex \"b\"\n"
            "vertex \"c\"\n"
            "vertex \"g\"\n"
            "  \"label\" = \"Group\"\n"
            "vertex \"h\"\n"
            "edge \"a\" -> \"c\"\n"
            "  port source :\"out\"\n"
            "subgraph \"cluster_g\"\n"
            "  member vertex \"a\"\n"
            "  member vertex \"h\"\n"
            "  member subgraph \"cluster_h\"\n"
            "subgraph \"cluster_h\"\n"
            "  member vertex \"b\"\n");
}

}  // namespace
