// The calls beyond the plain slots: value kinds, edge ports and the subgraph
// replay, as exact call logs; and over the whole corpus, that a caller taking
// every hook sees the plain calls plus only the hook calls (the no-hook rule).
#include "graphviz/recording_graph.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using vorlix::detail::graph::port_ref;
using vorlix::detail::graph::read_graphviz_new;
using vorlix_test::edge_id;
using vorlix_test::recording_graph;
using vorlix_test::structure_recording_graph;
using vorlix_test::value_kind;

// The log of a caller taking every hook, without the lines before the replay.
std::string structure_log(const std::string& text) {
  structure_recording_graph graph(true);
  read_graphviz_new(text, &graph);
  const std::string log = graph.log();
  // Exactly one line is dropped, whatever it says. A log without a newline comes back whole,
  // because npos + 1 wraps round to 0.
  return log.substr(log.find('\n') + 1);
}

// One row of the table: plain pointers to string literals, which live as long as the program, so
// copying a row copies no text.
struct hook_case {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores only.
  const char* name;
  const char* text;
  // The whole rest of the log, down to the closing graph_done line; an unexpected extra call
  // therefore fails the case just as a missing one does.
  const char* expected;
};

class HookCalls : public testing::TestWithParam<hook_case> {};

// Compares one joined text instead of single calls, so the order between different kinds of call
// is checked too.
TEST_P(HookCalls, AreExactlyTheseInThisOrder) {
  EXPECT_EQ(structure_log(GetParam().text), GetParam().expected);
}

// The expected logs share one order: nodes by name with their values, edges as written with ports
// before values, graph values, then each subgraph with its values before its members, and
// graph_done last. Values are sorted by name; members keep the order of first mention. In "b -> a"
// inside s, node a is thus listed before node b, but member b before member a. Ports print as
// [location@angle]: a@30 gives [@30], b:"x":sw gives [x:sw@] and a:(1,2) gives [1:2@]. An
// attribute without a value, such as t, arrives as t=true bare.
const hook_case hook_cases[] = {
    {"value_kinds_of_node_values",
     "digraph { a [i=x1, n=-2.5, q=\"s\", j=\"p\" + \"q\", h=<<b>t</b>>, c=<![CDATA[z]]>, t] }",
     "node a\n"
     "node_value a c=<![CDATA[z]]> html\nnode_value a h=<<b>t</b>> html\n"
     "node_value a i=x1 bare\nnode_value a j=pq quoted\nnode_value a n=-2.5 bare\n"
     "node_value a q=s quoted\nnode_value a t=true bare\n"
     "graph_done\n"},
    {"later_writes_carry_their_kind",
     "digraph { node [d=\"1\", e=1]; a [x=\"1\"]; a [x=1, d=1, e=<1>] }",
     "node a\nnode_value a d=1 bare\nnode_value a e=<1> html\nnode_value a x=1 bare\ngraph_done\n"},
    {"edge_and_graph_value_kinds",
     "digraph { edge [w=<x>, v=1]; k=\"v\"; graph [k=v, f]; g=<h>; a -> b [w=\"y\", u] }",
     "node a\nnode b\nedge e0 a b\n"
     "edge_value e0 u=true bare\nedge_value e0 v=1 bare\nedge_value e0 w=y quoted\n"
     "graph_value f=true bare\ngraph_value g=<h> html\ngraph_value k=v bare\ngraph_done\n"},
    {"ports_right_after_the_edge_empty_end_without_one",
     "digraph { a:p -> b [w=1]; a -> b:n; a@30 -> b:\"x\":sw; a:(1,2) -> b@-5; a -> b }",
     "node a\nnode b\n"
     "edge e0 a b\nedge_ports e0 [p@] [@]\nedge_value e0 w=1 bare\n"
     "edge e1 a b\nedge_ports e1 [@] [n@]\n"
     "edge e2 a b\nedge_ports e2 [@30] [x:sw@]\n"
     "edge e3 a b\nedge_ports e3 [1:2@] [@-5]\n"
     "edge e4 a b\ngraph_done\n"},
    {"empty_angle_alone_is_no_port_empty_location_is",
     "digraph { a@\"\" -> b; a@\"\" -> b:\"\" }",
     "node a\nnode b\nedge e0 a b\nedge e1 a b\nedge_ports e1 [@] [@]\ngraph_done\n"},
    {"ports_of_an_end_reach_each_edge_it_expands_to",
     "digraph { a:p -> { b c } }",
     "node a\nnode b\nnode c\n"
     "edge e0 a b\nedge_ports e0 [p@] [@]\nedge e1 a c\nedge_ports e1 [p@] [@]\n"
     "subgraph ___subgraph_1\nmember ___subgraph_1 b\nmember ___subgraph_1 c\ngraph_done\n"},
    {"subgraphs_one_by_one_in_byte_order_of_names",
     "digraph { subgraph s { z=1; a=<h>; graph [m]; x } subgraph B { y } r=1 }",
     "node x\nnode y\ngraph_value r=1 bare\n"
     "subgraph B\nmember B y\n"
     "subgraph s\nsubgraph_value s a=<h> html\nsubgraph_value s m=true bare\n"
     "subgraph_value s z=1 bare\nmember s x\ngraph_done\n"},
    {"cluster_members_from_edge_statements",
     "digraph { subgraph cluster_0 { a -> b } }",
     "node a\nnode b\nedge e0 a b\nsubgraph cluster_0\nmember cluster_0 a\nmember cluster_0 b\n"
     "graph_done\n"},
    {"members_once_in_order_of_first_mention",
     "digraph { subgraph s { b -> a; a:p -> c; b [k=1]; c } }",
     "node a\nnode b\nnode_value b k=1 bare\nnode c\n"
     "edge e0 b a\nedge e1 a c\nedge_ports e1 [p@] [@]\n"
     "subgraph s\nmember s b\nmember s a\nmember s c\ngraph_done\n"},
    {"subgraphs_opened_or_named_inside_are_members",
     "digraph { subgraph s { x -> subgraph t { y }; subgraph u; { z }; x -> subgraph u } }",
     "node x\nnode y\nnode z\nedge e0 x y\n"
     "subgraph ___subgraph_1\nmember ___subgraph_1 z\n"
     "subgraph s\nmember s x\nmember s subgraph t\nmember s subgraph u\n"
     "member s subgraph ___subgraph_1\n"
     "subgraph t\nmember t y\nsubgraph u\ngraph_done\n"},
    {"referenced_only_subgraphs_are_delivered",
     "digraph { a -> subgraph r; subgraph q }",
     "node a\nsubgraph q\nsubgraph r\ngraph_done\n"},
    {"nested_bodies_belong_to_the_nested_subgraph",
     "digraph { subgraph s { a; subgraph t { b; a } } }",
     "node a\nnode b\nsubgraph s\nmember s a\nmember s subgraph t\n"
     "subgraph t\nmember t b\nmember t a\ngraph_done\n"},
    {"a_reopened_body_adds_only_new_members",
     "digraph { subgraph s { a b } subgraph t { a } subgraph s { c a b subgraph t } "
     "subgraph t { a c } }",
     "node a\nnode b\nnode c\n"
     "subgraph s\nmember s a\nmember s b\nmember s c\nmember s subgraph t\n"
     "subgraph t\nmember t a\nmember t c\ngraph_done\n"},
    {"a_subgraph_naming_itself_lists_itself_once",
     "digraph { subgraph s { subgraph s; subgraph s { a } } }",
     "node a\nsubgraph s\nmember s subgraph s\nmember s a\ngraph_done\n"},
    {"the_root_scope_named_as_a_subgraph_is_no_member",
     "digraph { subgraph s { subgraph ___root___ { a } b } }",
     "node a\nnode b\nsubgraph s\nmember s b\ngraph_done\n"},
    {"the_root_body_lists_no_members",
     "digraph { a; subgraph s; a -> b }",
     "node a\nnode b\nedge e0 a b\nsubgraph s\ngraph_done\n"},
};

INSTANTIATE_TEST_SUITE_P(Structure, HookCalls, testing::ValuesIn(hook_cases),
                         [](const testing::TestParamInfo<hook_case>& info) {
                           // Names each test after its row, so a failure points to the case by
                           // name and not by its index in the table.
                           return std::string(info.param.name);
                         });

// Long member lists are searched another way than short ones; both list each
// member once.
TEST(SubgraphMembers, ReopenedLongBodiesAddOnlyNewMembers) {
  // Besides a short and a long list, three neighbouring lengths are tried, 31, 32 and 33, so that
  // the result is checked one step at a time there.
  for (int count : {3, 31, 32, 33, 100}) {
    std::string nodes, reversed, expected_s, expected_t;
    for (int i = 0; i < count; ++i) {
      const std::string name = "n" + std::to_string(i);
      nodes += name + " ";
      // Puts each new name in front, so for a count of 3 this ends as "n2 -> n1 -> n0 -> ". The
      // open arrow at the end needs the x that is added below.
      reversed = name + " -> " + reversed;
      // Members are expected in the order of the first body, n0 upwards, although the reopened
      // body names them backwards first.
      expected_s += "member s " + name + "\n";
      expected_t += "member t " + name + "\n";
    }
    // With a count of 3 the last body reads "n2 -> n1 -> n0 -> x; n0 n1 n2". It repeats every
    // known member twice, once through edges and once through node statements, and only x is new,
    // so x must come last in s. The body of t lies between the two bodies of s, so the lists of
    // both must be kept apart.
    const std::string log = structure_log("digraph { subgraph s { " + nodes + "} subgraph t { " +
                                          nodes + "} subgraph s { " + reversed + "x; " + nodes +
                                          "} }");
    // Starts at the replay of s, which leaves the node and edge lines before it out of the
    // comparison.
    EXPECT_EQ(log.substr(log.find("subgraph s\n")),
              "subgraph s\n" + expected_s + "member s x\nsubgraph t\n" + expected_t + "graph_done\n")
        << count;
  }
}

// Logs each value hook as the property call its default makes; every other
// hook gets a line of its own, marked so it can be taken out again.
class every_hook_graph : public recording_graph {
public:
  using recording_graph::recording_graph;

  // Forwarding to the property call leaves an unmarked line, the same one the plain graph records
  // when it does not override this hook. The kind must not reach the log, or the two logs would
  // differ; it is only noted for the tally. The edge and graph versions below work alike.
  void assign_node_value(const std::string& name, const std::string& node, const std::string& value,
                         value_kind kind) override {
    note(kind);
    assign_node_property(name, node, value);
  }
  void assign_edge_value(const std::string& name, const edge_id& edge, const std::string& value,
                         value_kind kind) override {
    note(kind);
    assign_edge_property(name, edge, value);
  }
  void assign_graph_value(const std::string& name, const std::string& value,
                          value_kind kind) override {
    note(kind);
    assign_graph_property(name, value);
  }
  // The plain interface has no call for ports, so this line has to carry the mark and be filtered
  // out later.
  void assign_edge_ports(const edge_id& edge, const port_ref&, const port_ref&) override {
    has_ports = true;
    calls.push_back(hook_mark + "ports " + relative(edge));
  }
  void create_subgraph(const std::string& name) override {
    // A prefix test: "cluster" itself and "cluster_0" count, while a name shorter than seven
    // characters cannot match.
    if (name.compare(0, 7, "cluster") == 0) has_clusters = true;
    calls.push_back(hook_mark + "subgraph " + name);
  }
  // Unlike the other value hooks this one is not forwarded, since a plain caller hears nothing
  // about values of a subgraph.
  void assign_subgraph_value(const std::string& subgraph, const std::string& name,
                             const std::string& value, value_kind kind) override {
    note(kind);
    calls.push_back(hook_mark + "subgraph_value " + subgraph + " " + name + "=" + value);
  }
  void add_subgraph_member(const std::string& subgraph, const std::string& member,
                           bool) override {
    calls.push_back(hook_mark + "member " + subgraph + " " + member);
  }

  // Removes whole lines by their prefix and keeps the rest in order, so a plain call that is
  // missing, added or moved still shows in the comparison.
  std::string log_without_hook_lines() const {
    std::string text;
    for (const std::string& call : calls)
      if (call.compare(0, hook_mark.size(), hook_mark) != 0) text += call + "\n";
    return text;
  }

  // The escape ends at the h because that is no hexadecimal digit. A mark whose word began with a
  // digit or with a to f would be drawn into the escape and change the first byte.
  inline static const std::string hook_mark = "\x01hook ";
  bool has_clusters = false;
  bool has_ports = false;
  bool has_html = false;

private:
  // Once set the flag stays set, so one HTML value anywhere in the read is enough.
  void note(value_kind kind) { has_html = has_html || kind == value_kind::html; }
};

std::string read_file(const std::filesystem::path& path) {
  // Binary mode hands the bytes to the reader as they are stored, without translating line ends. A
  // file that cannot be opened gives an empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The log, or the log and the error text after it.
template <class Graph, class Log>
std::string outcome(const std::string& text, Graph& graph, Log log) {
  try {
    read_graphviz_new(text, &graph);
    return log(graph);
  } catch (const std::exception& error) {
    // The calls made before the error stay in the text, so two failing reads are equal only if
    // they stopped after the same calls with the same message.
    return log(graph) + "error: " + error.what() + "\n";
  }
}

TEST(NoHookRule, HoldsForEveryCorpusFile) {
  const std::filesystem::path folder = std::filesystem::path(VORLIX_CORPUS_DIR) / "dot";
  // Without the corpus folder the test counts as skipped, not as passed.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no DOT corpus at " << folder;
  std::size_t files = 0, read = 0, clusters = 0, ports = 0, html = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() == "MANIFEST.tsv") continue;
    ++files;
    const std::string text = read_file(entry.path());
    bool read_once = false, with_clusters = false, with_ports = false, with_html = false;
    // Each file is read once into a directed and once into an undirected graph. An error is a
    // valid outcome as long as both graphs see the same one.
    for (bool directed : {true, false}) {
      recording_graph plain(directed);
      every_hook_graph hooked(directed);
      const std::string expected = outcome(text, plain, [](const auto& g) { return g.log(); });
      const std::string got =
          outcome(text, hooked, [](const auto& g) { return g.log_without_hook_lines(); });
      EXPECT_EQ(got, expected) << entry.path().filename() << (directed ? " as digraph" : " as graph");
      // This only steers the tallies; the comparison above has already been made for failing reads
      // as well.
      if (got.find("error: ") == std::string::npos) {
        read_once = true;
        // If both reads succeed, the flags of the second, undirected one are kept.
        with_clusters = hooked.has_clusters;
        with_ports = hooked.has_ports;
        with_html = hooked.has_html;
      }
    }
    if (!read_once) continue;
    ++read;
    // Each flag adds 0 or 1, so these count files and not subgraphs, ports or values.
    clusters += with_clusters;
    ports += with_ports;
    html += with_html;
  }
  // A folder that exists but holds nothing to read must fail, or the rule would seem to hold
  // without a single comparison.
  EXPECT_GT(files, 0u);
  std::cout << "DOT corpus: " << files << " files, " << read << " read; with clusters " << clusters
            << ", with ports " << ports << ", with HTML values " << html << "\n";
}

}  // namespace
