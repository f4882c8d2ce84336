// Texts where the reader means to read as Graphviz does, held against
// Graphviz's own reader (libcgraph, where installed): the same nodes, the
// same edges (loops of strict graphs included), and the same members and
// attributes of the subgraphs named in the text.
#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <vector>

#ifdef VORLIX_TEST_CGRAPH
#include <graphviz/cgraph.h>
#endif

namespace {

// "nodes: ...", "edges: ..." (undirected ends in byte order) and, per
// subgraph asked for, "NAME: its nodes [color]"; every list sorted.
struct shape {
  std::vector<std::string> nodes;
  std::vector<std::string> edges;
  std::map<std::string, std::vector<std::string>> members;
  std::map<std::string, std::string> colors;

  // Lists are sorted only here, so callers may record in whatever order they visit. Indexing
  // members and colors adds an empty entry for a name that was not recorded, which keeps this
  // method from being const and prints such a subgraph as "NAME: []".
  std::string text(const std::vector<std::string>& subgraphs) {
    // Takes the list by value so that sorting leaves the recorded one alone. Repeats stay in, so
    // an edge reported twice differs from one reported once.
    const auto joined = [](std::vector<std::string> items) {
      std::sort(items.begin(), items.end());
      std::string line;
      for (const std::string& item : items) line += " " + item;
      return line;
    };
    std::string result = "nodes:" + joined(nodes) + "\nedges:" + joined(edges) + "\n";
    for (const std::string& name : subgraphs)
      result += name + ":" + joined(members[name]) + " [" + colors[name] + "]\n";
    return result;
  }
};

// With undirected ends b and a the swap gives "a--b", the same text as for a and b. A directed
// pair keeps its order, since there a->b and b->a are two edges.
std::string edge_text(std::string source, std::string target, bool directed) {
  if (!directed && target < source) std::swap(source, target);
  return source + (directed ? "->" : "--") + target;
}

class shape_graph : public vorlix::detail::graph::mutate_graph {
public:
  explicit shape_graph(bool directed) : directed_(directed) {}
  bool graph_is_directed() const override { return directed_; }
  void create_node(const std::string& name) override { read.nodes.push_back(name); }
  void create_edge(const vorlix::detail::graph::edge_id&, const std::string& source,
                   const std::string& target) override {
    read.edges.push_back(edge_text(source, target, directed_));
  }
  // Node, edge and graph attributes are dropped, so a [color=red] on an edge in a case is read but
  // not compared.
  void assign_node_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_edge_property(const std::string&, const vorlix::detail::graph::edge_id&,
                            const std::string&) override {}
  void assign_graph_property(const std::string&, const std::string&) override {}
  void graph_done() override {}
  void assign_subgraph_value(const std::string& subgraph, const std::string& name,
                             const std::string& value, vorlix::detail::graph::value_kind) override {
    if (name == "color") read.colors[subgraph] = value;
  }
  void add_subgraph_member(const std::string& subgraph, const std::string& member,
                           bool member_is_subgraph) override {
    // Only direct nodes are kept, while cgraph also lists the nodes of nested subgraphs under the
    // outer one. The two agree as long as a subgraph named in a case has no subgraph inside it.
    if (!member_is_subgraph) read.members[subgraph].push_back(member);
  }

  shape read;

private:
  bool directed_;
};

struct peer_case {
  const char* label;
  const char* text;
  // When empty, the row compares nodes and edges alone.
  std::vector<std::string> subgraphs;  // named in the text, compared
};

const peer_case peer_cases[] = {
    {"strict graph keeps one loop per node", "strict graph{a -- a; a -- a [color=red]; a -- b; b -- a}", {}},
    {"strict digraph keeps one loop per node",
     "strict digraph{a -> a; a -> a [color=red]; a -> b; b -> a; b -> b}", {}},
    {"strict loops from subgraph ends", "strict digraph{a -> {a b}; {a b} -> a}", {}},
    {"strict undirected subgraph ends", "strict graph{ {a b} -- {a b} }", {}},
    {"generated name written after an anonymous subgraph",
     "digraph{ {a} subgraph ___subgraph_1 {color=red; b} }", {"___subgraph_1"}},
    {"generated name written before an anonymous subgraph",
     "digraph{ subgraph ___subgraph_1 {a} {b} subgraph ___subgraph_3 {color=blue; c} {d} }",
     {"___subgraph_1", "___subgraph_3"}},
    {"# line after leading spaces", "graph{a;\n  # c\n}", {}},
    {"# line after a tab, spaces and a carriage return", "graph{a;\r\n \t # c -- d\nb}", {}},
    {"# line after blanks at the end", "graph{a}\n  # c", {}},
};

shape read_ours(const std::string& text) {
  // The search is case-sensitive and covers the whole text, so a new case must write the keyword
  // in lower case and keep that word out of an undirected graph's names.
  const bool directed = text.find("digraph") != std::string::npos;
  shape_graph graph(directed);
  vorlix::detail::graph::read_graphviz_new(text, &graph);
  return graph.read;
}

#ifdef VORLIX_TEST_CGRAPH
shape read_graphviz_peer(const std::string& text) {
  shape result;
  Agraph_t* graph = agmemread(text.c_str());
  // agmemread returns null for a text it cannot parse. The failure is recorded and an empty shape
  // returned, so the remaining rows still run.
  if (graph == nullptr) {
    ADD_FAILURE() << "Graphviz refuses " << text;
    return result;
  }
  const bool directed = agisdirected(graph);
  for (Agnode_t* node = agfstnode(graph); node != nullptr; node = agnxtnode(graph, node)) {
    result.nodes.push_back(agnameof(node));
    // Walking only the out-edges of each node meets every edge once, loops included. Walking all
    // edges of a node would list a -- b at both ends.
    for (Agedge_t* edge = agfstout(graph, node); edge != nullptr; edge = agnxtout(graph, edge))
      result.edges.push_back(edge_text(agnameof(agtail(edge)), agnameof(aghead(edge)), directed));
  }
  // This visits the direct subgraphs of the root only, so a subgraph to be compared must stand at
  // the top level of its text. Anonymous ones are stored under cgraph's own names, which text() is
  // not asked for.
  for (Agraph_t* sub = agfstsubg(graph); sub != nullptr; sub = agnxtsubg(sub)) {
    const std::string name = agnameof(sub);
    for (Agnode_t* node = agfstnode(sub); node != nullptr; node = agnxtnode(sub, node))
      result.members[name].push_back(agnameof(node));
    // agget gives null when no such attribute is declared and an empty string when it is declared
    // but unset here. Both count as no color, as on our side, where nothing is stored.
    if (const char* color = agget(sub, const_cast<char*>("color")); color != nullptr && *color != '\0')
      result.colors[name] = color;
  }
  // Closing frees the graph and the names it owns; by now they have been copied into strings.
  agclose(graph);
  return result;
}
#endif

TEST(GraphvizPeer, ReadsAsGraphvizDoes) {
#ifndef VORLIX_TEST_CGRAPH
  GTEST_SKIP() << "libcgraph not installed (apt-get install libgraphviz-dev): not held against Graphviz";
#else
  for (const peer_case& row : peer_cases) {
    // The try block is inside the loop so that a text our reader throws on fails its own row and
    // the later rows are still compared.
    try {
      EXPECT_EQ(read_ours(row.text).text(row.subgraphs), read_graphviz_peer(row.text).text(row.subgraphs))
          << row.label;
    } catch (const std::exception& error) {
      ADD_FAILURE() << row.label << ": " << error.what();
    }
  }
#endif
}

}  // namespace
