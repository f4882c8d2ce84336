// The GEXF and CSV writers: exact output for a small graph that has every case
// (typed and untyped columns, a label and a weight, parallel edges and a
// self-loop, an edge id and none, markup, quotes, commas, line breaks, empty
// and missing values, control bytes and bytes that are not UTF-8); the
// streaming writers driven by the GraphML reader against the simple_graph
// writers over the same documents (the corpus too); and the misuses the
// streaming interface refuses.
#include "writers/streaming_writer.hpp"

#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/graph/write.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using vorlix::declared_property;
using vorlix::property_domain;
using vorlix::simple_graph;

// Builds the graph behind both exact-output tests. The order of the calls matters: columns appear
// in the expected texts in the order their names are first set (population, label, ok for
// vertices; weight, note, id for edges), so moving a call changes attribute numbers and CSV
// headers.
simple_graph every_case() {
  simple_graph graph(true);
  const std::size_t a = graph.add_vertex("a");
  const std::size_t b = graph.add_vertex("b, \"x\"");
  graph.add_vertex("c");
  // A graph property has no place in the expected GEXF or CSV below; setting one checks that it
  // leaks into neither.
  graph.set_graph_property("title", "not written");
  graph.set_vertex_property(a, "population", "5", "int");
  graph.set_vertex_property(a, "label", "Ann");
  graph.set_vertex_property(b, "ok", "TRUE", "boolean");
  // The blanks test normalising: a typed value is written in its plain form, so " 7 " comes out as
  // 7, "TRUE" as true, "inf" as INF and " 2 " as 2.
  graph.set_vertex_property(b, "population", " 7 ", "int");
  const std::size_t first = graph.add_edge(a, b);
  graph.set_edge_id(first, "e1");
  graph.set_edge_property(first, "weight", "1.5", "double");
  graph.set_edge_property(first, "note", "line1\nline2");
  const std::size_t loop = graph.add_edge(a, a);
  // A value set to the empty text is not a missing one. GEXF writes an attvalue with value="" for
  // it and CSV a quoted empty field, while the unset note of the third edge gives no attvalue and
  // a bare empty field.
  graph.set_edge_property(loop, "note", "");
  graph.set_edge_property(loop, "weight", "inf", "double");
  const std::size_t parallel = graph.add_edge(a, b);
  graph.set_edge_property(parallel, "weight", " 2 ", "double");
  // A property named "id" collides with the edge's own id, so both formats rename its column to
  // "_id". In GEXF the markup is escaped, the tab becomes &#9;, byte 01 becomes U+FFFD and the
  // lone byte E9 becomes the UTF-8 pair C3 A9; CSV passes the bytes through unchanged.
  graph.set_edge_property(parallel, "id", "x<&>\t\x01\xE9");
  return graph;
}

// The label and the double weight become XML attributes of node and edge, so they take no number:
// population is 0 and ok is 1, and edges count from 0 again with note and _id. A vertex without a
// label shows its name, and an edge without an id gets its index, here 1 and 2.
const char* const every_case_gexf =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://gexf.net/1.3 http://gexf.net/1.3/gexf.xsd\" version=\"1.3\">\n"
    "  <meta>\n"
    "    <creator>vorlix-graph</creator>\n"
    "  </meta>\n"
    "  <graph defaultedgetype=\"directed\" mode=\"static\">\n"
    "    <attributes class=\"node\" mode=\"static\">\n"
    "      <attribute id=\"0\" title=\"population\" type=\"integer\"/>\n"
    "      <attribute id=\"1\" title=\"ok\" type=\"boolean\"/>\n"
    "    </attributes>\n"
    "    <attributes class=\"edge\" mode=\"static\">\n"
    "      <attribute id=\"0\" title=\"note\" type=\"string\"/>\n"
    "      <attribute id=\"1\" title=\"_id\" type=\"string\"/>\n"
    "    </attributes>\n"
    "    <nodes>\n"
    "      <node id=\"a\" label=\"Ann\">\n"
    "        <attvalues>\n"
    "          <attvalue for=\"0\" value=\"5\"/>\n"
    "        </attvalues>\n"
    "      </node>\n"
    "      <node id=\"b, &quot;x&quot;\" label=\"b, &quot;x&quot;\">\n"
    "        <attvalues>\n"
    "          <attvalue for=\"0\" value=\"7\"/>\n"
    "          <attvalue for=\"1\" value=\"true\"/>\n"
    "        </attvalues>\n"
    "      </node>\n"
    "      <node id=\"c\" label=\"c\"/>\n"
    "    </nodes>\n"
    "    <edges>\n"
    "      <edge id=\"e1\" source=\"a\" target=\"b, &quot;x&quot;\" weight=\"1.5\">\n"
    "        <attvalues>\n"
    "          <attvalue for=\"0\" value=\"line1&#10;line2\"/>\n"
    "        </attvalues>\n"
    "      </edge>\n"
    "      <edge id=\"1\" source=\"a\" target=\"a\" weight=\"INF\">\n"
    "        <attvalues>\n"
    "          <attvalue for=\"0\" value=\"\"/>\n"
    "        </attvalues>\n"
    "      </edge>\n"
    "      <edge id=\"2\" source=\"a\" target=\"b, &quot;x&quot;\" weight=\"2\">\n"
    "        <attvalues>\n"
    "          <attvalue for=\"1\" value=\"x&lt;&amp;&gt;&#9;\xEF\xBF\xBD\xC3\xA9\"/>\n"
    "        </attvalues>\n"
    "      </edge>\n"
    "    </edges>\n"
    "  </graph>\n"
    "</gexf>\n";

// Unlike GEXF, CSV keeps label as an ordinary column in its own position, and a vertex without one
// gets an empty field, not its name. Rows end in CRLF, the last one too.
const char* const every_case_nodes =
    "id,population,label,ok\r\n"
    "a,5,Ann,\r\n"
    "\"b, \"\"x\"\"\",7,,true\r\n"
    "c,,,\r\n";

// The id column is there because one edge has an id; the others leave it empty instead of taking
// their index as in GEXF. The line feed inside the quoted note stays a bare LF although the rows
// end in CRLF.
const char* const every_case_edges =
    "source,target,id,weight,note,_id\r\n"
    "a,\"b, \"\"x\"\"\",e1,1.5,\"line1\nline2\",\r\n"
    "a,a,,INF,\"\",\r\n"
    "a,\"b, \"\"x\"\"\",,2,,x<&>\t\x01\xE9\r\n";

std::string gexf_of(const simple_graph& graph) {
  std::ostringstream out;
  vorlix::write_gexf(out, graph);
  return out.str();
}

// Returns the vertex table first and the edge table second; the tests unpack or pick the pair in
// that order.
std::pair<std::string, std::string> csv_of(const simple_graph& graph) {
  std::ostringstream nodes;
  std::ostringstream edges;
  vorlix::write_csv(nodes, edges, graph);
  return {nodes.str(), edges.str()};
}

TEST(GexfWriter, WritesEveryCaseExactly) { EXPECT_EQ(gexf_of(every_case()), every_case_gexf); }

TEST(GexfWriter, TheDraftFormDiffersOnlyInTheRootElement) {
  const simple_graph graph = every_case();
  std::ostringstream draft;
  vorlix::gexf_stream_writer writer(draft, graph.directed(),
                                    vorlix::write_detail::declared_properties(graph),
                                    vorlix::gexf_version::v1_2draft);
  // The draft text is compared whole below, closing tags included, without a finish() call here:
  // stream_graph has to end the document itself, and a second finish() would throw.
  vorlix::write_detail::stream_graph(graph, writer);
  std::string expected = every_case_gexf;
  const std::string root_1_3 =
      "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://gexf.net/1.3 http://gexf.net/1.3/gexf.xsd\" version=\"1.3\">";
  const std::string root_draft =
      "<gexf xmlns=\"http://www.gexf.net/1.2draft\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.gexf.net/1.2draft http://www.gexf.net/1.2draft/gexf.xsd\" "
      "version=\"1.2\">";
  // If root_1_3 no longer occurs word for word in every_case_gexf, find returns npos and replace
  // throws std::out_of_range, so the two copies of the root element must change together.
  expected.replace(expected.find(root_1_3), root_1_3.size(), root_draft);
  EXPECT_EQ(draft.str(), expected);
}

TEST(GexfWriter, ATypedColumnWithAValueNotOfItsTypeIsWrittenAsString) {
  simple_graph graph(false);
  graph.set_vertex_property(graph.add_vertex("a"), "size", "3", "int");
  // One value that is no int turns the whole column into a string column. That has to be settled
  // before the first node is written, because the attribute declarations stand ahead of the nodes.
  graph.set_vertex_property(graph.add_vertex("b"), "size", "big", "int");
  graph.set_vertex_property(graph.add_vertex("c"), "size", " ", "int");
  const std::string text = gexf_of(graph);
  EXPECT_NE(text.find("<attribute id=\"0\" title=\"size\" type=\"string\"/>"), std::string::npos);
  EXPECT_NE(text.find("<attvalue for=\"0\" value=\"big\"/>"), std::string::npos);
  EXPECT_NE(text.find("<attvalue for=\"0\" value=\" \"/>"), std::string::npos);  // text again
}

TEST(GexfWriter, NamesTheMembersItSetsApartFromTheAttributes) {
  simple_graph graph(false);
  const std::size_t a = graph.add_vertex("a");
  // The first column called label supplies the node's label even though its type is int; the
  // untyped second one must then be renamed to "_label" to stay distinct.
  graph.set_vertex_property(a, "label", "7", "int");
  graph.set_vertex_property(a, "label", "seven");  // a second column: same name, no type
  const std::size_t edge = graph.add_edge(a, a);
  graph.set_edge_property(edge, "weight", "3", "long");  // not a real: an attribute
  graph.set_edge_property(edge, "id", "i");
  const std::string text = gexf_of(graph);
  EXPECT_NE(text.find("<node id=\"a\" label=\"7\">"), std::string::npos) << text;
  EXPECT_NE(text.find("title=\"_label\" type=\"string\""), std::string::npos) << text;
  EXPECT_NE(text.find("title=\"weight\" type=\"long\""), std::string::npos) << text;
  // The edge was given no id, yet the property is still renamed, because a GEXF edge carries an id
  // in any case. CSV differs: without edge ids it has no id column, and the property keeps its
  // name.
  EXPECT_NE(text.find("title=\"_id\" type=\"string\""), std::string::npos) << text;
  // The leading blank makes this match an XML attribute called weight and not the title="weight"
  // of the declaration.
  EXPECT_EQ(text.find(" weight=\""), std::string::npos) << text;
}

TEST(CsvWriter, WritesEveryCaseExactly) {
  const auto [nodes, edges] = csv_of(every_case());
  EXPECT_EQ(nodes, every_case_nodes);
  EXPECT_EQ(edges, every_case_edges);
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  // A comma, a quote, a CR or an LF forces quoting, and inner quotes are doubled, so a single
  // quote becomes four characters. A present but empty value is quoted to tell it from a missing
  // one; blanks and semicolons need nothing.
  const struct {
    const char* value;
    const char* field;
  } cases[] = {
      {"plain", "plain"},          {"with space", "with space"},
      {"a,b", "\"a,b\""},          {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},          {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},        {"", "\"\""},
      {" ", " "},                  {"semi;colon", "semi;colon"},
  };
  for (const auto& c : cases) {
    simple_graph graph(false);
    graph.set_vertex_property(graph.add_vertex("v"), "p", c.value);
    EXPECT_EQ(csv_of(graph).first, std::string("id,p\r\nv,") + c.field + "\r\n") << c.value;
  }
}

// Header names the writer needs for itself are taken first: id for vertices, source and target for
// edges. A property that clashes gets a leading underscore, and an empty name becomes "_" so that
// the column has a header.
TEST(CsvWriter, NoIdColumnWithoutEdgeIdsAndUniqueHeaderNames) {
  simple_graph graph(false);
  const std::size_t a = graph.add_vertex("a");
  graph.set_vertex_property(a, "id", "1");
  graph.set_vertex_property(a, "", "unnamed");
  const std::size_t edge = graph.add_edge(a, a);
  graph.set_edge_property(edge, "source", "s");
  graph.set_edge_property(edge, "id", "x");
  const auto [nodes, edges] = csv_of(graph);
  EXPECT_EQ(nodes, "id,_id,_\r\na,1,unnamed\r\n");
  EXPECT_EQ(edges, "source,target,_source,id\r\na,a,s,x\r\n");
}

TEST(StreamingWriters, WriteAsTheyAreDrivenAndHoldOneElement) {
  std::ostringstream out;
  vorlix::gexf_stream_writer writer(out, false, {{property_domain::vertex, "n", "int"}});
  // The calls go through the interface the GraphML reader drives, so the test covers the same path
  // as a streamed document.
  vorlix::mutate_graph& graph = writer;
  const std::string header_end = "    <nodes>\n";
  // The constructor alone has already written everything up to the opening of the nodes, which is
  // why the columns must be passed to it and cannot be added later.
  EXPECT_EQ(out.str().substr(out.str().size() - header_end.size()), header_end);
  const vorlix::any a = graph.create_named_vertex("a");
  graph.assign_vertex_property("n", a, "1", "int");
  // Taken after a's property was set: the text beyond this size holds the complete element of a,
  // which shows that nothing of it was written while its properties could still arrive.
  const std::size_t before_b = out.str().size();
  const vorlix::any b = graph.create_named_vertex("b");
  // a is written once b comes.
  EXPECT_EQ(out.str().substr(before_b),
            "      <node id=\"a\" label=\"a\">\n        <attvalues>\n"
            "          <attvalue for=\"0\" value=\"1\"/>\n        </attvalues>\n      </node>\n");
  try {
    graph.assign_vertex_property("n", a, "2", "int");
    // FAIL() returns from the test and throws nothing, so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "streaming writer: a property of node 'a' after the next element began");
  }
  // b is still the held node, so these two calls fail for their column and not for coming late:
  // "m" was not declared, and "n" was declared int, not double. Neither leaves a trace, as b is
  // written below without attvalues.
  EXPECT_THROW(graph.assign_vertex_property("m", b, "2", "int"), std::logic_error);
  EXPECT_THROW(graph.assign_vertex_property("n", b, "2", "double"), std::logic_error);
  const vorlix::any edge = graph.create_edge(a, b).first;
  graph.assign_edge_id(edge, "ab");
  writer.finish();
  EXPECT_EQ(out.str().substr(out.str().find("      <node id=\"b\"")),
            "      <node id=\"b\" label=\"b\"/>\n    </nodes>\n    <edges>\n"
            "      <edge id=\"ab\" source=\"a\" target=\"b\"/>\n    </edges>\n  </graph>\n</gexf>\n");
  EXPECT_THROW(writer.finish(), std::logic_error);
}

TEST(StreamingWriters, RefuseATypedValueThatDoesNotConvert) {
  std::ostringstream out;
  vorlix::gexf_stream_writer writer(out, false, {{property_domain::edge, "w", "double"}});
  writer.begin_node("a");
  writer.begin_edge("a", "a");
  // The index counts the declared edge columns from 0. The bad value has to be accepted here,
  // outside the try block; the error is due when finish() writes the held edge.
  writer.set_edge_value(0, "heavy");
  try {
    writer.finish();
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "GEXF: the edge property 'w' is declared double, but \"heavy\" is not one");
  }
  // CSV has no types: the text is written.
  std::ostringstream nodes;
  std::ostringstream edges;
  vorlix::csv_stream_writer tables(nodes, edges, false, {{property_domain::edge, "w", "double"}}, false);
  // No begin_node comes first: the CSV writer takes edge ends as plain names and does not ask for
  // their rows.
  tables.begin_edge("a", "a");
  tables.set_edge_value(0, "heavy");
  tables.finish();
  EXPECT_EQ(edges.str(), "source,target,w\r\na,a,heavy\r\n");
}

// The graph's own columns as declared, without the string fallback: the
// reader hands each value over with its key's type.
std::vector<declared_property> declared_columns(const simple_graph& graph) {
  std::vector<declared_property> declared;
  // Vertex columns come before edge columns. The corpus test compares this list position by
  // position with that of declared_properties, so the order must agree with it.
  for (const property_domain domain : {property_domain::vertex, property_domain::edge})
    for (const vorlix::property_key& key : graph.keys(domain)) declared.push_back({domain, key.name, key.type});
  return declared;
}

struct both_ways {
  std::string gexf;
  std::string nodes;
  std::string edges;
};

// Streams the document once through each writer, with a fresh input stream for each pass. The
// graph, read earlier from the same document, supplies just what must be known before the first
// element: direction, columns and whether edge ids occur. A typed value that does not convert
// throws from the GEXF pass, so the caller then gets no CSV either.
both_ways streamed(const std::string& document, const simple_graph& graph) {
  both_ways written;
  std::ostringstream gexf;
  std::ostringstream nodes;
  std::ostringstream edges;
  {
    vorlix::gexf_stream_writer writer(gexf, graph.directed(), declared_columns(graph));
    std::istringstream in(document);
    vorlix::read_graphml(in, writer, vorlix::all_graphs);
    writer.finish();
  }
  // One edge with an id is enough to need the column, and the header row is fixed before the first
  // edge is seen.
  bool edge_ids = false;
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) edge_ids |= !graph.edge_id(edge).empty();
  vorlix::csv_stream_writer tables(nodes, edges, graph.directed(), declared_columns(graph), edge_ids);
  std::istringstream in(document);
  vorlix::read_graphml(in, tables, vorlix::all_graphs);
  tables.finish();
  return {gexf.str(), nodes.str(), edges.str()};
}

// Covers the awkward orders and gaps: an edge placed before the nodes it joins, a node c that is
// named by an edge alone, defaults for color and kind, a weight without a default, and one edge
// without an id.
const char* const streamed_document = R"(<?xml version="1.0"?>
<graphml xmlns="http://graphml.graphdrawing.org/xmlns">
  <key id="d0" for="node" attr.name="color" attr.type="string"><default>grey</default></key>
  <key id="d1" for="edge" attr.name="weight" attr.type="double"/>
  <key id="d2" for="edge" attr.name="kind" attr.type="string"><default>road</default></key>
  <graph edgedefault="undirected">
    <edge source="a" target="b" id="e0"><data key="d1">1.0</data></edge>
    <node id="a"><data key="d0">red</data></node>
    <node id="b"/>
    <edge source="b" target="c"><data key="d2">rail</data></edge>
    <edge source="a" target="b" id="e2"/>
  </graph>
</graphml>
)";

TEST(StreamingWriters, DrivenByTheReaderWriteWhatTheGraphWritersWrite) {
  simple_graph graph(false);
  std::istringstream in(streamed_document);
  vorlix::read_graphml(in, graph);
  const both_ways written = streamed(streamed_document, graph);
  // c has no node element: the GEXF stream leaves it to the edge that names it.
  std::string expected = gexf_of(graph);
  const std::string node_c = "      <node id=\"c\" label=\"c\">\n        <attvalues>\n"
                             "          <attvalue for=\"0\" value=\"grey\"/>\n"
                             "        </attvalues>\n      </node>\n";
  ASSERT_NE(expected.find(node_c), std::string::npos) << expected;
  // The graph writer gives c an element with the default grey, so it is cut from the expected
  // text. The assertion above comes first because erase at npos would throw.
  expected.erase(expected.find(node_c), node_c.size());
  EXPECT_EQ(written.gexf, expected);
  const auto [nodes, edges] = csv_of(graph);
  EXPECT_EQ(written.nodes, nodes);
  // Columns in the order the graph met them: kind by its default, first.
  EXPECT_EQ(edges, "source,target,id,kind,weight\r\na,b,e0,road,1.0\r\nb,c,,rail,\r\na,b,e2,road,\r\n");
  EXPECT_EQ(written.edges, edges);
}

TEST(StreamingWriters, RefuseDataForANodeAlreadyWritten) {
  // The second element for a means the same node, but b has come between them, so a is already
  // written and its color arrives too late. The writer's exception has to pass through the reader
  // unchanged.
  const char* const repeated = R"(<graphml>
  <key id="d0" for="node" attr.name="color" attr.type="string"/>
  <graph edgedefault="directed"><node id="a"/><node id="b"/><node id="a"><data key="d0">red</data></node></graph>
</graphml>)";
  std::ostringstream nodes;
  std::ostringstream edges;
  vorlix::csv_stream_writer writer(nodes, edges, true, {{property_domain::vertex, "color", "string"}});
  std::istringstream in(repeated);
  try {
    vorlix::read_graphml(in, writer, vorlix::all_graphs);
    FAIL() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "streaming writer: a property of node 'a' after the next element began");
  }
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every corpus file that reads plainly (no nested graphs, hyperedges or ports,
// which the graph asks the reader for and the writers do not) and whose edge
// ends all have node elements; files whose typed values do not all convert
// are left out of the GEXF comparison (the graph writer falls back to string).
TEST(StreamingWriters, AgreeWithTheGraphWritersOverTheCorpus) {
  const fs::path root = fs::path(VORLIX_CORPUS_DIR) / "graphml";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  std::size_t compared = 0;
  std::size_t gexf_compared = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".graphml" && extension != ".xml") continue;
    const std::string document = file_text(entry.path());
    simple_graph graph(true);
    try {
      std::istringstream in(document);
      vorlix::read_graphml(in, graph);
    } catch (const std::exception&) {
      continue;
    }
    if (graph.has_vertex_parents() || graph.hyperedge_count() != 0) continue;
    bool ports = false;
    for (std::size_t edge = 0; edge < graph.edge_count(); ++edge) ports |= graph.edge_has_ports(edge);
    if (ports) continue;
    // True when no column fell back to string. An int column holding "big", for example, is string
    // in one list and int in the other. The sizes are compared first because this form of
    // std::equal does not check the end of the second range.
    const bool all_convert = [&] {
      const std::vector<declared_property> fallback = vorlix::write_detail::declared_properties(graph);
      return fallback.size() == declared_columns(graph).size() &&
             std::equal(fallback.begin(), fallback.end(), declared_columns(graph).begin(),
                        [](const declared_property& x, const declared_property& y) { return x.type == y.type; });
    }();
    both_ways written;
    try {
      written = streamed(document, graph);
    } catch (const std::invalid_argument&) {
      // A failed conversion is an acceptable reason to skip the file only if the graph writer also
      // saw a column that does not convert; otherwise the two disagree and the test fails.
      ASSERT_FALSE(all_convert) << entry.path();
      continue;
    }
    const auto [nodes, edges] = csv_of(graph);
    EXPECT_EQ(written.nodes, nodes) << entry.path();
    EXPECT_EQ(written.edges, edges) << entry.path();
    ++compared;
    // The CSV comparison above still counts for such a file, as CSV declares no types; the GEXF
    // texts would differ in the declared type.
    if (!all_convert) continue;
    const std::string expected = gexf_of(graph);
    const auto count = [](const std::string& text) {
      std::size_t nodes_written = 0;
      // The blank after "<node" keeps the enclosing nodes element out of the count, and values
      // cannot add to it because their "<" is escaped.
      for (std::size_t at = text.find("<node "); at != std::string::npos; at = text.find("<node ", at + 1))
        ++nodes_written;
      return nodes_written;
    };
    if (count(expected) != count(written.gexf)) continue;  // edge ends without node elements
    EXPECT_EQ(written.gexf, expected) << entry.path();
    ++gexf_compared;
  }
  // Files are skipped for many reasons above, so these minimums keep the test from passing after
  // comparing next to nothing.
  EXPECT_GT(compared, 40u);
  EXPECT_GT(gexf_compared, 40u);
  std::cout << "compared " << compared << " files as CSV, " << gexf_compared << " as GEXF\n";
}

}  // namespace
