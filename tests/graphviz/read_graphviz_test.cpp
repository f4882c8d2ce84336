// read_graphviz_new end to end: the order of the calls the caller receives,
// nothing but the directedness question before a whole text has parsed, the
// process-wide edge numbers (also across concurrent reads), the calls beyond
// the plain slot calls, and the global locale's influence.
#include "graphviz/recording_graph.hpp"
#include "support/global_locale_guard.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <locale>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorlix::detail::graph::read_graphviz_new;
using vorlix_test::recording_graph;
using vorlix_test::structure_recording_graph;

// The return value is checked with EXPECT, not ASSERT, because a fatal assertion cannot be used in
// a function that returns a string; on a false result the log still comes back and is compared.
// The directed flag has to agree with the text's keyword, since a mismatch throws out of here.
std::string replay(const std::string& text, bool directed = true) {
  recording_graph graph(directed);
  EXPECT_TRUE(read_graphviz_new(text, &graph));
  return graph.log();
}

TEST(Replay, NodesThenEdgesThenRootGraphAttributes) {
  // Nodes arrive in byte order of their names, not in text order: B (66) precedes a (97), and c
  // comes last although its subgraph closes the text. Properties of a node are sorted too, so x=1
  // precedes y=2. The subgraph's inner=1 and the ports :p:n leave no line in this log. The edge is
  // called e0 whatever number it got from the process-wide counter, so the expected text does not
  // depend on reads made earlier.
  EXPECT_EQ(replay("digraph G { k=v; b [y=2, x=1]; a -> b:p:n [w=3]; B; subgraph s { inner=1; c } }"),
            "graph_is_directed\n"
            "node B\n"
            "node a\n"
            "node b\n"
            "node_property b x=1\n"
            "node_property b y=2\n"
            "node c\n"
            "edge e0 a b\n"
            "edge_property e0 w=3\n"
            "graph_property k=v\n"
            "graph_done\n");
}

TEST(Replay, DocumentsWithoutEdgesOrBody) {
  EXPECT_EQ(replay("graph { a; g=1 }", false),
            "graph_is_directed\nnode a\ngraph_property g=1\ngraph_done\n");
  EXPECT_EQ(replay("graph {}", false), "graph_is_directed\ngraph_done\n");
}

TEST(Replay, NothingButTheDirectednessQuestionBeforeASuccessfulParse) {
  // Apart from the directedness case, each text holds valid statements ahead of its fault, so a
  // reader that delivered nodes while still parsing would leave extra lines in the log.
  const char* failing[] = {
      "digraph { a -> b; c [x=1]; d -> }",   // syntax error in the last statement
      "digraph { a -> b; c [x=<<b>] }",      // lexical error
      "digraph { a -> b } digraph { }",      // a second graph
      "graph { a -- b }",                    // directedness
      "digraph { a -> b; \"x\" + y }",       // joining
  };
  for (const char* text : failing) {
    // A fresh graph per text keeps the log of one failure out of the next comparison.
    recording_graph graph(true);
    EXPECT_ANY_THROW(read_graphviz_new(text, &graph)) << text;
    EXPECT_EQ(graph.log(), "graph_is_directed\n") << text;
  }
}

TEST(Replay, ErrorsAreCatchableByType) {
  recording_graph directed(true);
  // The exception names the kind of graph the text declares, not the kind the receiver wants:
  // "graph" read into a directed receiver gives undirected_graph_error.
  EXPECT_THROW(read_graphviz_new("graph {}", &directed), vorlix::undirected_graph_error);
  recording_graph undirected(false);
  EXPECT_THROW(read_graphviz_new("digraph {}", &undirected), vorlix::directed_graph_error);
  try {
    read_graphviz_new("digraph { a } x", &directed);
    FAIL() << "no error";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    EXPECT_STREQ(error.what(), "Wanted end of file (token is \"<identifier> 'x'\")");
    EXPECT_EQ(error.line(), 1u);
    // Columns count from 1: "digraph { a }" fills columns 1 to 13, the blank is 14 and the stray x
    // is 15.
    EXPECT_EQ(error.column(), 15u);
    // Raised without a throw location.
    const auto* thrown = dynamic_cast<const vorlix::exception*>(&error);
    // ASSERT stops the test here on a failed cast, before the pointer is dereferenced below.
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->thrown_in_file(), nullptr);
    EXPECT_EQ(thrown->thrown_at_line(), -1);
  }
}

TEST(EdgeNumbers, ConsecutiveWithinAReadAndContinuedByTheNext) {
  recording_graph first(true);
  read_graphviz_new("digraph { a -> b -> c; c -> a }", &first);
  // The chain a -> b -> c makes two edges and c -> a the third. The size is asserted first because
  // the next lines index the vector. Numbers are compared with the first one, as the counter's
  // starting value depends on earlier reads in the process.
  ASSERT_EQ(first.numbers.size(), 3u);
  EXPECT_EQ(first.numbers[1], first.numbers[0] + 1);
  EXPECT_EQ(first.numbers[2], first.numbers[0] + 2);

  recording_graph second(true);
  // Of five edge statements three survive: a -> b, one loop a -> a, and b -> a, which in a
  // directed graph does not duplicate a -> b.
  read_graphviz_new("strict digraph { a -> b; a -> b; a -> a; a -> a; b -> a }", &second);
  ASSERT_EQ(second.numbers.size(), 3u);  // dropped edges take no number
  EXPECT_EQ(second.numbers[0], first.numbers[2] + 1);
  EXPECT_EQ(second.numbers[1], first.numbers[2] + 2);
  EXPECT_EQ(second.numbers[2], first.numbers[2] + 3);
}

TEST(EdgeNumbers, NeverRepeatedAcrossConcurrentReads) {
  std::string text = "digraph {";
  // No separator is needed between statements: in "n0 -> n1 n1 -> n2" the second n1 starts a new
  // one. The loop gives 500 edges over 501 nodes.
  for (int i = 0; i < 500; ++i) text += " n" + std::to_string(i) + " -> n" + std::to_string(i + 1);
  text += " }";
  constexpr int thread_count = 8;
  // Sized before the threads start, so that each thread appends to its own element without a lock
  // and the outer vector never reallocates.
  std::vector<std::vector<int>> numbers(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    // The loop variable t is captured by value because it changes while the thread runs; text and
    // numbers are shared by reference and stay alive until the join.
    threads.emplace_back([&text, &numbers, t] {
      for (int round = 0; round < 4; ++round) {
        recording_graph graph(true);
        read_graphviz_new(text, &graph);
        EXPECT_EQ(graph.numbers.size(), 500u);
        // Sorted is as much as one read can promise here, since other threads may take numbers
        // between two of its edges.
        EXPECT_TRUE(std::is_sorted(graph.numbers.begin(), graph.numbers.end()));
        numbers[t].insert(numbers[t].end(), graph.numbers.begin(), graph.numbers.end());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<int> all;
  for (const auto& one : numbers) all.insert(one.begin(), one.end());
  // The set drops duplicates, so a single repeated number would bring the size below 8 * 4 * 500 =
  // 16000.
  EXPECT_EQ(all.size(), std::size_t{thread_count} * 4 * 500);
}

TEST(Structure, DefaultHooksDeliverThePropertyCalls) {
  recording_graph graph(true);
  // Mentioning a again inside s adds no second node line. The quoted value arrives without its
  // quotes, while the HTML value keeps its angle brackets.
  read_graphviz_new("digraph { a [q=\"1\"]; a:p -> b [w=<x>]; subgraph s { a } z=1 }", &graph);
  EXPECT_EQ(graph.log(),
            "graph_is_directed\nnode a\nnode_property a q=1\nnode b\nedge e0 a b\n"
            "edge_property e0 w=<x>\ngraph_property z=1\ngraph_done\n");
}

// Character classes built here: '$' a letter, and 'I' lowering to a byte that
// is no ASCII letter (as in a Turkish single-byte locale). The engine classifies
// only codes below 128 by the locale.
class test_ctype : public std::ctype<char> {
public:
  test_ctype() : std::ctype<char>(make_table()) {}

protected:
  char do_tolower(char c) const override {
    return c == 'I' ? '\xFD' : std::ctype<char>::do_tolower(c);
  }
  // The range form is overridden as well, because a library need not route it through the
  // single-character form; both then agree on 'I'.
  const char* do_tolower(char* first, const char* last) const override {
    for (; first != last; ++first) *first = do_tolower(*first);
    return last;
  }

private:
  // The base class keeps a pointer to the table without copying it, so the table is static and
  // outlives the facet.
  static const mask* make_table() {
    static mask table[table_size];
    std::copy(classic_table(), classic_table() + table_size, table);
    table[static_cast<unsigned char>('$')] = alpha | lower | print;
    return table;
  }
};

struct grouping_punct : std::numpunct<char> {
  // The byte 3 asks for groups of three digits, and the last group size repeats.
  std::string do_grouping() const override { return "\3"; }
  char do_thousands_sep() const override { return ','; }
};

TEST(GlobalLocale, NumbersAnonymousSubgraphsWithItsGrouping) {
  std::string text = "digraph {";
  for (int i = 0; i < 1000; ++i) text += " {}";
  text += " }";
  // The locale takes ownership of the facet made with new. The guard must be in place before the
  // read, which numbers the subgraphs under the global locale.
  vorlix_test::global_locale_guard guard(std::locale(std::locale::classic(), new grouping_punct));
  structure_recording_graph graph(true);
  read_graphviz_new(text, &graph);
  EXPECT_NE(std::find(graph.calls.begin(), graph.calls.end(), "subgraph ___subgraph_1,000"),
            graph.calls.end());
  EXPECT_NE(std::find(graph.calls.begin(), graph.calls.end(), "subgraph ___subgraph_999"),
            graph.calls.end());
}

TEST(GlobalLocale, DecidesLettersAndKeywordCase) {
  // Both texts are first read under the locale in force at the start, then again under test_ctype,
  // and each outcome flips.
  const std::string dollar_name = "digraph { $a$ }";
  const std::string upper_keyword = "DIGRAPH { a }";
  {
    recording_graph graph(true);
    EXPECT_THROW(read_graphviz_new(dollar_name, &graph), vorlix::bad_graphviz_syntax);
    EXPECT_NO_THROW(read_graphviz_new(upper_keyword, &graph));
  }
  vorlix_test::global_locale_guard guard(std::locale(std::locale::classic(), new test_ctype));
  recording_graph graph(true);
  read_graphviz_new(dollar_name, &graph);
  EXPECT_EQ(graph.log(), "graph_is_directed\nnode $a$\ngraph_done\n");
  try {
    read_graphviz_new(upper_keyword, &graph);
    FAIL() << "no error";
  } catch (const vorlix::bad_graphviz_syntax& error) {
    // With 'I' lowered to byte FD, DIGRAPH no longer matches the keyword and stays an identifier;
    // the message shows it as spelled in the text.
    EXPECT_STREQ(error.what(), "Wanted \"graph\" or \"digraph\" (token is \"<identifier> 'DIGRAPH'\")");
  }
}

}  // namespace
