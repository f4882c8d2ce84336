// Every finding code on a small file that shows it: the whole list of findings
// (line, column, severity, code) is compared, so a finding at the wrong place,
// a missing one and an extra one all fail. Lines and columns point at the '<'
// of the element or the first byte of the attribute or value concerned.
#include <vorlix/graph/validate.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix::finding;

// Runs with default options, so no case here may expect more findings of one code than the default
// cap lets through.
std::vector<finding> validate_text(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  return vorlix::validate_graph(in, name);
}

// "LINE:COLUMN SEVERITY CODE" per finding, in the order given.
std::vector<std::string> summary(const std::vector<finding>& findings) {
  // Each finding becomes one line of text, such as "4:22 error undeclared-node", so a failed
  // comparison prints both lists readably. The message is left out: a change of wording alone does
  // not fail these cases.
  std::vector<std::string> lines;
  for (const finding& f : findings)
    lines.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                    vorlix::severity_name(f.severity) + " " + f.code);
  return lines;
}

struct code_case {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // The extension alone does not settle the matter: "a.graphml" with a root other than graphml
  // ends in a single format finding at 1:1, just as "a.txt" does with bytes of neither format.
  const char* file_name;  // its extension tells the format
  // Turned into a std::string from the pointer, so it ends at the first zero byte; a case with a
  // zero byte inside would need another type here.
  const char* text;
  // An empty list demands no finding at all, warnings and notes included, as for clean_graphml and
  // clean_dot. Order counts too, by line and then by column: in missing_attributes_and_bad_domain
  // the warning at 1:10 comes before the error at 1:22.
  std::vector<std::string> expected;
};

// Several cases set a harmless neighbour beside the fault, so that a check that reports too much
// fails as well. In the GraphML case of bad values, 2147483648 is refused for the int key at 8:3,
// being one past 2147483647, but accepted for the long key, and TRUE and -INF pass. In the case of
// duplicate attributes, color is repeated over two brackets of one statement and found at 2:28,
// while the two statements for b may each set it. Columns count from 1, blanks included: in "
// <edge source='a' target='b'/>" target starts at 22.
const code_case cases[] = {
    {"clean_graphml", "a.graphml",
     "<graphml>\n"
     "  <key id='w' for='edge' attr.name='weight' attr.type='double'/>\n"
     "  <graph edgedefault='directed'>\n"
     "    <node id='a'/><node id='b'/>\n"
     "    <edge source='a' target='b'><data key='w'>0x1.8p+0</data></edge>\n"
     "  </graph>\n"
     "</graphml>\n",
     {}},
    {"undeclared_node", "a.graphml",
     "<graphml>\n"
     "  <graph edgedefault='directed'>\n"
     "    <node id='a'/>\n"
     "    <edge source='a' target='b'/>\n"
     "  </graph>\n"
     "</graphml>\n",
     {"4:22 error undeclared-node"}},
    {"empty_id_of_node_source_and_target", "a.graphml",
     "<graphml><graph edgedefault='directed'>\n"
     "<node id=''/>\n"
     "<edge source='' target=\"\"/>\n"
     "</graph></graphml>\n",
     {"2:7 error empty-id", "3:7 error empty-id", "3:17 error empty-id"}},
    {"duplicate_node_in_one_graph_only", "a.graphml",
     "<graphml>\n"
     "<graph edgedefault='directed'><node id='a'/>\n"
     "  <node id='a'/></graph>\n"
     "<graph edgedefault='directed'><node id='a'/></graph>\n"
     "</graphml>\n",
     {"3:3 error duplicate-node"}},
    {"duplicate_edge_id", "a.graphml",
     "<graphml><graph edgedefault='undirected'><node id='a'/>\n"
     "<edge id='e' source='a' target='a'/>\n"
     "<edge source='a' target='a'   id='e'/>\n"
     "</graph></graphml>\n",
     {"3:31 error duplicate-edge-id"}},
    {"duplicate_key", "a.graphml",
     "<graphml>\n"
     "<key id='k' for='node' attr.name='x' attr.type='int'/>\n"
     " <key id='k' for='node' attr.name='y' attr.type='int'/>\n"
     "<graph edgedefault='directed'/></graphml>\n",
     {"3:2 error duplicate-key"}},
    {"undeclared_key", "a.graphml",
     "<graphml><graph edgedefault='directed'>\n"
     "<node id='a'><data key='nope'>1</data></node>\n"
     "</graph></graphml>\n",
     {"2:20 error undeclared-key"}},
    {"key_domain", "a.graphml",
     "<graphml><key id='k' for='node' attr.name='x' attr.type='string'/>\n"
     "<graph edgedefault='directed'><node id='a'/>\n"
     "<edge source='a' target='a'><data key='k'>v</data></edge>\n"
     "</graph></graphml>\n",
     {"3:35 warning key-domain"}},
    {"bad_value_of_int_boolean_double_and_default", "a.graphml",
     "<graphml>\n"
     "<key id='i' for='node' attr.name='i' attr.type='int'/>\n"
     "<key id='b' for='node' attr.name='b' attr.type='boolean'/>\n"
     "<key id='d' for='node' attr.name='d' attr.type='double'><default>x</default></key>\n"
     "<key id='l' for='node' attr.name='l' attr.type='long'/>\n"
     "<graph edgedefault='directed'><node id='a'>\n"
     "  <data key='i'>abc</data><data key='b'>yes</data>\n"
     "  <data key='i'>2147483648</data><data key='l'>2147483648</data>\n"
     "  <data key='b'>TRUE</data><data key='d'>-INF</data>\n"
     "</node></graph></graphml>\n",
     {"4:57 error bad-value", "7:3 error bad-value", "7:27 error bad-value", "8:3 error bad-value"}},
    {"unnamed_and_untyped_keys_but_not_yed_graphics", "a.graphml",
     "<graphml>\n"
     "<key id='a' for='node' attr.type='int'/>\n"
     "<key id='b' for='node' attr.name='b'/>\n"
     "<key id='c' for='node' yfiles.type='nodegraphics'/>\n"
     "<graph edgedefault='directed'/></graphml>\n",
     {"2:1 warning unnamed-key", "3:1 warning untyped-key"}},
    {"unknown_type_but_list_types_known", "a.graphml",
     "<graphml>\n"
     "<key id='a' for='node' attr.name='a' attr.type='integer'/>\n"
     "<key id='b' for='node' attr.name='b' attr.type='vector_double'/>\n"
     "<key id='c' for='node' attr.name='c' attr.type='string[]'/>\n"
     "<key id='d' for='node' attr.name='d' attr.type='vector_bool'/>\n"
     "<key id='e' for='node' attr.name='e' attr.type='vector_char'/>\n"
     "<graph edgedefault='directed'/></graphml>\n",
     {"2:38 warning unknown-type", "6:38 warning unknown-type"}},
    {"small_hyperedge", "a.graphml",
     "<graphml><graph edgedefault='undirected'><node id='a'/>\n"
     "  <hyperedge><endpoint node='a'/></hyperedge>\n"
     "  <hyperedge><endpoint node='a'/><endpoint node='a'/></hyperedge>\n"
     "</graph></graphml>\n",
     {"2:3 error small-hyperedge"}},
    {"unknown_port_of_edge_and_endpoint", "a.graphml",
     "<graphml><graph edgedefault='undirected'>\n"
     "<node id='a'><port name='p'><port name='q'/></port></node>\n"
     "<edge source='a' target='a' sourceport='q' targetport='r'/>\n"
     "<hyperedge><endpoint node='a' port='p'/><endpoint node='a' port='s'/></hyperedge>\n"
     "</graph></graphml>\n",
     {"3:44 error unknown-port", "4:60 error unknown-port"}},
    {"mixed_direction_is_a_note", "a.graphml",
     "<graphml><graph edgedefault='directed'><node id='a'/>\n"
     "<edge source='a' target='a' directed='false'/>\n"
     "<edge source='a' target='a' directed='true'/>\n"
     "</graph></graphml>\n",
     {"2:29 note mixed-direction"}},
    {"mixed_direction_of_graphs_with_edges", "a.graphml",
     "<graphml><graph edgedefault='directed'><node id='a'/></graph>\n"
     "<graph edgedefault='undirected'/>\n"
     "<graph edgedefault='undirected'><edge source='a' target='a'/></graph>\n"
     "</graphml>\n",
     {"3:8 note mixed-direction"}},
    {"missing_attributes_and_bad_domain", "a.graphml",
     "<graphml><key id='k' for='vertex'/>\n"
     "<graph><node/><edge source='x'/><node id='x'><data>1</data></node></graph>\n"
     "</graphml>\n",
     {"1:10 warning unnamed-key", "1:22 error bad-domain", "2:1 error missing-attribute", "2:8 error missing-attribute",
      "2:15 error missing-attribute", "2:46 error missing-attribute"}},
    {"graphml_syntax_at_its_place", "a.graphml", "<graphml>\n<graph edgedefault='directed'>\n  <node id='a'\n",
     {"4:1 error syntax"}},
    {"clean_dot", "a.dot",
     "digraph G {\n"
     "  compound=true; node [shape=box, label=<<B>x</B><BR/>y>];\n"
     "  subgraph cluster_a { label=\"A\"; rank=same; a }\n"
     "  a -> b [lhead=cluster_a, penwidth=2.5, constraint=false, weight=3];\n"
     "}\n",
     {}},
    {"unknown_attribute_with_and_without_a_suggestion", "a.dot",
     "graph {\n"
     "  a [colour=red, frobnicate=1];\n"
     "  a -- b [arowhead=none]; rank=same\n"
     "}\n",
     {"2:6 warning unknown-attribute", "2:18 warning unknown-attribute", "3:11 warning unknown-attribute",
      "3:27 warning unknown-attribute"}},
    {"duplicate_attribute_over_brackets_of_one_statement", "a.dot",
     "digraph {\n"
     "  a [color=red, shape=box][color=blue];\n"
     "  b [color=red]; b [color=blue]\n"
     "}\n",
     {"2:28 warning duplicate-attribute"}},
    {"bad_html_points_into_the_value", "a.dot",
     "digraph {\n"
     "  a [label=<<B>x</I>>];\n"
     "  b [label=<<TD>x</TD>>];\n"
     "  c [label=<<BLINK>x</BLINK>>];\n"
     "  d [label=<<FONT COLOR=red>x</FONT>>];\n"
     "  e [label=<<B>x>];\n"
     "}\n",
     {"2:17 error bad-html", "3:13 error bad-html", "4:13 error bad-html", "5:19 error bad-html",
      "6:13 error bad-html"}},
    {"edge_to_subgraph_port", "a.dot",
     "digraph {\n"
     "  {a:n b@45} -> c\n"
     "  c -> subgraph s { d:p }\n"
     "  { e:p } f:p\n"
     "}\n",
     {"2:5 warning edge-to-subgraph-port", "2:9 warning edge-to-subgraph-port",
      "3:22 warning edge-to-subgraph-port"}},
    {"bad_value_of_numbers_and_truth_values", "a.dot",
     "digraph {\n"
     "  a [penwidth=thick, peripheries=1.5];\n"
     "  a -> a [constraint=maybe, weight=2];\n"
     "}\n",
     {"2:15 warning bad-value", "2:34 warning bad-value", "3:22 warning bad-value"}},
    {"unknown_cluster_and_no_compound", "a.dot",
     "digraph {\n"
     "  subgraph cluster_a { a } subgraph b { b }\n"
     "  a -> b [lhead=cluster_a, ltail=b];\n"
     "}\n",
     {"3:17 warning no-compound", "3:34 warning unknown-cluster"}},
    {"dot_syntax_and_nothing_after_it", "a.dot",
     "digraph {\n"
     "  a [colour=red]\n"
     "  b -- c [colour=red]\n"
     "}\n",
     {"2:6 warning unknown-attribute", "3:5 error syntax"}},
    {"every_graph_of_a_dot_text", "a.dot",
     "graph { a [colour=1] }\n"
     "graph { b [colour=1] }\n",
     {"1:12 warning unknown-attribute", "2:12 warning unknown-attribute"}},
    {"neither_format", "a.txt", "\x01\x02\x03", {"1:1 error format"}},
    {"other_xml", "a.graphml", "<?xml version='1.0'?>\n<graph/>\n", {"1:1 error format"}},
};

// Holds no state; it only fixes the parameter type. One test is made per row, so a failing case
// does not hide those after it and can be run alone by its name.
class ValidateCodes : public ::testing::TestWithParam<code_case> {};

// The code a value gets can depend on the rest of the text. For lhead=cluster_a at 3:17 the
// cluster exists but the graph does not set compound=true, so no-compound is due; b at 3:34 is a
// subgraph but no cluster, so unknown-cluster is. Among the three graphs of
// mixed_direction_of_graphs_with_edges, the undirected one without edges draws no note, and the
// one with an edge draws it at 3:8.
TEST_P(ValidateCodes, EachFindingAtItsPlace) {
  const code_case& c = GetParam();
  EXPECT_EQ(summary(validate_text(c.text, c.file_name)), c.expected);
}

// The lambda names each test after its row, as in
// Codes/ValidateCodes.EachFindingAtItsPlace/clean_dot. Without it GoogleTest would number the
// tests, and a row put in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Codes, ValidateCodes, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<code_case>& info) { return info.param.name; });

}  // namespace
