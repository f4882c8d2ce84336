// Hostile texts end with their result or error, on a thread with a small stack:
// deep nesting, long edge chains, very long strings, unbalanced HTML strings,
// huge attribute lists (which must not cost quadratic time).
#include "support/counting_graphs.hpp"
#include "support/repeated_text.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using vorlix_test::repeated;
using vorlix_test::counting_dot_graph;
using vorlix::detail::graph::edge_id;
using vorlix::detail::graph::read_graphviz_new;

#ifdef VORLIX_SANITIZED
constexpr std::size_t small_stack = 8u << 20;  // sanitizers widen every frame
#else
// One MiB leaves about ten bytes of stack per level for inputs 100000 levels deep, so a reader
// that recursed once per brace or per chain link would overflow it.
constexpr std::size_t small_stack = 1u << 20;
#endif

// Runs the function on a new thread with the small stack, and waits for it.
void run_on_small_stack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  // A failed ASSERT returns from this function only, which is why it returns void and results
  // travel back through what the work captures.
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, small_stack), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes, so
  // the work itself travels as the argument. An exception leaving this body would end the process,
  // so work that expects an error catches it.
  auto body = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)), 0);
  // The thread reaches the work and its captured locals by address, so they must outlive it. The
  // join also makes the thread's writes visible to the caller.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The error text of reading the text, or "ok".
std::string outcome(const std::string& text, counting_dot_graph& graph) {
  std::string result = "ok";
  run_on_small_stack([&] {
    try {
      read_graphviz_new(text, &graph);
    } catch (const std::exception& error) {
      result = error.what();
    }
  });
  return result;
}

const char* const too_deep = "Exceeded maximum subgraph nesting level (token is \"<left_brace> '{'\")";

TEST(HostileInput, DeeplyNestedSubgraphsStopAtTheLimit) {
  counting_dot_graph graph;
  // The message names the look-ahead token. After a bare opening brace that is the next brace;
  // with "subgraph s {" the brace itself is still ahead; after "a -> {" it is the following a.
  EXPECT_EQ(outcome("digraph {" + repeated("{", 100000) + repeated("}", 100001), graph), too_deep);
  EXPECT_EQ(outcome("digraph {" + repeated("subgraph s {", 100000) + repeated("}", 100001), graph),
            too_deep);
  EXPECT_EQ(outcome("digraph {" + repeated("a -> {", 100000), graph),
            "Exceeded maximum subgraph nesting level (token is \"<identifier> 'a'\")");
  EXPECT_EQ(outcome(repeated("{", 1000000), graph),
            "Wanted \"graph\" or \"digraph\" (token is \"<left_brace> '{'\")");
  EXPECT_EQ(outcome("digraph " + repeated("{", 1000000), graph), too_deep);
  // All five reads share this graph, so zero here shows that none of them delivered a node.
  EXPECT_EQ(graph.vertices, 0u);
}

TEST(HostileInput, LongEdgeChain) {
  std::string text = "digraph { n0";
  for (int i = 1; i < 100000; ++i) text += " -> n" + std::to_string(i);
  text += " }";
  counting_dot_graph graph;
  EXPECT_EQ(outcome(text, graph), "ok");
  EXPECT_EQ(graph.vertices, 100000u);
  EXPECT_EQ(graph.edges, 99999u);
}

TEST(HostileInput, TenMegabyteQuotedString) {
  counting_dot_graph graph;
  // Each unit is 13 bytes as written. The escaped quote becomes one character and the backslash
  // with its newline vanishes, leaving the ten characters abc"defghi, hence the 10000000 expected
  // below.
  const std::string value = repeated("abc\\\"de\\\nfghi", 1000000);  // 13 MB written
  EXPECT_EQ(outcome("digraph { a [label=\"" + value + "\"] }", graph), "ok");
  EXPECT_EQ(graph.longest_value, 10000000u);
  EXPECT_EQ(outcome("digraph { a [label=\"" + value + "] }", graph), "Invalid character (char is '\"')");
}

TEST(HostileInput, UnbalancedHtmlStrings) {
  counting_dot_graph graph;
  EXPECT_EQ(outcome("digraph { a [label=<" + repeated("<b>", 100000) + "] }", graph),
            "Unclosed HTML string (at end of input)");
  // Closing tags without opening ones must not end the string early: the outer bracket stays open
  // to the end of input.
  EXPECT_EQ(outcome("digraph { a [label=<x" + repeated("</b>x", 100000) + "] }", graph),
            "Unclosed HTML string (at end of input)");
  EXPECT_EQ(outcome("digraph { a [label=" + repeated("<", 100000) + "] }", graph),
            "Invalid contents in HTML string (char is '<')");
  EXPECT_EQ(outcome("digraph { a [label=<" + repeated("<a<!", 100000) + "] }", graph),
            "Invalid contents in HTML string (char is '<')");
  // The string is complete at the second-last bracket, so the last one is read as a token of its
  // own and rejected.
  EXPECT_EQ(outcome("digraph { a [label=<<b>x</b>>>] }", graph), "Invalid character (char is '>')");
  EXPECT_EQ(graph.vertices, 0u);
}

// Every attribute delivered, as "kind name=value".
class attribute_log : public vorlix::detail::graph::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  void create_node(const std::string&) override {}
  void create_edge(const edge_id&, const std::string&, const std::string&) override {}
  // The node's name is left out because in each text only one node or one edge carries attributes.
  void assign_node_property(const std::string& name, const std::string&, const std::string& value) override {
    lines.push_back("node " + name + "=" + value);
  }
  void assign_edge_property(const std::string& name, const edge_id&, const std::string& value) override {
    lines.push_back("edge " + name + "=" + value);
  }
  void assign_graph_property(const std::string& name, const std::string& value) override {
    lines.push_back("graph " + name + "=" + value);
  }
  void graph_done() override {}

  std::vector<std::string> lines;
};

// Names written in descending order, each twice: the second write must win and
// the names come out ascending, whether written in one list or one statement each.
TEST(HostileInput, HugeAttributeListsAndScopes) {
  constexpr int count = 200000;
  const auto name = [](int i) {
    char text[16];
    // Six padded digits make string order equal number order, so the line at index i must belong
    // to name(i).
    std::snprintf(text, sizeof text, "k%06d", i);
    return std::string(text);
  };
  std::string one_list;
  std::string statements;
  for (int i = count - 1; i >= 0; --i) {
    // The value y is written straight after x for the same name, so y is the later write and the
    // one expected.
    for (const char* value : {"x", "y"}) {
      one_list += name(i) + "=" + value + ",";
      statements += name(i) + "=" + value + ";";
    }
  }
  struct text_case {
    std::string kind;
    std::string text;
  };
  // The statements text serves both as a list, where semicolons separate attributes, and as
  // root-level assignments in the last case.
  const text_case cases[] = {
      {"node", "digraph { a [" + one_list + "] }"},
      {"edge", "digraph { a -> b [" + one_list + "] }"},
      {"node", "digraph { node [" + statements + "] a }"},
      {"edge", "digraph { edge [" + statements + "] a -> b }"},
      {"graph", "digraph { " + statements + " }"},
  };
  for (const text_case& each : cases) {
    attribute_log graph;
    std::string result = "ok";
    run_on_small_stack([&] {
      try {
        read_graphviz_new(each.text, &graph);
      } catch (const std::exception& error) {
        result = error.what();
      }
    });
    ASSERT_EQ(result, "ok");
    ASSERT_EQ(graph.lines.size(), static_cast<std::size_t>(count)) << each.text.substr(0, 20);
    // The stride samples 21 positions, from 0 to 199980; the size check above keeps these indexes
    // in range.
    for (int i = 0; i < count; i += 9999) EXPECT_EQ(graph.lines[i], each.kind + " " + name(i) + "=y");
  }
  // One node written by many statements, on top of many defaults.
  std::string text = "digraph { node [" + one_list + "] a ";
  // The node already holds 200000 defaults from its first mention; these 100000 statements
  // overwrite the even names. The line count therefore stays the same, with z at even indexes and
  // y at odd ones.
  for (int i = 0; i < count; i += 2) text += "a [" + name(i) + "=z] ";
  attribute_log graph;
  run_on_small_stack([&] { read_graphviz_new(text + "}", &graph); });
  ASSERT_EQ(graph.lines.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(graph.lines[0], "node k000000=z");
  EXPECT_EQ(graph.lines[1], "node k000001=y");
  EXPECT_EQ(graph.lines[count - 2], "node k199998=z");
}

}  // namespace
