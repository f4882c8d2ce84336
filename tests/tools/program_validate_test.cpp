// vorlix-graph validate: the exact line and JSON forms, the exit status with
// and without --strict, standard input, and files that cannot be opened.
#include "program_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace program_test;

const std::string suspicious_graphml =
    "<graphml>\n"
    "  <key id='w' for='edge' attr.name='weight' attr.type='int'/>\n"
    "  <graph edgedefault='directed'>\n"
    "    <node id='a'/>\n"
    "    <edge source='a' target='b' directed='false'><data key='w'>heavy</data></edge>\n"
    "  </graph>\n"
    "</graphml>\n";

const std::string note_only_graphml =
    "<graphml><graph edgedefault='directed'><node id='a'/>\n"
    "<edge source='a' target='a' directed='false'/></graph></graphml>\n";

TEST_F(Program, ValidatePrintsEveryFindingAsACompilerDoes) {
  const std::string graph = file("g.graphml", suspicious_graphml);
  const std::string dot = file("d.gv", "digraph {\n  a [colour=red]\n}\n");
  const outcome result = run({"validate", graph, dot});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  // Findings follow the order of the files on the command line and, within a file, the position in
  // the text. They go to standard output, so standard error stays empty even though the status is
  // 1.
  EXPECT_EQ(result.out,
            graph + ":5:22: error: edge target 'b' names no declared node; the reader creates it [undeclared-node]\n" +
            graph + ":5:33: note: edge is directed=\"false\" in a graph whose edgedefault is directed [mixed-direction]\n" +
            graph + ":5:50: error: value 'heavy' is not an int (a whole number of 32 bits), as key 'w' declares attr.type=\"int\" [bad-value]\n" +
            dot + ":2:6: warning: 'colour' is not a node attribute of Graphviz; did you mean 'color'? [unknown-attribute]\n");
}

TEST_F(Program, ValidateJsonIsOneObjectPerLine) {
  const std::string dot = file("d.gv", "digraph {\n  a [colour=red]\n  b -- c\n}\n");
  const outcome result = run({"validate", "--json", dot});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "{\"file\": \"" + dot + "\", \"line\": 2, \"column\": 6, \"severity\": \"warning\", \"code\": "
            "\"unknown-attribute\", \"message\": \"'colour' is not a node attribute of Graphviz; did you mean "
            "'color'?\"}\n"
            "{\"file\": \"" + dot + "\", \"line\": 3, \"column\": 5, \"severity\": \"error\", \"code\": \"syntax\", "
            "\"message\": \"Using -- in directed graph (token is \\\"<dash-dash> '--'\\\")\"}\n");
}

TEST_F(Program, ValidateExitsWithOneOnlyForErrorsUnlessStrict) {
  const std::string warned = file("w.gv", "digraph { a [colour=red] }\n");
  const std::string noted = file("n.graphml", note_only_graphml);
  const std::string clean = file("c.gv", "digraph { a -> b }\n");
  EXPECT_EQ(run({"validate", clean}).status, 0);
  EXPECT_EQ(run({"validate", clean}).out, "");
  EXPECT_EQ(run({"validate", warned, noted}).status, 0);
  EXPECT_EQ(run({"validate", "--strict", warned}).status, 1);
  // Strict mode changes the printed severity too: what is a note without it is printed as a
  // warning here.
  const outcome strict_note = run({"validate", "--strict", noted});
  EXPECT_EQ(strict_note.status, 1);
  EXPECT_EQ(strict_note.out, noted +
                                 ":2:29: warning: edge is directed=\"false\" in a graph whose edgedefault is "
                                 "directed [mixed-direction]\n");
}

TEST_F(Program, ValidateReadsStandardInputAndReportsUnopenableFiles) {
  const outcome piped = run({"validate", "-"}, "graph { a -- a [weigth=2] }\n");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out,
            "<stdin>:1:17: warning: 'weigth' is not an edge attribute of Graphviz; did you mean 'weight'? "
            "[unknown-attribute]\n");
  // A file that cannot be opened gives status 1, like a finding of severity error, but its message
  // goes to standard error.
  const outcome missing = run({"validate", path("none.graphml")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "vorlix-graph: " + path("none.graphml") + ": cannot open: No such file or directory\n");
}

TEST_F(Program, ValidateUsageErrorsExitWithTwo) {
  EXPECT_EQ(run({"validate"}).status, 2);
  // x.gv is never created, yet the status is 2 and not the 1 of an unopenable file: a wrong option
  // is refused first.
  EXPECT_EQ(run({"validate", "--stats", "x.gv"}).status, 2);
  EXPECT_EQ(run({"check", "--strict", "x.gv"}).status, 2);
  EXPECT_EQ(run({"validate", "--help"}).status, 0);
}

}  // namespace
