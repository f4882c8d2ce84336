// The writers' escaping: exact texts for the hard cases, and every hard value
// read back unchanged through the reader of its format.
#include "writers/escaping.hpp"

#include <vorlix/graph/write.hpp>

#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix::simple_graph;
using namespace std::string_literals;

struct text_case {
  const char* name;
  // A std::string and not a const char*, because some inputs hold a zero byte, which would end a C
  // string early; such inputs need the s suffix or an appended '\0'.
  std::string input;
  std::string expected;
};

// Plain text gets entities. Leading, trailing or doubled blanks, tabs and line feeds call for a
// CDATA section, or the reader would collapse them. A section cannot hold its own end mark, so "
// x]]>y" is cut between ]] and >: the first section ends in "x]]" and the next starts with ">y". A
// carriage return goes outside as &#13;, since XML turns a literal one into a line feed.
TEST(GraphmlEscaping, ElementText) {
  const std::vector<text_case> cases = {
      {"plain", "plain text", "plain text"},
      {"empty", "", ""},
      {"markup", "a & b < c > \"d\" 'e'", "a &amp; b &lt; c &gt; \"d\" 'e'"},
      {"control byte", "bell\x07", "bell&#7;"},
      {"leading space", " lead", "<![CDATA[ lead]]>"},
      {"trailing space", "trail ", "<![CDATA[trail ]]>"},
      {"two spaces", "two  spaces", "<![CDATA[two  spaces]]>"},
      {"line feed and tab", "a\nb\tc", "<![CDATA[a\nb\tc]]>"},
      {"markup in CDATA", " <&> ", "<![CDATA[ <&> ]]>"},
      {"section end split", " x]]>y", "<![CDATA[ x]]]]><![CDATA[>y]]>"},
      {"two section ends", "\n]]>]]>", "<![CDATA[\n]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
      {"carriage return outside", "a\r\n", "<![CDATA[a]]>&#13;<![CDATA[\n]]>"},
      {"zero byte outside", "\t\0x"s, "<![CDATA[\t]]>&#0;<![CDATA[x]]>"},
  };
  for (const text_case& c : cases)
    EXPECT_EQ(vorlix::write_detail::graphml_element_text(c.input), c.expected) << c.name;
}

TEST(GraphmlEscaping, AttributeText) {
  // The single quote stays as it is, which fits only a value written between double quotes.
  EXPECT_EQ(vorlix::write_detail::graphml_attribute_text("a\"b&<>'"), "a&quot;b&amp;&lt;&gt;'");
  // XML turns literal tabs and line ends in an attribute into blanks, so they are written as
  // references; blanks themselves stay, even two in a row.
  EXPECT_EQ(vorlix::write_detail::graphml_attribute_text(" \t\n\r x  "), " &#9;&#10;&#13; x  ");
}

// Only what DOT reads as one name or number may go without quotes; keywords are matched in any
// case, so DiGraph is quoted. Inside quotes, a single backslash that would act on what follows,
// such as the last one of "end\", is written as two backslashes and a line feed, and the
// ThroughDot test shows that it comes back as one. A pair of backslashes stays a pair, and one
// before a letter stays single.
TEST(DotEscaping, Tokens) {
  const std::vector<text_case> cases = {
      {"identifier", "abc_9", "abc_9"},
      {"underscore first", "_x", "_x"},
      {"integer", "42", "42"},
      {"negative decimal", "-1.5", "-1.5"},
      {"leading point", ".5", ".5"},
      {"trailing point", "1.", "1."},
      {"two points", "1.2.3", "\"1.2.3\""},
      {"digit first", "9lives", "\"9lives\""},
      {"keyword", "node", "\"node\""},
      {"keyword in capitals", "DiGraph", "\"DiGraph\""},
      {"empty", "", "\"\""},
      {"blank", "a b", "\"a b\""},
      {"non-ASCII letter", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"digit then non-ASCII", "9\xC3\xA9", "\"9\xC3\xA9\""},
      {"quotes", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"backslash before a letter", "a\\nb", "\"a\\nb\""},
      {"final backslash", "end\\", "\"end\\\\\n\""},
      {"backslash before a quote", "\\\"", "\"\\\\\n\\\"\""},
      {"two backslashes", "\\\\", "\"\\\\\""},
      {"two backslashes inside", "a\\\\b", "\"a\\\\b\""},
      {"two backslashes before a quote", "\\\\\"", "\"\\\\\\\"\""},
      {"two backslashes before a line feed", "\\\\\n", "\"\\\\\\\n\n\""},
      {"three backslashes before a quote", "\\\\\\\"",
       "\"\\\\\n\\\\\n\\\\\n\\\"\""},
      {"backslash before a line feed", "\\\n", "\"\\\\\n\n\""},
  };
  for (const text_case& c : cases) EXPECT_EQ(vorlix::write_detail::dot_token(c.input), c.expected) << c.name;
}

TEST(JsonEscaping, Strings) {
  const std::vector<text_case> cases = {
      {"plain", "plain", "\"plain\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"short escapes", "\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
      {"other control bytes", "\x01\x1f"s + '\0', "\"\\u0001\\u001f\\u0000\""},
      {"UTF-8 passes", "\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80", "\"\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80\""},
      {"Latin-1 byte", "caf\xE9", "\"caf\\u00e9\""},
      {"overlong", "\xC0\x80", "\"\\u00c0\\u0080\""},
      {"surrogate", "\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},
      {"truncated", "\xE2\x82", "\"\\u00e2\\u0082\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
  };
  for (const text_case& c : cases) EXPECT_EQ(vorlix::write_detail::json_string(c.input), c.expected) << c.name;
}

TEST(JsonWriter, TypedValuesAndCollidingNames) {
  simple_graph graph(false);
  graph.add_vertex("a");
  graph.add_vertex("b");
  // The writer fills "id" itself, so the property of that name moves to "_id"; the edge property
  // "source" becomes "_source" in the same way.
  graph.set_vertex_property(0, "id", "label a", "string");
  // A number type gives a bare value only where the text is a JSON number: 042 has a leading zero
  // and stays a string, while 1e5 and -7 go bare.
  graph.set_vertex_property(0, "n", "042", "int");
  graph.set_vertex_property(0, "x", "1e5", "double");
  graph.set_vertex_property(1, "ok", "true", "boolean");
  // True and 0 are taken as truth values and written as true and false; yes is not, and stays a
  // string.
  graph.set_vertex_property(1, "no", "True", "boolean");
  graph.set_vertex_property(1, "zero", "0", "boolean");
  graph.set_vertex_property(1, "yes", "yes", "boolean");
  graph.set_vertex_property(1, "n", "-7", "int");
  graph.add_edge(0, 1);
  graph.add_edge(1, 0);
  graph.set_edge_id(0, "e0");
  graph.set_edge_property(0, "id", "other", "");
  graph.set_edge_property(1, "source", "s", "");
  graph.set_graph_property("name", "g", "");
  std::ostringstream out;
  vorlix::write_json(out, graph);
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"directed\": false,\n"
            "  \"multigraph\": true,\n"
            "  \"graph\": {\"name\": \"g\"},\n"
            "  \"nodes\": [\n"
            "    {\"id\": \"a\", \"_id\": \"label a\", \"n\": \"042\", \"x\": 1e5},\n"
            "    {\"id\": \"b\", \"ok\": true, \"no\": true, \"zero\": false, \"yes\": \"yes\", \"n\": -7}\n"
            "  ],\n"
            "  \"links\": [\n"
            "    {\"source\": \"a\", \"target\": \"b\", \"id\": \"e0\", \"_id\": \"other\"},\n"
            "    {\"source\": \"b\", \"target\": \"a\", \"_source\": \"s\"}\n"
            "  ]\n"
            "}\n");
}

// Values no writer may change: blanks the GraphML reader would collapse, every
// kind of backslash the DOT reader treats specially, markup and control bytes.
const std::vector<std::string> hard_values = {
    "", " ", "  two  ", "\ttab", "line\nfeed\n", "cr\r\nlf", "a & b <c> \"d\"",
    "]]>", "x]]>]]>y", "\x01\x7f", "end\\", "\\\"", "\\\\", "\\\n", "\\n", "\"\"",
    "a\\\\b", "\\\\\"", "\\\\\n", "\\\\\\\"", "\\\\\\",
    "caf\xC3\xA9", "caf\xE9", "node", "-1.5", "<b>not html</b>", "zero\0byte"s,
};

// The hard values XML 1.0 can hold: no C0 control but tab, LF and CR, no
// byte that is not UTF-8 (GraphML output refuses the others).
const std::vector<std::string> xml_hard_values = [] {
  // This runs while globals are initialised; hard_values is defined above in the same file and so
  // is ready. The exclusion goes by value: a new hard value that XML cannot hold must be named
  // here too.
  std::vector<std::string> kept;
  for (const std::string& value : hard_values)
    if (value != "\x01\x7f" && value != "caf\xE9" && value != "zero\0byte"s) kept.push_back(value);
  return kept;
}();

// Each value serves as vertex name, property name and property value at once, so the values must
// be distinct. Edge i joins vertex i to i + 1 and carries values[i + 1]; expect_same relies on
// that layout.
simple_graph graph_of_hard_values(bool directed, const std::vector<std::string>& values = hard_values) {
  simple_graph graph(directed);
  for (std::size_t index = 0; index < values.size(); ++index) {
    graph.add_vertex(values[index]);
    graph.set_vertex_property(index, values[index], values[index]);
    if (index > 0) {
      graph.add_edge(index - 1, index);
      graph.set_edge_property(index - 1, "value", values[index]);
    }
  }
  graph.set_graph_property("label", "\n\\ graph \"label\" \\");
  return graph;
}

void expect_same(const simple_graph& read, const simple_graph& written, const char* through,
                 const std::vector<std::string>& values = hard_values) {
  ASSERT_EQ(read.vertex_count(), written.vertex_count()) << through;
  // The DOT reader delivers vertices in name order: find each by name.
  for (std::size_t index = 0; index < written.vertex_count(); ++index) {
    const std::string_view name = written.vertex_name(index);
    std::size_t found = 0;
    while (found < read.vertex_count() && read.vertex_name(found) != name) ++found;
    ASSERT_LT(found, read.vertex_count()) << through << ": no vertex named [" << name << "]";
    EXPECT_EQ(read.vertex_properties(found).find(name), name) << through;
  }
  ASSERT_EQ(read.edge_count(), written.edge_count()) << through;
  for (std::size_t index = 0; index < written.edge_count(); ++index) {
    // Edges, unlike vertices, must come back in the order written, so they are compared by index.
    EXPECT_EQ(read.vertex_name(read.edge_target(index)), values[index + 1]) << through;
    EXPECT_EQ(read.edge_properties(index).find("value"), values[index + 1]) << through;
  }
  EXPECT_EQ(read.graph_properties().find("label"), written.graph_properties().find("label"))
      << through;
}

TEST(WrittenValuesReadBack, ThroughGraphml) {
  const simple_graph graph = graph_of_hard_values(true, xml_hard_values);
  std::stringstream text;
  vorlix::write_graphml(text, graph);
  // Made with the opposite directedness, so that the check below passes only if the reader took it
  // from the document.
  simple_graph read(false);
  vorlix::read_graphml(text, read);
  EXPECT_TRUE(read.directed());
  expect_same(read, graph, "GraphML", xml_hard_values);
}

TEST(WrittenValuesReadBack, ThroughDot) {
  const simple_graph graph = graph_of_hard_values(false);
  std::ostringstream text;
  vorlix::write_graphviz(text, graph);
  simple_graph read(true);
  vorlix::read_graphviz(text.str(), read);
  EXPECT_FALSE(read.directed());
  expect_same(read, graph, "DOT");
}

TEST(WrittenValuesReadBack, HtmlValuesStayHtmlInDot) {
  // Both values hold the same kind of markup, but only label is given as HTML. That difference
  // must survive reading and writing, or tip would turn from text into markup.
  simple_graph graph(true);
  vorlix::read_graphviz("digraph { a [label=<<i>x</i>>, tip=\"<i>y</i>\"] }", graph);
  std::ostringstream text;
  vorlix::write_graphviz(text, graph);
  EXPECT_EQ(text.str(), "digraph {\n  a [label=<<i>x</i>>, tip=\"<i>y</i>\"];\n}\n");
}

}  // namespace
