// What validation promises beyond the codes: the syntax finding carries the
// reader's own message at the reader's place, findings come sorted whatever
// order the checks meet them in, a code is capped with one "... and N more" at
// the first one left out, columns stay right past the parser's 64 KiB pages,
// and over the corpus a file reads exactly when validation finds nothing that
// stops the reader.
#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/validate.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using vorlix::finding;
using vorlix::finding_severity;

// The text comes from a string stream, so the name needs no file behind it; its extension serves
// to tell the format.
std::vector<finding> validate_text(const std::string& text, const std::string& name,
                                   const vorlix::validate_options& options = {}) {
  std::istringstream in(text);
  return vorlix::validate_graph(in, name, options);
}

// The message of the error read_graph throws, with its line and column.
struct read_failure {
  std::string message;
  std::uint64_t line = 0;
  // Stays 0 for XML failures, whose error is read for its line only; just DOT failures can be
  // compared by column.
  std::uint64_t column = 0;
};

// Runs the reader on the same text validation gets. Only the two parser errors are translated; any
// other exception leaves the function and fails the calling test.
read_failure failure_of_read(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  vorlix::simple_graph graph(true);
  try {
    vorlix::read_graph(in, name, graph);
  } catch (const vorlix::bad_graphviz_syntax& error) {
    return {error.what(), error.line(), error.column()};
  } catch (const vorlix::property_tree::file_parser_error& error) {
    return {error.bare_message(), error.line_number(), 0};
  }
  // ADD_FAILURE records the failure and goes on, so that a value can still be returned; FAIL
  // returns nothing and would not compile here.
  ADD_FAILURE() << "the read did not fail";
  return {};
}

TEST(Validate, SyntaxFindingIsTheReadersOwnMessageAtItsPlace) {
  const std::string dot = "digraph {\n  a -> b;\n  c -- d\n}\n";
  const read_failure dot_failure = failure_of_read(dot, "a.dot");
  const std::vector<finding> dot_findings = validate_text(dot, "a.dot");
  ASSERT_EQ(dot_findings.size(), 1u);
  EXPECT_EQ(dot_findings[0].code, "syntax");
  EXPECT_EQ(dot_findings[0].severity, finding_severity::error);
  EXPECT_EQ(dot_findings[0].message, dot_failure.message);
  // The literal pins the wording as well: the comparison above alone would still pass if reader
  // and validator changed together.
  EXPECT_EQ(dot_findings[0].message, "Using -- in directed graph (token is \"<dash-dash> '--'\")");
  EXPECT_EQ(dot_findings[0].line, dot_failure.line);
  EXPECT_EQ(dot_findings[0].column, dot_failure.column);

  const std::string xml = "<graphml>\n  <graph edgedefault='directed'>\n    <node id='a'/></nodes>\n";
  const read_failure xml_failure = failure_of_read(xml, "a.graphml");
  const std::vector<finding> xml_findings = validate_text(xml, "a.graphml");
  ASSERT_EQ(xml_findings.size(), 1u);
  EXPECT_EQ(xml_findings[0].code, "syntax");
  EXPECT_EQ(xml_findings[0].message, xml_failure.message);
  EXPECT_EQ(xml_findings[0].line, xml_failure.line);
  EXPECT_EQ(xml_findings[0].line, 4u);  // the input ends inside the graph element
  EXPECT_EQ(xml_findings[0].column, 1u);
}

TEST(Validate, MessagesSayWhatAndSuggest) {
  const std::vector<finding> findings =
      validate_text("graph { a [colour=red]; a -- b [arowhead=none] }", "a.gv");
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].message, "'colour' is not a node attribute of Graphviz; did you mean 'color'?");
  EXPECT_EQ(findings[1].message, "'arowhead' is not an edge attribute of Graphviz; did you mean 'arrowhead'?");
  const std::vector<finding> graphml = validate_text(
      "<graphml><graph edgedefault='directed'><node id='a'/><edge source='a' target='b'/></graph></graphml>",
      "a.graphml");
  ASSERT_EQ(graphml.size(), 1u);
  EXPECT_EQ(graphml[0].message, "edge target 'b' names no declared node; the reader creates it");
}

TEST(Validate, FindingsAreSortedAndEachCodeCappedAtItsFirstPositions) {
  // Edges on lines 2 to 4, nodes on lines 5 to 7: the checks meet the nodes'
  // empty ids first, the edges' after.
  const std::string text =
      "<graphml><graph edgedefault='directed'>\n"
      "<edge source='' target='x'/>\n"
      "<edge source='' target='x'/>\n"
      "<edge source='' target='x'/>\n"
      "<node id=''/>\n"
      "<node id='x'/>\n"
      "<node id=''/>\n"
      "</graph></graphml>\n";
  vorlix::validate_options options;
  options.most_per_code = 2;
  const std::vector<finding> findings = validate_text(text, "a.graphml", options);
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].line, 2u);
  EXPECT_EQ(findings[1].line, 3u);
  EXPECT_EQ(findings[2].line, 4u);
  EXPECT_EQ(findings[2].column, 7u);
  EXPECT_EQ(findings[2].code, "empty-id");
  EXPECT_EQ(findings[2].message, "... and 3 more");
  // The cap counts each code by itself: the one duplicate-node stays although empty-id is already
  // cut. It marks the second node with an empty id.
  EXPECT_EQ(findings[3].line, 7u);
  EXPECT_EQ(findings[3].code, "duplicate-node");
  EXPECT_EQ(validate_text(text, "a.graphml").size(), 6u);  // 5 empty ids and a duplicate
}

TEST(Validate, AHundredOfACodeThenOneSummary) {
  std::string text = "<graphml><graph edgedefault='directed'><node id='a'>\n";
  for (int i = 0; i < 150; ++i) text += "<data key='nope'>1</data>\n";
  text += "</node></graph></graphml>\n";
  const std::vector<finding> findings = validate_text(text, "a.graphml");
  ASSERT_EQ(findings.size(), 101u);
  EXPECT_EQ(findings[99].line, 101u);
  EXPECT_EQ(findings[100].line, 102u);
  EXPECT_EQ(findings[100].message, "... and 50 more");
  EXPECT_EQ(findings[100].code, "undeclared-key");
}

TEST(Validate, ColumnsPastTheParsersPages) {
  // One line longer than a 64 KiB page, then a line feed in a later page.
  const std::string padding(70000, ' ');
  const std::string text = "<graphml><graph edgedefault='directed'>" + padding + "<node id=''/>\n" + padding +
                           padding + "  <node id=''/></graph></graphml>\n";
  const std::vector<finding> findings = validate_text(text, "a.graphml");
  ASSERT_EQ(findings.size(), 3u);  // two empty ids, one duplicate
  EXPECT_EQ(findings[0].line, 1u);
  EXPECT_EQ(findings[0].column, 39 + padding.size() + 7);
  EXPECT_EQ(findings[1].line, 2u);
  EXPECT_EQ(findings[1].column, 2 * padding.size() + 3);
  EXPECT_EQ(findings[1].code, "duplicate-node");
  EXPECT_EQ(findings[2].column, 2 * padding.size() + 9);
}

TEST(Validate, ForcedFormatAndMissingGraphmlElement) {
  vorlix::validate_options options;
  options.format = vorlix::graph_file_format::graphml;
  const std::vector<finding> findings = validate_text("<?xml version='1.0'?>\n  <graph/>\n", "a.xml", options);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].code, "missing-element");
  EXPECT_EQ(findings[0].line, 2u);
  EXPECT_EQ(findings[0].column, 3u);
  EXPECT_EQ(findings[0].message, "no graphml element: the document's root is 'graph'");
}

TEST(Validate, AFileThatCannotBeOpenedThrows) {
  EXPECT_THROW(vorlix::validate_graph_file("/nonexistent/graph.graphml"), std::system_error);
}

// The codes of what the reader refuses: a file reads when none is found.
bool stops_the_reader(const finding& f) {
  // Severity would not do as the test: undeclared-node is an error, yet the reader creates the
  // node and goes on. The code mixed-direction is left out because the corpus test checks it
  // separately.
  static const std::set<std::string> codes = {"syntax", "missing-attribute", "bad-domain", "missing-element",
                                              "format"};
  return codes.count(f.code) != 0;
}

TEST(Validate, CorpusFilesReadExactlyWhenNothingStopsTheReader) {
  const std::filesystem::path root(VORLIX_CORPUS_DIR);
  if (!std::filesystem::is_directory(root / "graphml")) GTEST_SKIP() << "corpus not found at " << root;
  std::size_t files = 0;
  for (const char* kind : {"graphml", "dot"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / kind)) {
      const std::string path = entry.path().string();
      if (entry.path().extension() == ".tsv" || entry.path().extension() == ".md") continue;
      std::string failure;
      try {
        vorlix::simple_graph graph(true);
        std::ifstream in(path, std::ios::binary);
        vorlix::read_each_graph(in, path, graph, {}, [](const vorlix::simple_graph&, std::size_t,
                                                         const vorlix::graph_read_result&) {});
      } catch (const vorlix::directed_graph_error&) {
        // Handlers are tried in order, so the direction errors come before the general one and get
        // a mark of their own.
        failure = "direction";
      } catch (const vorlix::undirected_graph_error&) {
        failure = "direction";
      } catch (const std::exception& error) {
        // The text doubles as the flag: an empty failure means that the file was read without an
        // error.
        failure = error.what();
      }
      const std::vector<finding> findings = vorlix::validate_graph_file(path);
      bool stopped = false;
      bool mixed = false;
      for (const finding& f : findings) {
        stopped = stopped || stops_the_reader(f);
        mixed = mixed || f.code == "mixed-direction";
      }
      // A direction failure only needs its note. Otherwise the rule holds both ways: a stopping
      // code without a failed read is as wrong as a failed read without such a code. A note on a
      // file that reads is not looked at.
      if (failure == "direction") EXPECT_TRUE(mixed) << path;
      else EXPECT_EQ(stopped, !failure.empty()) << path << ": " << failure;
      ++files;
    }
  }
  // Keeps the test from passing on an empty or shrunken corpus; .tsv and .md entries are not
  // counted.
  EXPECT_GT(files, 700u);
}

}  // namespace
