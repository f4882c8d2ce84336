// The fixed texts of the graph errors.
#include <vorlix/graph/exceptions.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GraphErrors, Texts) {
  struct row {
    const char* name;
    // A std::string, not a pointer: the errors are temporaries that are gone once the array is
    // initialised, and the loop below reads their texts after that.
    std::string what;
    std::string expected;
  };
  const row rows[] = {
      {"parse_error", vorlix::parse_error("Attribute for is not valid: x").what(),
       "parse error: Attribute for is not valid: x"},
      {"parse_error empty", vorlix::parse_error("").what(), "parse error: "},
      {"directed", vorlix::directed_graph_error().what(),
       "read_graphviz: Tried to read a directed graph into an undirected graph."},
      {"undirected", vorlix::undirected_graph_error().what(),
       "read_graphviz: Tried to read an undirected graph into a directed graph."},
      {"syntax", vorlix::bad_graphviz_syntax("Wanted end of file").what(), "Wanted end of file"},
      {"lexical cast", vorlix::bad_lexical_cast(typeid(int), typeid(std::string)).what(),
       "bad lexical cast: source type value could not be interpreted as target"},
  };
  for (const row& r : rows) EXPECT_EQ(r.what, r.expected) << r.name;
}

TEST(GraphErrors, ParallelEdgeTextIsBuiltOnceAndKept) {
  vorlix::bad_parallel_edge error("a", "b");
  const char* first = error.what();
  EXPECT_STREQ(first, "Failed to add parallel edge: (a,b)\n");
  // Compares two const char* values, so this checks for the same address and not just equal text.
  // A what() that rebuilt its text on each call could fail here.
  EXPECT_EQ(error.what(), first);
  // Called through the base, what() must still reach the override that builds the text.
  const vorlix::graph_exception& as_base = error;
  EXPECT_STREQ(as_base.what(), "Failed to add parallel edge: (a,b)\n");
}

TEST(GraphErrors, LexicalCastKeepsBothTypes) {
  vorlix::bad_lexical_cast error(typeid(int), typeid(std::string));
  // The constructor takes the source type first and the target second. Two different types are
  // used so that a swap would show.
  EXPECT_EQ(error.source_type(), typeid(int));
  EXPECT_EQ(error.target_type(), typeid(std::string));
}

}  // namespace
