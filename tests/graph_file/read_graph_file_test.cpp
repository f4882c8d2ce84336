// The file reader: the format from the name and the content, the plain
// refusals, the note when content and name disagree, and DOT texts holding
// several graphs read one at a time with whole-file line numbers.
#include "graph_file/dot_graph_spans.hpp"

#include <vorlix/graph/read_file.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vorlix::graph_file_format;
using vorlix::graph_read_options;
using vorlix::simple_graph;
using namespace std::string_literals;

// The name is passed on as a hint for the format and a label for messages; no file is opened.
vorlix::graph_read_result read_text(const std::string& text, const std::string& name,
                                    simple_graph& graph, const graph_read_options& options = {}) {
  std::istringstream in(text);
  return vorlix::read_graph(in, name, graph, options);
}

// The message of the graph_format_error a read throws, or "" when it reads.
std::string refusal(const std::string& text, const std::string& name,
                    const graph_read_options& options = {}) {
  // Each call reads into a fresh graph. Exceptions of other classes are not caught here and fail
  // the calling test, so an expected "" means that the text was read.
  simple_graph graph(true);
  try {
    read_text(text, name, graph, options);
  } catch (const vorlix::graph_format_error& error) {
    return error.what();
  }
  return "";
}

// The XML declaration and the comment before the root make detection step over a prolog, and the
// undirected default lets a test see that a directed graph was changed by the read.
const std::string small_graphml =
    "<?xml version='1.0'?>\n<!-- a comment -->\n<graphml><graph edgedefault='undirected'>"
    "<node id='a'/><node id='b'/><edge source='a' target='b'/></graph></graphml>\n";

TEST(FormatOfName, Extensions) {
  // These rows cover upper case, a directory whose own name has an extension, a compression suffix
  // over a known extension, and names that give no format: a.gz has nothing left under its suffix,
  // and "graphml" has no dot.
  const std::vector<std::pair<std::string, std::optional<graph_file_format>>> cases = {
      {"a.graphml", graph_file_format::graphml}, {"A.XML", graph_file_format::graphml},
      {"dir.dot/a.gv", graph_file_format::dot},  {"a.DOT", graph_file_format::dot},
      {"a.graphml.gz", graph_file_format::graphml}, {"a.dot.bz2", graph_file_format::dot},
      {"a.graphmlz", graph_file_format::graphml}, {"a.gz", std::nullopt},
      {"a.txt", std::nullopt}, {"graphml", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(vorlix::format_of_name(name), expected) << name;
}

TEST(FileReaderRefusals, PlainMessages) {
  // Literals with zero bytes need the s suffix, or the string would end at the first one. The ELF
  // literal is split because E is a hex digit and would otherwise join the \x7F escape. The gzip
  // sample holds a zero byte too, yet expects the gzip message, so compression must be recognised
  // before the test for binary data.
  const std::vector<std::tuple<const char*, std::string, std::string, std::string>> cases = {
      {"empty", "", "x.graphml", "empty input: no GraphML or DOT text"},
      {"blank", " \n\t\n", "", "only white space: no GraphML or DOT text"},
      {"gzip", "\x1F\x8B\x08\x00"s, "x.graphml",
       "gzip-compressed data: this reader takes GraphML or DOT text; decompress it first"},
      {"bzip2", "BZh91AY&SY", "x.dot",
       "bzip2-compressed data: this reader takes GraphML or DOT text; decompress it first"},
      {"binary", "\x7F" "ELF\x02\x01\x01\0\0\0"s, "", "binary data, not GraphML or DOT text"},
      {"other XML", "<?xml version='1.0'?><svg><g/></svg>", "x.xml",
       "XML whose root element is 'svg', not GraphML or DOT"},
      {"prefixed GraphML", "<g:graphml xmlns:g='http://graphml.graphdrawing.org/xmlns'/>", "",
       "GraphML with a namespace prefix ('g:graphml'): the reader takes GraphML elements "
       "without a prefix"},
      {"unknown text", "hello world", "", "neither GraphML nor DOT: the text starts with 'hello'"},
      {"unknown punctuation", "{ a }", "", "neither GraphML nor DOT: the text starts with '{'"},
  };
  for (const auto& [label, text, name, expected] : cases) EXPECT_EQ(refusal(text, name), expected) << label;
}

TEST(FileReaderDetection, ContentThatContradictsTheNameIsReadByContentWithANote) {
  // One graph serves all three reads. It starts directed, so the undirected result below must come
  // from the text.
  simple_graph graph(true);
  vorlix::graph_read_result result = read_text(small_graphml, "x.dot", graph);
  EXPECT_EQ(result.format, graph_file_format::graphml);
  EXPECT_EQ(result.note, "the name says DOT, the content is GraphML; read as GraphML");
  EXPECT_EQ(graph.edge_count(), 1u);
  EXPECT_FALSE(graph.directed());

  // The header is found behind both a block comment and the word strict.
  result = read_text("/* c */ strict digraph { a -> b }", "x.graphml", graph);
  EXPECT_EQ(result.format, graph_file_format::dot);
  EXPECT_EQ(result.note, "the name says GraphML, the content is DOT; read as DOT");

  // When name and content agree the note is empty, which also shows that the note of the previous
  // read does not linger.
  result = read_text("digraph { a -> b }", "x.gv", graph);
  EXPECT_EQ(result.note, "");
}

TEST(FileReaderDetection, TextWithoutAHeaderGetsTheReaderOfItsName) {
  simple_graph graph(true);
  try {
    read_text("\na -> b", "x.dot", graph);
    FAIL() << "read";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    EXPECT_EQ(error.line(), 2u);
  }
}

// Comments before the header are skipped as the DOT reader skips them, so the
// header is found without a name to go by.
TEST(FileReaderDetection, DotHeaderAfterCommentsTheReaderSkips) {
  // The three texts put an indented '#' line, a byte order mark, and comments ended by a carriage
  // return and by a form feed before the header. In the last one, "# c" stops at \r and "# d" at
  // \f, so digraph is code and not comment.
  for (const std::string text : {"\n  # c\ndigraph { a }", "\xEF\xBB\xBF# c\ndigraph { a }",
                                 "# c\r\t# d\fdigraph { a }"}) {
    // The graph starts undirected, so finding it directed proves that the header was taken from
    // the text.
    simple_graph graph(false);
    try {
      EXPECT_EQ(read_text(text, "", graph).format, graph_file_format::dot) << text;
      EXPECT_TRUE(graph.directed()) << text;
    } catch (const std::exception& error) {
      // Recording the failure here, instead of letting the exception out, lets the remaining texts
      // still run.
      ADD_FAILURE() << text << ": " << error.what();
    }
  }
}

TEST(FileReaderDetection, ForcedFormatSkipsDetectionButNotRefusals) {
  graph_read_options options;
  options.format = graph_file_format::dot;
  simple_graph graph(true);
  // With the format forced to DOT the GraphML text goes to the DOT reader, which reports it as a
  // syntax error; detection would have read it. The empty text below is refused before a reader is
  // chosen.
  EXPECT_THROW(read_text(small_graphml, "", graph, options), vorlix::bad_graphviz_syntax);
  EXPECT_EQ(refusal("", "", options), "empty input: no GraphML or DOT text");
}

// What a read gives, as one line: vertices with their "label" values, then
// edges; or the error's class and message.
std::string outcome_of(const std::string& text, const std::string& name) {
  // For example "digraph{a->b}" gives "a b a>b ": each vertex and each edge is followed by a
  // space, so the expected strings in the tables end with one.
  simple_graph graph(true);
  try {
    read_text(text, name, graph);
  } catch (const vorlix::graph_format_error& error) {
    return std::string("graph_format_error: ") + error.what();
  } catch (const vorlix::bad_graphviz_syntax& error) {
    // The position comes first as line:column, so that a table row can check where the reader
    // stopped as well as why.
    return "bad_graphviz_syntax " + std::to_string(error.line()) + ":" +
           std::to_string(error.column()) + ": " + error.what();
  } catch (const std::exception& error) {
    return std::string("error: ") + error.what();
  }
  std::string out;
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    out += std::string(graph.vertex_name(vertex));
    // A vertex without a label is written as its bare name, which keeps "no label" apart from an
    // empty one, written "a=".
    if (const auto label = graph.vertex_properties(vertex).find("label")) out += "=" + std::string(*label);
    out += ' ';
  }
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge)
    out += std::string(graph.vertex_name(graph.edge_source(edge))) + ">" +
           std::string(graph.vertex_name(graph.edge_target(edge))) + ' ';
  return out;
}

const std::string one_vertex_graphml = "<graphml><graph edgedefault='directed'><node id='a'/></graph></graphml>";
// Padding that moves what follows it past the bytes detection looks at first, so that the late
// rows test the path beyond them.
const std::string beyond_window(70000, ' ');

// The format is told from the first bytes as the readers read them: the XML
// prolog as the XML reader steps over it, white space however long, and a
// control byte alike wherever it stands.
TEST(FileReaderDetection, AsTheReadersReadTheText) {
  // Early and late rows come in pairs that must agree. In the late row with a control byte between
  // tokens, "graph{" takes 6 columns, the padding 70000 and the a one more, so the byte stands at
  // column 70008; the early row has it at 8. A control byte inside a quoted value is kept, while a
  // zero byte is refused wherever it stands.
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"comment in a DOCTYPE subset", "<!DOCTYPE graphml [<!-- ]> -->]>" + one_vertex_graphml, "a "},
      {"instruction in a DOCTYPE subset", "<!DOCTYPE graphml [<?pi ]> ?>]>" + one_vertex_graphml, "a "},
      {"CDATA before the root", "<![CDATA[<svg>]]>" + one_vertex_graphml, "a "},
      {"text after the prolog", "<?xml version='1.0'?>graph{a}",
       "graph_format_error: XML prolog followed by text, not by a root element (the text starts "
       "with 'graph'): not GraphML or DOT"},
      {"400 KB of white space", std::string(400000, ' ') + "\n",
       "graph_format_error: only white space: no GraphML or DOT text"},
      {"white space, then a graph", std::string(200000, '\n') + "graph{a}", "a "},
      {"control byte in a value", "graph{a [label=\"x\x01y\"]}", "a=x\x01y "},
      {"control byte in a value, late", "graph{" + beyond_window + "a [label=\"x\x01y\"]}", "a=x\x01y "},
      {"control byte between tokens", "graph{a\x01}", "bad_graphviz_syntax 1:8: Invalid character"},
      {"control byte between tokens, late", "graph{" + beyond_window + "a\x01}",
       "bad_graphviz_syntax 1:70008: Invalid character"},
      {"zero byte", "graph{a [label=\"x\0y\"]}"s, "graph_format_error: binary data, not GraphML or DOT text"},
      {"zero byte, late DOT", "graph{" + beyond_window + "a [label=\"x\0y\"]}"s,
       "graph_format_error: binary data, not GraphML or DOT text"},
      {"zero byte, late GraphML", "<graphml><!--" + beyond_window + "\0-->"s + "</graphml>",
       "graph_format_error: binary data, not GraphML or DOT text"},
  };
  for (const auto& [label, text, expected] : cases) {
    // An empty name leaves the decision to the content alone.
    std::string got = outcome_of(text, "");
    // The DOT reader's message names the byte; its position is what matters here.
    if (got.rfind("bad_graphviz_syntax", 0) == 0) got = got.substr(0, got.find(" (char"));
    EXPECT_EQ(got, expected) << label;
  }
}

// UTF-16 in either byte order as little-endian or big-endian code units.
std::string utf16_of(const std::u16string& text, bool big_endian) {
  // Each code unit becomes two bytes: 'a' (0x0061) gives 61 00 in little-endian order and 00 61 in
  // big-endian order. Units are not checked, so unpaired surrogates pass through, as the tests of
  // invalid text need.
  std::string bytes;
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

TEST(FileReaderEncodings, Utf16IsConvertedToUtf8AsItIsRead) {
  // A non-BMP character (a surrogate pair) in every label, and enough of them
  // that pairs straddle the converter's blocks.
  std::u16string graphml = u"<?xml version='1.0' encoding='UTF-16'?><graphml>"
                           u"<key id='l' for='node' attr.name='label'/><graph edgedefault='directed'>";
  // Built alongside the input in the form outcome_of returns, with the two characters as UTF-8
  // bytes: C3 A9, then F0 9F 98 80. The first entry is "n0=", those six bytes, "0" and a space.
  std::string expected;
  for (int index = 0; index < 3000; ++index) {
    const std::string digits = std::to_string(index);
    // Copying char by char widens the digits to UTF-16 units, which is correct because they are
    // ASCII.
    const std::u16string number(digits.begin(), digits.end());
    graphml += u"<node id='n" + number + u"'><data key='l'>\u00e9\U0001F600" + number + u"</data></node>";
    expected += "n" + std::to_string(index) + "=\xC3\xA9\xF0\x9F\x98\x80" + std::to_string(index) + ' ';
  }
  graphml += u"</graph></graphml>";
  // The declaration says just UTF-16, without a byte order. In the rows without a mark the order
  // must therefore be told from the bytes of the text itself.
  const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
      {"little-endian with a byte order mark", utf16_of(u"\uFEFF" + graphml, false), "UTF-16LE"},
      {"big-endian with a byte order mark", utf16_of(u"\uFEFF" + graphml, true), "UTF-16BE"},
      {"little-endian by its declaration", utf16_of(graphml, false), "UTF-16LE"},
      {"big-endian by its declaration", utf16_of(graphml, true), "UTF-16BE"},
  };
  for (const auto& [label, bytes, encoding] : cases) {
    // 200 << 10 is 204800 bytes. The check keeps the input large, so that a smaller loop count
    // cannot quietly turn this into a test of a single block.
    ASSERT_GT(bytes.size(), std::size_t{200} << 10);
    EXPECT_EQ(outcome_of(bytes, ""), expected) << label;
    simple_graph graph(true);
    // Both notes apply here and are joined by "; ", the one on the name first. The format is named
    // as GraphML although the bytes are UTF-16, so detection works on the converted text.
    EXPECT_EQ(read_text(bytes, "x.dot", graph).note,
              "the name says DOT, the content is GraphML; read as GraphML; the text is " +
                  std::string(encoding) + ", converted to UTF-8")
        << label;
  }
  simple_graph graph(true);
  // A short DOT text without a name: the header has to be found after conversion, and with no name
  // to contradict, the note tells of the conversion alone.
  const vorlix::graph_read_result dot = read_text(utf16_of(u"\uFEFFgraph{\u00e9 -- b}", false), "", graph);
  EXPECT_EQ(dot.format, graph_file_format::dot);
  EXPECT_EQ(dot.note, "the text is UTF-16LE, converted to UTF-8");
  // The accented vertex is written first but expected at index 1, so DOT vertices are not numbered
  // in the order of the text. Do not index them by their place in it.
  EXPECT_EQ(graph.vertex_name(1), "\xC3\xA9");
}

TEST(FileReaderEncodings, InvalidUtf16IsRefusedWhereItIs) {
  // The mark and "<graphml>" make 10 code units, or 20 bytes. What each row appends therefore
  // starts at byte 20, counted from 0 with the mark included.
  const std::string start = utf16_of(u"\uFEFF<graphml>", false);
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"lone high surrogate", start + utf16_of(u"\xD800x", false),
       "invalid UTF-16LE text: an unpaired surrogate at byte 20"},
      {"lone low surrogate", start + utf16_of(u"\xDC00", false),
       "invalid UTF-16LE text: an unpaired surrogate at byte 20"},
      {"high surrogate at the end", start + utf16_of(u"\xD800", false),
       "invalid UTF-16LE text: an unpaired surrogate at byte 20"},
      {"odd length", start + "<", "invalid UTF-16LE text: half a code unit at byte 20"},
      {"zero code unit", start + utf16_of(std::u16string(1, u'\0'), false),
       "binary data, not GraphML or DOT text"},
  };
  for (const auto& [label, bytes, expected] : cases) EXPECT_EQ(refusal(bytes, ""), expected) << label;
}

// Longer than the detection window, so the stream is served from the held
// prefix and then from the rest.
TEST(FileReaderStreaming, LargeGraphmlReadsAsTheReaderReadsIt) {
  // The 20000 nodes come to about 369 KB. The edge stands last and joins the first node to the
  // last, so it can be read only if nothing between them was lost.
  std::string text = "<graphml><graph edgedefault='directed'>";
  for (int index = 0; index < 20000; ++index)
    text += "<node id='n" + std::to_string(index) + "'/>";
  text += "<edge source='n0' target='n19999'/></graph></graphml>";
  ASSERT_GT(text.size(), std::size_t{200} << 10);
  simple_graph through_file_reader(false);
  read_text(text, "", through_file_reader);
  // The GraphML reader fed straight from a stream is the reference: going through detection must
  // not change the vertex count.
  simple_graph direct(false);
  std::istringstream in(text);
  vorlix::read_graphml(in, direct);
  EXPECT_EQ(through_file_reader.vertex_count(), 20000u);
  EXPECT_EQ(through_file_reader.vertex_count(), direct.vertex_count());
  // The last name shows more than the count does: a piece dropped or repeated where the prefix
  // meets the rest would shift or damage it.
  EXPECT_EQ(through_file_reader.vertex_name(19999), "n19999");
  EXPECT_EQ(through_file_reader.edge_count(), 1u);
}

// Closing braces are hidden in a quoted string, a block comment, an HTML string and a line
// comment, so a scan that merely counts braces would cut the graphs wrongly. The third graph is
// broken on purpose: its "g -> ;" has no target.
const std::string three_graphs =
    "digraph one { a -> b [label=\"}\"] }\n"
    "/* } */ graph two { c -- d; x [label=<<b>}</b>>] }\n"
    "# } a line comment\n"
    "digraph three {\n  e -> f\n  g -> ;\n}\n";

TEST(DotGraphs, EachGraphInTurn) {
  std::istringstream in(three_graphs);
  simple_graph graph(true);
  std::vector<std::string> seen;
  graph_read_options options;
  try {
    // No failure callback is passed, so the error of the third graph leaves read_each_graph, after
    // the first two graphs have been delivered.
    vorlix::read_each_graph(in, "x.dot", graph, options,
                            [&](const simple_graph& one, std::size_t index,
                                const vorlix::graph_read_result& result) {
                              seen.push_back(std::to_string(index) + ":" +
                                             std::string(one.vertex_name(0)) +
                                             (one.directed() ? " directed" : " undirected") + " of " +
                                             std::to_string(result.graph_count));
                            });
    FAIL() << "the third graph is broken";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    // Line and column of the whole file.
    EXPECT_EQ(error.line(), 6u);
    EXPECT_EQ(error.column(), 8u);
  }
  // Both calls already report 3 graphs, so the count is known before the broken graph is read. The
  // directedness changes between the calls, as the one graph object takes on that of each text.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:a directed of 3", "1:c undirected of 3"}));
}

TEST(DotGraphs, OneChosenByIndex) {
  graph_read_options options;
  // Indexes start at 0, so 1 picks the undirected graph two. The broken third graph does no harm,
  // as it is not read.
  options.graph_index = 1;
  simple_graph graph(true);
  const vorlix::graph_read_result result = read_text(three_graphs, "x.dot", graph, options);
  EXPECT_EQ(result.graph_count, 3u);
  EXPECT_FALSE(graph.directed());
  ASSERT_EQ(graph.vertex_count(), 3u);
  // The value of an HTML string keeps its outer angle brackets, and the brace inside did not end
  // the graph.
  EXPECT_EQ(graph.vertex_properties(2).find("label"), "<<b>}</b>>");

  // The first index past the end: three graphs have the indexes 0 to 2.
  options.graph_index = 3;
  EXPECT_EQ(refusal(three_graphs, "x.dot", options),
            "no graph 3: the DOT text holds 3 graphs (the first is 0)");
  // With several graphs and no index the read is refused; it does not fall back to the first
  // graph.
  EXPECT_EQ(refusal(three_graphs, "x.dot"),
            "the DOT text holds 3 graphs: choose one by its index (0 to 2)");
  // Asking for index 0 is allowed for a text of one graph; the "" means that it was read.
  options.graph_index = 0;
  EXPECT_EQ(refusal("graph { a }", "", options), "");
}

// Graphviz takes nothing between graphs: a ';' there starts the next graph,
// which the reader refuses where the ';' is.
TEST(DotGraphs, ASemicolonAfterAGraphIsTheReadersError) {
  // The ';' follows two spaces on the second line, hence the position 2:3 below.
  std::istringstream in("graph { a }\n  ;\ngraph { b }");
  simple_graph graph(true);
  std::size_t read = 0;
  try {
    vorlix::read_each_graph(in, "", graph, {},
                            [&](const simple_graph&, std::size_t, const vorlix::graph_read_result&) {
                              ++read;
                            });
    FAIL() << "read";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    // The graph before the ';' is delivered and the one after it is not: the error belongs to the
    // part that starts at the ';'.
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(error.line(), 2u);
    EXPECT_EQ(error.column(), 3u);
  }
}

// Where the scan ends each graph, including the texts the fuzz target found
// it wrong on: comments end where the reader's do, text the scanner cannot
// cut stays with the graph it is in (or after the last one), and each span's
// start is its line and column in the whole text.
TEST(DotGraphs, SpansOfHardTexts) {
  using spans = std::vector<std::tuple<std::size_t, std::size_t, std::uint32_t, std::uint32_t>>;
  const std::vector<std::tuple<const char*, std::string, spans>> cases = {
      {"two graphs", "graph{}\ngraph{}", {{0, 7, 1, 1}, {8, 15, 2, 1}}},
      {"braces in strings and comments", "graph{a[l=\"}\" t=<}>] // }\n} graph{}",
       {{0, 27, 1, 1}, {28, 35, 2, 3}}},
      {"braces in a nested graph, a joined string and a block comment",
       "digraph a { b -> { c } [l=\"}\" + \"{\"] /* } */ }\ngraph x { y }",
       {{0, 46, 1, 1}, {47, 60, 2, 1}}},
      {"only comments", "/* a */ // b\n# c\n", {}},
      {"empty", "", {}},
      {"start counted over comments", "// a\n/* b\n*/ graph{}", {{13, 20, 3, 4}}},
      {"an unclosed block comment is no comment", "graph{} /* graph{}", {{0, 18, 1, 1}}},
      {"a stray token after the last graph stays with it", "graph{}\nx y", {{0, 11, 1, 1}}},
      {"a stray token alone", "x", {{0, 1, 1, 1}}},
      {"line comment ends at a carriage return", "#x\rgraph{}", {{3, 10, 1, 4}}},
      {"line comment ends at a form feed", "//x\fgraph{}", {{4, 11, 1, 5}}},
      {"'#' line after a carriage return and line feed", "graph{}\r\n#x\ngraph{}",
       {{0, 7, 1, 1}, {12, 19, 3, 1}}},
      {"stray closing brace first", "} graph{}", {{0, 9, 1, 1}}},
      {"unterminated string", "graph{} graph{\"}", {{0, 7, 1, 1}, {8, 16, 1, 9}}},
      {"unterminated HTML string", "graph{<<b>}", {{0, 11, 1, 1}}},
      {"unclosed graph", "graph { a", {{0, 9, 1, 1}}},
      {"lexical error inside the graph", "graph { 1e5 }\ngraph{}", {{0, 21, 1, 1}}},
  };
  for (const auto& [label, text, expected] : cases) {
    spans found;
    // The scanner is called directly, so these rows check the cuts alone; whether the graphs then
    // read is left to the tests below.
    for (const vorlix::graph_file_detail::text_part& span : vorlix::graph_file_detail::dot_graph_spans(text))
      found.emplace_back(span.first, span.last, span.start.line, span.start.column);
    EXPECT_EQ(found, expected) << label;
  }
}

// What each graph of a text reads as, chosen by its index (so always through
// its span): "N: " and its vertices, or the error with its line and column.
std::string graphs_by_index(const std::string& text) {
  // A limit above the number of graphs in the texts used here. It ends the loop even if an index
  // past the last graph were not refused.
  constexpr unsigned long most_graphs = 8;
  std::string outcome;
  for (unsigned long index = 0; index < most_graphs; ++index) {
    graph_read_options options;
    options.graph_index = index;
    simple_graph graph(true);
    std::string read = std::to_string(index) + ":";
    try {
      // A syntax error does not end the loop: it is noted under its index and the next graph is
      // tried. A refusal of the format or index does end it.
      read_text(text, "", graph, options);
      for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex)
        read += " " + std::string(graph.vertex_name(vertex));
    } catch (const vorlix::graph_format_error&) {
      break;  // no graph of this index
    } catch (const vorlix::bad_graphviz_syntax& error) {
      read += " error " + std::to_string(error.line()) + ":" + std::to_string(error.column()) + " " +
              error.what();
    }
    // Graphs are joined by " | ", as in "0: a | 1: c". A graph without vertices leaves just its
    // number, "0:".
    outcome += (outcome.empty() ? "" : " | ") + read;
  }
  return outcome;
}

// Graphs cut where the reader's scanner cuts them: '#' comments glued to a
// token, HTML strings holding CDATA or quoted tag values, and errors at the
// whole text's positions. Graphviz reads the first four rows so too (it knows
// no CDATA or quotes in HTML strings).
TEST(DotGraphs, EachGraphReadsAsTheReaderCutsIt) {
  // In the first row the '#' hides "}digraph{x}" up to the line end, so the brace on the next line
  // closes the first graph and c has index 1. In the row with an error in a later graph, the open
  // quote at 3:9 runs over graph{c} as well, so there is no index 2. After "graph{a}" the '$' and
  // graph{b} stay in the first part, and so index 0 fails although its own braces are closed.
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"'#' glued to a token hides a graph", "digraph{a#}digraph{x}\n}\ndigraph{c}\n", "0: a | 1: c"},
      {"'#' after a brace", "graph{#}\n{}}", "0:"},
      {"'#' after a graph", "graph{x}#\ngraph{z}", "0: x | 1: z"},
      {"indented '#' line between graphs", "graph{x}\n  # graph{y}\ngraph{z}", "0: x | 1: z"},
      {"CDATA holding '<' in an HTML string",
       "digraph{a [l=<<![CDATA[<]]>>]}\ndigraph{b}\ndigraph{c}\n", "0: a | 1: b | 2: c"},
      {"quoted '<' in a tag of an HTML string", "graph{a [l=<<i title=\"<\">x</i>>]}\ngraph{b}",
       "0: a | 1: b"},
      {"unclosed HTML string: the error of the whole text", "graph{<<\">\">}\n",
       "0: error 2:1 Unclosed HTML string (at end of input)"},
      {"a later graph's error at its own line, the earlier graphs read",
       "graph{a}\n\ngraph{b \"}\ngraph{c}", "0: a | 1: error 3:9 Invalid character (char is '\"')"},
      {"an error between graphs stays with the graph before", "graph{a}\n  $ graph{b}",
       "0: error 2:3 Invalid character (char is '$')"},
      {"a stray token after the last graph", "graph{a}\nb",
       "0: error 2:1 Wanted end of file (token is \"<identifier> 'b'\")"},
  };
  for (const auto& [label, text, expected] : cases) EXPECT_EQ(graphs_by_index(text), expected) << label;
  // One graph read through its span as the whole text reads.
  simple_graph whole(true);
  // The same text as in the row on the unclosed HTML string, given straight to the DOT reader.
  // Position and message must match, which shows that cutting the text changes neither.
  try {
    vorlix::read_graphviz("graph{<<\">\">}\n", whole);
    ADD_FAILURE() << "read";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    EXPECT_EQ(std::to_string(error.line()) + ":" + std::to_string(error.column()) + " " + error.what(),
              "2:1 Unclosed HTML string (at end of input)");
  }
}

// An unclosed graph is a graph of its own, running to the end of the text;
// the graphs before it read.
TEST(DotGraphs, AnUnclosedGraphIsLeftToTheReader) {
  // The quoted brace is a string, not the end of the graph. The text ends after 13 characters of
  // its second line, so the end of input is reported at 2:14.
  EXPECT_EQ(graphs_by_index("graph { a }\ngraph { b \"}\""),
            "0: a | 1: error 2:14 Invalid start token for statement (token is \"<eof> ''\")");
}

TEST(FileReaderPaths, MissingFileAndDirectory) {
  simple_graph graph(true);
  // A path that cannot be read is a std::system_error, not a graph_format_error, so callers can
  // tell a file problem from a bad text. A directory counts as one too.
  EXPECT_THROW(vorlix::read_graph_file("/nonexistent/x.graphml", graph), std::system_error);
  EXPECT_THROW(vorlix::read_graph_file(std::filesystem::temp_directory_path().string(), graph),
               std::system_error);
  // The process id keeps test processes that run at the same time from sharing the file.
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("vorlix_file_reader_test_" + std::to_string(::getpid()) + ".gv"))
          .string();
  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // the file closed before the read below.
  std::ofstream(path) << "graph { a -- b }";
  const vorlix::graph_read_result result = vorlix::read_graph_file(path, graph);
  std::filesystem::remove(path);
  EXPECT_EQ(result.format, graph_file_format::dot);
  EXPECT_EQ(graph.edge_count(), 1u);
}

TEST(DotGraphs, AFailedGraphOfSeveralDoesNotStopTheRest) {
  std::istringstream in("digraph { a -> ; }\ndigraph { b }\ngraph { c -- ; }\ndigraph { d }\n");
  simple_graph graph(true);
  std::vector<std::string> seen;
  // Same function as in EachGraphInTurn, now with a second callback for failures: with it an error
  // is handed over, and reading goes on with the next graph.
  vorlix::read_each_graph(
      in, "x.dot", graph, graph_read_options(),
      [&](const simple_graph& one, std::size_t index, const vorlix::graph_read_result&) {
        seen.push_back(std::to_string(index) + ": " + std::string(one.vertex_name(0)));
      },
      [&](std::size_t index, const vorlix::graph_read_result& result) {
        try {
          // The callback gets no exception object and rethrows the current one, so it has to be
          // called while read_each_graph is still handling that exception. With none active, a
          // bare throw ends the program.
          throw;
        } catch (const vorlix::bad_graphviz_syntax& error) {
          seen.push_back(std::to_string(index) + " of " + std::to_string(result.graph_count) +
                         " failed at " + std::to_string(error.line()) + ":" +
                         std::to_string(error.column()));
        }
      });
  EXPECT_EQ(seen, (std::vector<std::string>{"0 of 4 failed at 1:16", "1: b", "2 of 4 failed at 3:14",
                                            "3: d"}));
}

// A file of the test's own, removed when it ends.
struct scratch_file {
  explicit scratch_file(const std::string& name, const std::string& text)
      : path((std::filesystem::temp_directory_path() /
              ("vorlix_file_reader_test_" + std::to_string(::getpid()) + "_" + name))
                 .string()) {
    // Binary mode writes the bytes as given, without line end conversion. The temporary stream
    // closes the file here, so it is complete once the constructor returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Removal in the destructor also happens when a failed assertion or an exception ends the test
  // early.
  ~scratch_file() { std::filesystem::remove(path); }
  std::string path;
};

TEST(FileReaderMessages, XmlErrorsNameTheFile) {
  const std::string broken = "<graphml>\n<graph>\n</graph x>\n";
  const scratch_file file("broken.graphml", broken);
  // Takes each way of reading as a callable, and checks the parts of the error that must not
  // depend on the name. The returned text is the part that does; "read" comes back when nothing
  // was thrown and so fails the comparison.
  const auto message_of = [](const auto& read) -> std::string {
    try {
      read();
    } catch (const vorlix::property_tree::xml_parser::xml_parser_error& error) {
      EXPECT_EQ(error.bare_message(), "expected >");
      EXPECT_EQ(error.line_number(), 3u);
      return error.what();
    }
    return "read";
  };
  simple_graph graph(true);
  EXPECT_EQ(message_of([&] { vorlix::read_graph_file(file.path, graph); }), file.path + "(3): expected >");
  // For a stream the name given by the caller stands where the path would, though no such file
  // exists.
  EXPECT_EQ(message_of([&] { read_text(broken, "named.graphml", graph); }), "named.graphml(3): expected >");
  // This call goes to the GraphML file reader without format detection, and must name the file in
  // the same way.
  EXPECT_EQ(message_of([&] { vorlix::read_graphml_file(file.path, graph.graphml_builder()); }),
            file.path + "(3): expected >");
  // Without a name the XML layer's own placeholder stays.
  EXPECT_EQ(message_of([&] { read_text(broken, "", graph); }), "<unspecified file>(3): expected >");
}

TEST(FileReaderMessages, GraphmlForcedOnOtherXmlSaysWhatItIs) {
  graph_read_options forced;
  forced.format = graph_file_format::graphml;
  // Forcing GraphML still looks at the root element, so the user learns what the file is instead
  // of getting an error from deep inside the reader.
  EXPECT_EQ(refusal("<?xml version='1.0'?>\n<html><body/></html>", "page.graphml", forced),
            "XML whose root element is 'html', not GraphML or DOT");
  EXPECT_EQ(refusal("<g:graphml xmlns:g='x'/>", "x.graphml", forced),
            "GraphML with a namespace prefix ('g:graphml'): the reader takes GraphML elements "
            "without a prefix");
}

TEST(FileReaderMessages, MixedGraphmlDirectednessNamesTheFirstEdgeThatMixes) {
  const struct {
    const char* name;
    const char* edgedefault;
    std::string edges;
    bool directed;
    std::uint64_t line;
    std::uint64_t column;
    const char* source;
    const char* error_class;  // of the second read: the first edge unlike its directedness
  } cases[] = {
      // Declared directed; the first undirected edge comes after directed ones.
      {"later edge", "directed", "<edge source='a' target='b'/>\n  <edge source='b' target='c' directed='false'/>",
       false, 3, 3, "b", "directed_graph_error"},
      // The very first edge differs from the declaration: the mixing edge is
      // the first one like the declaration after it.
      {"first edge", "directed", "<edge source='a' target='b' directed='false'/>\n<edge source='c' target='d'/>",
       true, 3, 1, "c", "directed_graph_error"},
      // Declared undirected: the second read, directed, fails on the first edge.
      {"undirected declared", "undirected",
       "<edge source='a' target='b'/>\n<edge source='c' target='d' directed='true'/>", true, 3, 1, "c",
       "undirected_graph_error"},
  };
  for (const auto& c : cases) {
    simple_graph graph(true);
    try {
      read_text("<graphml><graph edgedefault='" + std::string(c.edgedefault) + "'>\n  " + c.edges +
                    "</graph></graphml>",
                "", graph);
      ADD_FAILURE() << c.name << ": read";
    } catch (const vorlix::graph_exception& error) {
      // One exception carries two things: its class is that of the reader's error, and the details
      // of the mixing edge are reached by a cast to graphml_mixed_edges. Code that catches only
      // the base class can still get at them.
      const auto* mixed = dynamic_cast<const vorlix::graphml_mixed_edges*>(&error);
      // This has to be fatal, because the lines below use the pointer. It ends the whole test, not
      // just this row.
      ASSERT_NE(mixed, nullptr) << c.name;
      EXPECT_EQ(mixed->edge_directed(), c.directed) << c.name;
      EXPECT_EQ(mixed->edge_line(), c.line) << c.name;
      EXPECT_EQ(mixed->edge_column(), c.column) << c.name;
      EXPECT_EQ(mixed->edge_source(), c.source) << c.name;
      // The error's own class and text are those of the second read.
      const bool directed_error = dynamic_cast<const vorlix::directed_graph_error*>(&error) != nullptr;
      EXPECT_EQ(directed_error ? "directed_graph_error" : "undirected_graph_error",
                std::string(c.error_class))
          << c.name;
    }
  }
}

}  // namespace
