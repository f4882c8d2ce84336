// The DOT parser: what a text becomes in the document (nodes, edges, scopes,
// defaults, strict rules) and the exact text of every syntax error.
#include "graphviz/dot_parser.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace vorlix::read_graphviz_detail {
namespace {

// " [name=value,...]" from a visit of attributes, empty when there are none.
struct attribute_text {
  // Stays without its closing bracket while attributes arrive: w=1 and then v=2 leave " [w=1,v=2".
  // The leading space lets callers append the result straight after a name.
  std::string text;
  void operator()(const std::string& name, const attribute_value& value) {
    text += (text.empty() ? " [" : ",") + name + "=" + std::string(value.text());
  }
  // Adds the bracket to a copy, and only if something was visited, so an element without
  // attributes prints no empty "[]".
  std::string done() const { return text.empty() ? text : text + "]"; }
};

std::string render_attributes(const attribute_list* list) {
  attribute_text text;
  // The lambda refers to the local text instead of handing the function object itself over, so the
  // pieces gather here even if the visitor is copied on the way.
  for_each_attribute({}, list, nullptr, [&](const std::string& name, const attribute_value& value) { text(name, value); });
  return text.done();
}

// A null pointer means the end was written without ports. Location parts come first and the angle
// last, whatever their order in the text: both "c @ v : q" and "c : q @ v" would print as c:q@v,
// and "b : ( x , y ) @ w" prints as b:x:y@w.
std::string render_end(const std::string* name, const std::unique_ptr<const end_ports>& ports) {
  std::string text = *name;
  if (ports) {
    for (const std::string& part : ports->location) text += ":" + part;
    if (!ports->angle.empty()) text += "@" + ports->angle;
  }
  return text;
}

// One line per node, edge, graph attribute list and subgraph record.
std::string render(const dot_document& document) {
  std::string text;
  // One expander serves every node and edge of the document, so a default wrongly carried over
  // from one element to the next would show up in the expected texts.
  defaults_expander expander;
  // Nodes print by name in byte order, not in order of mention: "b ; a ; B" gives B, a, b.
  for (const node_entry* entry : nodes_in_name_order(document)) {
    attribute_text attributes;
    // The expected texts rely on attributes being visited in name order, with defaults and own
    // values already merged: under edge [w=1], the list [ w = 2 v = 3 ] prints as [v=3,w=2].
    for_each_node_attribute(entry->second, expander, [&](const std::string& name, const attribute_value& value) {
      attributes(name, value);
    });
    text += "node " + entry->first + attributes.done() + "\n";
  }
  // Edges keep the order of edge_list, so the expected texts also fix the order in which edges are
  // made. The index is needed besides the record because attributes and ports are looked up by it.
  for (std::size_t index = 0; index < document.edge_list.size(); ++index) {
    const edge_record& edge = document.edge_list[index];
    attribute_text attributes;
    for_each_edge_attribute(document, index, expander, [&](const std::string& name, const attribute_value& value) {
      attributes(name, value);
    });
    // Stands in for an edge that has no entry in ports_of_edges. Both arms of the conditional
    // below are const lvalues of one type, so the reference binds without a copy, which the
    // unique_ptr ends would not allow.
    static const edge_ports none;
    auto found = document.ports_of_edges.find(index);
    const edge_ports& ports = found != document.ports_of_edges.end() ? found->second : none;
    text += "edge " + render_end(edge.source, ports.source) + " " + render_end(edge.target, ports.target) +
            attributes.done() + "\n";
  }
  for (const auto& [scope, attributes] : document.graph_attributes) {
    // A scope whose list is empty prints nothing, whereas a subgraph without members still gets
    // its "subgraph s:" line below. That line is how a case shows that the mere mention of a
    // subgraph creates a record.
    if (!attributes.empty()) text += "graph " + scope + render_attributes(&attributes) + "\n";
  }
  for (const auto& [scope, members] : document.subgraphs) {
    text += "subgraph " + scope + ":";
    for (const subgraph_member& member : members)
      text += std::string(member.names_subgraph ? " subgraph " : " ") + *member.name;
    text += "\n";
  }
  return text;
}

// The flag is the kind of graph the caller wants to fill. A text of the other kind throws before
// anything is rendered, so the table tests derive the flag from the text itself.
std::string parse(const std::string& text, bool directed = true) {
  dot_document document;
  parse_dot(text, document, directed);
  return render(document);
}

// Only bad_graphviz_syntax is turned into text; an exception outside that type leaves the function
// and fails the test. "(no error)" matches no message in the table, so a text that unexpectedly
// parses fails its comparison as well.
std::string syntax_error(const std::string& text, bool directed = true) {
  try {
    parse(text, directed);
  } catch (const bad_graphviz_syntax& error) {
    return error.what();
  }
  return "(no error)";
}

// Whether the header asks for a directed target (so no directedness error).
bool names_digraph(std::string text) {
  // Keywords may come in any case, as in "DiGraph G", so a lower-cased copy is searched. The cast
  // to unsigned char is needed because tolower is undefined for negative values other than EOF,
  // which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Looks through the whole text, not just the header, so an undirected case must not use this
  // word in a name or value.
  return text.find("digraph") != std::string::npos;
}

// The name becomes part of the test's name, so it must be unique within its table and made of
// letters, digits and underscores. The expected text is the complete output of render, so a stray
// node, edge or scope fails the case too.
struct document_case {
  const char* name;
  const char* text;
  const char* expected;
};

class DocumentShape : public testing::TestWithParam<document_case> {};

TEST_P(DocumentShape, RecordsNodesEdgesAndScopes) {
  const document_case& row = GetParam();
  EXPECT_EQ(parse(row.text, names_digraph(row.text)), row.expected);
}

// Ends expand in name order though members are listed as written: { b a } -> { d c } makes a c, a
// d, b c, b d, while the subgraph lines read "b a" and "d c". In
// skipped_numbers_and_nested_members the text itself uses 3 and 1, so the outer anonymous subgraph
// gets 2, the one inside it 4 and { b } gets 5; "___subgraph_~1" is not a generated form and
// reserves nothing. In strict_repeat_applies_its_attributes the second a -> b brings color and w=2
// but keeps style=dotted, and b -> a is a new edge with style=bold.
const document_case document_cases[] = {
    {"empty_body", "digraph { }", ""},
    {"chain_copies_attributes_per_edge", "digraph { a -> b -> c [ w = 1 ] }",
     "node a\nnode b\nnode c\nedge a b [w=1]\nedge b c [w=1]\n"},
    {"nodes_in_name_order", "digraph { b ; a ; B }", "node B\nnode a\nnode b\n"},
    {"subgraph_ends_expand_in_order", "digraph { { b a } -> { d c } }",
     "node a\nnode b\nnode c\nnode d\nedge a c\nedge a d\nedge b c\nedge b d\n"
     "subgraph ___subgraph_1: b a\nsubgraph ___subgraph_2: d c\n"},
    {"edge_statement_members_do_not_expand", "digraph { subgraph s { x -> y } subgraph s -> z }",
     "node x\nnode y\nnode z\nedge x y\nsubgraph s: x y\n"},
    {"reference_without_body_gives_no_edge", "digraph { subgraph t -> a }",
     "node a\nsubgraph t:\n"},
    {"nested_members_expand_once", "digraph { subgraph s { a subgraph s subgraph t { b } } subgraph s -> c }",
     "node a\nnode b\nnode c\nedge a c\nedge b c\nsubgraph s: a subgraph s subgraph t\nsubgraph t: b\n"},
    {"ports_kept_on_edges", "digraph { a : p : n -> b : ( x , y ) @ w -> c @ v : q }",
     "node a\nnode b\nnode c\nedge a:p:n b:x:y@w\nedge b:x:y@w c:q@v\n"},
    {"ports_reach_subgraph_expansion", "digraph { a : p -> { b } }",
     "node a\nnode b\nedge a:p b\nsubgraph ___subgraph_1: b\n"},
    {"strict_digraph_drops_repeats_keeps_a_loop", "strict digraph { a -> b a -> b a -> a }",
     "node a\nnode b\nedge a b\nedge a a\n"},
    // Strict graphs: an undirected pair is unordered; a repeated pair adds
    // no edge but its statement's own attributes (never the defaults in force).
    {"strict_undirected_pairs_are_unordered", "strict graph { a -- b b -- a [color=red] a -- b }",
     "node a\nnode b\nedge a b [color=red]\n"},
    {"strict_repeat_applies_its_attributes",
     "strict digraph { edge [style=dotted] a -> b [w=1] edge [style=bold] a -> b [color=red, w=2] b -> a }",
     "node a\nnode b\nedge a b [color=red,style=dotted,w=2]\nedge b a [style=bold]\n"},
    {"strict_later_repeat_wins", "strict digraph { a -> b [w=1] a -> b [w=2] a -> b [w=3, v=1] }",
     "node a\nnode b\nedge a b [v=1,w=3]\n"},
    {"strict_subgraph_ends_keep_one_loop_per_node", "strict graph { {a b} -- {a b} [x=1] b -- a [y=2] }",
     "node a\nnode b\nedge a a [x=1]\nedge a b [x=1,y=2]\nedge b b [x=1]\n"
     "subgraph ___subgraph_1: a b\nsubgraph ___subgraph_2: a b\n"},
    {"strict_repeated_loop_is_merged", "strict digraph { a -> a [x=1] a -> a [y=1] b -> b }",
     "node a\nnode b\nedge a a [x=1,y=1]\nedge b b\n"},
    {"not_strict_keeps_reversed_pairs", "graph { a -- b b -- a }", "node a\nnode b\nedge a b\nedge b a\n"},
    // Defaults: each node and edge takes those in force when made.
    {"defaults_grow_per_node", "digraph { node [x0=1] n0 node [x1=1] n1 node [x0=2] n2 }",
     "node n0 [x0=1]\nnode n1 [x0=1,x1=1]\nnode n2 [x0=2,x1=1]\n"},
    {"subgraph_defaults_over_enclosing", "digraph { node [a=1] { node [b=2] x } y node [a=3] { z } }",
     "node x [a=1,b=2]\nnode y [a=1]\nnode z [a=3]\nsubgraph ___subgraph_1: x\nsubgraph ___subgraph_2: z\n"},
    {"subgraph_reopened_keeps_its_defaults",
     "digraph { subgraph s { node [a=1] } node [b=2] subgraph s { x } y }",
     "node x [a=1]\nnode y [b=2]\nsubgraph s: x\n"},
    {"edge_defaults_per_statement", "digraph { edge [w=1] a -> b edge [w=2, v=3] b -> c [v=4] }",
     "node a\nnode b\nnode c\nedge a b [w=1]\nedge b c [v=4,w=2]\n"},
    // Subgraph ends: each member once, later members included.
    {"repeated_members_expand_once", "digraph { subgraph s { a a b a } x -> subgraph s }",
     "node a\nnode b\nnode x\nedge x a\nedge x b\nsubgraph s: a b\n"},
    {"expansion_follows_later_members",
     "digraph { subgraph t { c } subgraph s { subgraph t } x -> subgraph s subgraph t { d } y -> subgraph s }",
     "node c\nnode d\nnode x\nnode y\nedge x c\nedge y c\nedge y d\nsubgraph s: subgraph t\nsubgraph t: c d\n"},
    {"cyclic_subgraphs_expand_once",
     "digraph { subgraph s { a subgraph t { b subgraph s } } x -> subgraph t subgraph s { c } y -> subgraph t }",
     "node a\nnode b\nnode c\nnode x\nnode y\nedge x a\nedge x b\nedge y a\nedge y b\nedge y c\n"
     "subgraph s: a subgraph t c\nsubgraph t: b subgraph s\n"},
    {"strict_ignores_ports", "strict digraph { a : p -> b a : q -> b }",
     "node a\nnode b\nedge a:p b\n"},
    {"loops_kept_when_not_strict", "digraph { a -> a a -> a }", "node a\nedge a a\nedge a a\n"},
    {"node_keeps_defaults_of_first_mention", "digraph { node [ c = 1 ] a node [ c = 2 ] b a }",
     "node a [c=1]\nnode b [c=2]\n"},
    {"subgraph_defaults_stay_inside", "digraph { node [ c = 1 ] subgraph s { node [ c = 2 ] x } y }",
     "node x [c=2]\nnode y [c=1]\nsubgraph s: x\n"},
    {"subgraph_starts_with_enclosing_defaults", "digraph { node [ c = 1 ] { x } }",
     "node x [c=1]\nsubgraph ___subgraph_1: x\n"},
    {"subgraph_keeps_defaults_of_its_opening", "digraph { node [ c = 1 ] subgraph s { } node [ c = 2 ] subgraph s { x } y }",
     "node x [c=1]\nnode y [c=2]\nsubgraph s: x\n"},
    {"subgraph_changes_only_its_own_defaults", "digraph { edge [ w = 1 ] { edge [ w = 2 ] a -> b } c -> d }",
     "node a\nnode b\nnode c\nnode d\nedge a b [w=2]\nedge c d [w=1]\nsubgraph ___subgraph_1: a b\n"},
    {"edge_defaults_then_own_attributes", "digraph { edge [ w = 1 ] a -> b [ w = 2 v = 3 ] c -> d }",
     "node a\nnode b\nnode c\nnode d\nedge a b [v=3,w=2]\nedge c d [w=1]\n"},
    {"edge_defaults_changed_between_statements", "digraph { edge [ w = 1 ] a -> b edge [ w = 2 ] c -> d }",
     "node a\nnode b\nnode c\nnode d\nedge a b [w=1]\nedge c d [w=2]\n"},
    {"reopened_subgraph_keeps_defaults_of_its_creation",
     "digraph { node [ c = 1 ] subgraph s { } node [ c = 2 ] subgraph s { x } y }",
     "node x [c=1]\nnode y [c=2]\nsubgraph s: x\n"},
    {"node_statement_attributes_overwrite", "digraph { node [ c = 1 ] a [ c = 2 ] a [ d = 3 ] }",
     "node a [c=2,d=3]\n"},
    {"attribute_list_forms", "digraph { a [ x , y = 2 ; z = 3 w = 4 , ] [ v = 5 ] [ ] }",
     "node a [v=5,w=4,x=true,y=2,z=3]\n"},
    {"graph_attributes_per_scope", "digraph { k = v graph [ g = 1 ] subgraph s { k = w } }",
     "graph ___root___ [g=1,k=v]\ngraph s [k=w]\nsubgraph s:\n"},
    {"anonymous_subgraphs_numbered_in_order", "digraph { { } subgraph { } { { } } }",
     "subgraph ___subgraph_1:\nsubgraph ___subgraph_2:\nsubgraph ___subgraph_3: subgraph ___subgraph_4\n"
     "subgraph ___subgraph_4:\n"},
    // A name written in the generated form is that subgraph's own: anonymous
    // subgraphs skip its number, wherever in the text it is written.
    {"written_generated_name_keeps_its_record", "digraph { subgraph ___subgraph_1 { a } { b } }",
     "node a\nnode b\nsubgraph ___subgraph_1: a\nsubgraph ___subgraph_2: b\n"},
    {"generated_name_written_later_is_skipped", "digraph { {a} subgraph ___subgraph_1 {color=red; b} }",
     "node a\nnode b\ngraph ___subgraph_1 [color=red]\nsubgraph ___subgraph_1: b\nsubgraph ___subgraph_2: a\n"},
    {"skipped_numbers_and_nested_members",
     "digraph { { {a} } subgraph ___subgraph_3 subgraph \"___subgraph_~1\" {d} {b} subgraph ___subgraph_1 {c} }",
     "node a\nnode b\nnode c\nnode d\nsubgraph ___subgraph_1: c\nsubgraph ___subgraph_2: subgraph ___subgraph_4\n"
     "subgraph ___subgraph_3:\nsubgraph ___subgraph_4: a\nsubgraph ___subgraph_5: b\nsubgraph ___subgraph_~1: d\n"},
    {"root_name_adds_to_root", "digraph { subgraph ___root___ { a } -> b }", "node a\nnode b\nedge a b\n"},
    {"reopened_subgraph_continues", "digraph { subgraph s { a } subgraph s { b } subgraph s -> c }",
     "node a\nnode b\nnode c\nedge a c\nedge b c\nsubgraph s: a b\n"},
    {"keywords_in_any_case", "DiGraph G { NODE [ c = 1 ] a SubGraph s { } }",
     "node a [c=1]\nsubgraph s:\n"},
    {"strict_and_named", "strict digraph name { a }", "node a\n"},
    {"semicolons_between_statements", "digraph { a ; b ; }", "node a\nnode b\n"},
};

// The generator replaces gtest's running numbers by the row names, so a failure reads
// Parser/DocumentShape.RecordsNodesEdgesAndScopes/empty_body and a single row can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Parser, DocumentShape, testing::ValuesIn(document_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct error_case {
  const char* name;
  const char* text;
  const char* message;
};

class SyntaxErrors : public testing::TestWithParam<error_case> {};

TEST_P(SyntaxErrors, NameTheLookAheadToken) {
  const error_case& row = GetParam();
  // Deriving the flag from the text keeps directedness errors out of the way: "graph { a -> b }"
  // is read for an undirected target, so the complaint is about the arrow and not about the kind
  // of graph.
  EXPECT_EQ(syntax_error(row.text, names_digraph(row.text)), row.message);
}

// The token in a message is the next one not yet consumed when the parser gives up, which also
// pins the order of its checks. For "a : p : q : r" the location already has two parts, and the
// duplicate is reported with 'r' because the colon has been taken. For "a @ x @ ;" the missing
// identifier is reported before the duplicate angle. One semicolon may end a statement, but none
// may stand alone, so the second one in "a ; ;" is an invalid start.
const error_case error_cases[] = {
    {"empty_text", "", "Wanted \"graph\" or \"digraph\" (token is \"<eof> ''\")"},
    {"strict_twice", "strict strict digraph { }",
     "Wanted \"graph\" or \"digraph\" (token is \"<strict> 'strict'\")"},
    {"after_closing_brace", "digraph { a } x", "Wanted end of file (token is \"<identifier> 'x'\")"},
    {"no_brace_after_name", "digraph x y", "Wanted a left brace to start the graph (token is \"<identifier> 'y'\")"},
    {"neither_name_nor_brace", "digraph ;", "Wanted a graph name or left brace (token is \"<semicolon> ';'\")"},
    {"lone_semicolon", "digraph { ; }", "Invalid start token for statement (token is \"<semicolon> ';'\")"},
    {"doubled_semicolon", "digraph { a ; ; }", "Invalid start token for statement (token is \"<semicolon> ';'\")"},
    {"text_ends_in_body", "digraph { a", "Invalid start token for statement (token is \"<eof> ''\")"},
    {"keyword_starts_statement", "digraph { strict }", "Invalid start token for statement (token is \"<strict> 'strict'\")"},
    {"attributes_after_subgraph", "digraph { subgraph s { } [ x ] }",
     "Invalid start token for statement (token is \"<left_bracket> '['\")"},
    {"edge_after_node_attributes", "digraph { a [ x ] -> b }",
     "Invalid start token for statement (token is \"<dash-greater> '->'\")"},
    {"no_right_side", "digraph { a = ; }", "Wanted identifier as right side of = (token is \"<semicolon> ';'\")"},
    {"default_without_list", "digraph { node a }",
     "Wanted left bracket to start attribute list (token is \"<identifier> 'a'\")"},
    {"attribute_without_name", "digraph { a [ = ] }", "Wanted identifier as name of attribute (token is \"<equal> '='\")"},
    {"two_separators", "digraph { a [ x , , y ] }", "Wanted identifier as name of attribute (token is \"<comma> ','\")"},
    {"attribute_without_value", "digraph { a [ x = ] }",
     "Wanted identifier as value of attribute (token is \"<right_bracket> ']'\")"},
    {"second_port_location", "digraph { a : p : q : r }", "Duplicate port location (token is \"<identifier> 'r'\")"},
    {"port_start", "digraph { a : ; }",
     "Wanted identifier or left parenthesis as start of port location (token is \"<semicolon> ';'\")"},
    {"port_first_element", "digraph { a : ( ; }",
     "Wanted identifier as first element of port location (token is \"<semicolon> ';'\")"},
    {"port_comma", "digraph { a : ( x ; }", "Wanted comma between parts of port location (token is \"<semicolon> ';'\")"},
    {"port_second_element", "digraph { a : ( x , ; }",
     "Wanted identifier as second element of port location (token is \"<semicolon> ';'\")"},
    {"port_right_paren", "digraph { a : ( x , y ; }",
     "Wanted right parenthesis to close port location (token is \"<semicolon> ';'\")"},
    {"port_compass", "digraph { a : x : ; }", "Wanted identifier as port location (token is \"<semicolon> ';'\")"},
    {"port_angle", "digraph { a @ ; }", "Wanted identifier as port angle (token is \"<semicolon> ';'\")"},
    {"second_angle", "digraph { a @ x @ y }", "Duplicate port angle (token is \"<identifier> 'y'\")"},
    {"second_angle_without_identifier", "digraph { a @ x @ ; }",
     "Wanted identifier as port angle (token is \"<semicolon> ';'\")"},
    {"subgraph_needs_name", "digraph { subgraph ; }", "Subgraph reference needs a name (token is \"<semicolon> ';'\")"},
    {"edge_to_nothing", "digraph { a -> ; }",
     "Wanted \"subgraph\", \"{\", or identifier to start node or subgraph (token is \"<semicolon> ';'\")"},
    {"arrow_in_graph", "graph { a -> b }", "Using -> in undirected graph (token is \"<dash-greater> '->'\")"},
    {"dashes_in_digraph", "digraph { a -- b }", "Using -- in directed graph (token is \"<dash-dash> '--'\")"},
};

INSTANTIATE_TEST_SUITE_P(Parser, SyntaxErrors, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The braces of the digraph itself come on top of the depth, so depth 255 writes 256 left braces.
std::string nested_bodies(int depth) {
  std::string text = "digraph { ";
  for (int i = 0; i < depth; ++i) text += "{ ";
  for (int i = 0; i < depth; ++i) text += "} ";
  return text + "}";
}

TEST(Parser, NestsAtMost255SubgraphBodies) {
  EXPECT_NO_THROW(parse(nested_bodies(255)));
  // The innermost left brace has already been consumed when the level is checked, so the message
  // names the first right brace. With one more level the look-ahead token would be another left
  // brace.
  EXPECT_EQ(syntax_error(nested_bodies(256)),
            "Exceeded maximum subgraph nesting level (token is \"<right_brace> '}'\")");
}

// Defaults rewritten over and over are compacted as they go; every node still
// gets those in force at its first mention.
TEST(Parser, RewrittenDefaultsGiveEachNodeItsOwn) {
  std::string text = "digraph { ";
  std::map<std::string, std::string> expected;
  // Each round sets a to a new value and b to the same one again, then mentions a new node. From
  // round 50 on c is in force as well, since later rounds rewrite only a and b: n49 expects "
  // [a=49,b=1]" and n50 expects " [a=50,b=1,c=1]".
  for (int i = 0; i < 100; ++i) {
    const std::string number = std::to_string(i);
    text += "node [a=" + number + ", b=1] ";
    if (i == 50) text += "node [c=1] ";
    text += "n" + number + " ";
    expected["n" + number] = " [a=" + number + ",b=1" + (i >= 50 ? ",c=1]" : "]");
  }
  // The map yields names as strings, n0, n1, n10, n11 and so on, which is the order render uses.
  // Appending the lines inside the loop above would give n2 before n10.
  std::string lines;
  for (const auto& [name, attributes] : expected) lines += "node " + name + attributes + "\n";
  EXPECT_EQ(parse(text + "}"), lines);
}

// One part of a text is read alone; its errors are placed in the whole text
// from the part's start position, without counting from the text's start.
TEST(Parser, ReadsOnePartOfATextAtItsPositions) {
  // The right braces inside the quoted value and the comment must not close the first graph. That
  // graph fills columns 1 to 40 of its line, so the line break is at offset 40.
  const std::string two = "digraph a { b -> { c } [l=\"}\"] /* } */ }\ngraph x { y; 1e5 }";
  const std::size_t end = two.find('\n');
  dot_document first;
  // The end offset is exclusive: the part stops just before the line break, and the second graph
  // behind it must not be seen, or it would be an error after the closing brace.
  parse_dot(two, text_part{0, end, {1, 1}}, first, true);
  EXPECT_EQ(render(first), "node b\nnode c\nedge b c [l=}]\nsubgraph ___subgraph_1: c\n");
  for (const text_position start : {text_position{2, 1}, text_position{40, 7}}) {
    dot_document second;
    try {
      parse_dot(two, text_part{end + 1, two.size(), start}, second, false);
      // Reached only if parse_dot returns without throwing; without it a text that was accepted
      // would pass the test unnoticed.
      ADD_FAILURE() << "read";
    } catch (const bad_graphviz_syntax& error) {
      EXPECT_EQ(error.line(), start.line);
      // The part has no line break, so only the column moves. "graph x { y; 1" is 14 characters
      // long, which puts the 'e' at column 15 for a start at column 1 and at column 21 for a start
      // at column 7.
      EXPECT_EQ(error.column(), start.column + 14);  // the 'e'
    }
  }
  dot_document rest;
  try {
    // Starts at the blank before the first graph's closing brace. The given column 41 is again not
    // the real one, so the brace one character further on must be reported at column 42.
    parse_dot(two, text_part{end - 2, two.size(), {1, 41}}, rest, false);
    ADD_FAILURE() << "read";
  } catch (const bad_graphviz_syntax& error) {
    EXPECT_EQ(std::string(error.what()), "Wanted \"graph\" or \"digraph\" (token is \"<right_brace> '}'\")");
    EXPECT_EQ(error.column(), 42u);
  }
}

// The lone semicolon in each body is a syntax error of its own, so getting the directedness error
// instead proves that the kind was checked first. The exception is named after the text's kind,
// not the target's: a digraph read for an undirected target throws directed_graph_error.
TEST(Parser, DirectednessIsCheckedBeforeTheBody) {
  EXPECT_THROW(parse("digraph { ; }", false), directed_graph_error);
  EXPECT_THROW(parse("graph { ; }", true), undirected_graph_error);
  // A leading strict must not change which error is thrown.
  EXPECT_THROW(parse("strict graph { ; }", true), undirected_graph_error);
}

}  // namespace
}  // namespace vorlix::read_graphviz_detail
