// Hostile texts end with their result or error, on a thread with a small stack:
// deep nesting, long edge chains, very long strings, unbalanced HTML strings.
#include "graphviz/recording_graph.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

namespace {

using vorlix_test::counting_graph;
using vorlix::detail::graph::read_graphviz_new;

#ifdef VORLIX_SANITIZED
constexpr std::size_t small_stack = 8u << 20;  // sanitizers widen every frame
#else
constexpr std::size_t small_stack = 1u << 20;
#endif

// Runs the function on a new thread with the small stack, and waits for it.
void run_on_small_stack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, small_stack), 0);
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The error text of reading the text, or "ok".
std::string outcome(const std::string& text, counting_graph& graph) {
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

std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

const char* const too_deep = "Exceeded maximum subgraph nesting level (token is \"<left_brace> '{'\")";

TEST(HostileInput, DeeplyNestedSubgraphsStopAtTheLimit) {
  counting_graph graph;
  EXPECT_EQ(outcome("digraph {" + repeated("{", 100000) + repeated("}", 100001), graph), too_deep);
  EXPECT_EQ(outcome("digraph {" + repeated("subgraph s {", 100000) + repeated("}", 100001), graph),
            too_deep);
  EXPECT_EQ(outcome("digraph {" + repeated("a -> {", 100000), graph),
            "Exceeded maximum subgraph nesting level (token is \"<identifier> 'a'\")");
  EXPECT_EQ(outcome(repeated("{", 1000000), graph),
            "Wanted \"graph\" or \"digraph\" (token is \"<left_brace> '{'\")");
  EXPECT_EQ(outcome("digraph " + repeated("{", 1000000), graph), too_deep);
  EXPECT_EQ(graph.nodes, 0u);
}

TEST(HostileInput, LongEdgeChain) {
  std::string text = "digraph { n0";
  for (int i = 1; i < 100000; ++i) text += " -> n" + std::to_string(i);
  text += " }";
  counting_graph graph;
  EXPECT_EQ(outcome(text, graph), "ok");
  EXPECT_EQ(graph.nodes, 100000u);
  EXPECT_EQ(graph.edges, 99999u);
}

TEST(HostileInput, TenMegabyteQuotedString) {
  counting_graph graph;
  const std::string value = repeated("abc\\\"de\\\nfghi", 1000000);  // 13 MB written
  EXPECT_EQ(outcome("digraph { a [label=\"" + value + "\"] }", graph), "ok");
  EXPECT_EQ(graph.longest_value, 10000000u);
  EXPECT_EQ(outcome("digraph { a [label=\"" + value + "] }", graph), "Invalid character (char is '\"')");
}

TEST(HostileInput, UnbalancedHtmlStrings) {
  counting_graph graph;
  EXPECT_EQ(outcome("digraph { a [label=<" + repeated("<b>", 100000) + "] }", graph),
            "Unclosed HTML string (at end of input)");
  EXPECT_EQ(outcome("digraph { a [label=<x" + repeated("</b>x", 100000) + "] }", graph),
            "Unclosed HTML string (at end of input)");
  EXPECT_EQ(outcome("digraph { a [label=" + repeated("<", 100000) + "] }", graph),
            "Invalid contents in HTML string (char is '<')");
  EXPECT_EQ(outcome("digraph { a [label=<" + repeated("<a<!", 100000) + "] }", graph),
            "Invalid contents in HTML string (char is '<')");
  EXPECT_EQ(outcome("digraph { a [label=<<b>x</b>>>] }", graph), "Invalid character (char is '>')");
  EXPECT_EQ(graph.nodes, 0u);
}

}  // namespace
