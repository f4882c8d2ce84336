// simple_graph's lookups and typed readings: vertices by name, edges and
// degrees by vertex in both directednesses, and each typed reading with the
// texts it takes and the exact error for one it does not.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorlix::simple_graph;

// Copies the edge indices out of the list so that EXPECT_EQ can compare them, order included, with
// a plain vector.
std::vector<std::size_t> listed(const vorlix::edge_list& edges) {
  return std::vector<std::size_t>(edges.begin(), edges.end());
}

// a -> b, a -> c, b -> c, c -> c, c -> a; d alone.
simple_graph sample(bool directed) {
  // Vertices and edges are numbered from 0 in the order they are added, so a to d are 0 to 3 and
  // the edges are 0 to 4. Edge 3 is the loop on c, and d has no edge. The tests below rely on
  // these numbers, so a new vertex or edge belongs at the end.
  simple_graph graph(directed);
  for (const char* name : {"a", "b", "c", "d"}) graph.add_vertex(name);
  graph.add_edge(0, 1);
  graph.add_edge(0, 2);
  graph.add_edge(1, 2);
  graph.add_edge(2, 2);
  graph.add_edge(2, 0);
  return graph;
}

TEST(SimpleGraphLookups, FindsVerticesByNameTheFirstOfARepeatedOne) {
  simple_graph graph = sample(true);
  EXPECT_EQ(graph.find_vertex("c"), 2u);
  // Looked up before the vertex exists, so the later success also shows that an earlier miss is
  // not remembered.
  EXPECT_EQ(graph.find_vertex("a long name past eight bytes"), std::nullopt);
  graph.add_vertex("a long name past eight bytes");
  graph.add_vertex("c");  // a second "c": the first stays the one found
  EXPECT_EQ(graph.find_vertex("a long name past eight bytes"), 4u);
  EXPECT_EQ(graph.find_vertex("c"), 2u);
  // No vertex has an empty name, and the answer must be no vertex rather than some default index
  // such as 0.
  EXPECT_EQ(graph.find_vertex(""), std::nullopt);
  EXPECT_EQ(simple_graph(false).find_vertex("a"), std::nullopt);
}

TEST(SimpleGraphLookups, DirectedEdgesAndDegreesByVertex) {
  const simple_graph graph = sample(true);
  EXPECT_EQ(listed(graph.out_edges(0)), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(listed(graph.in_edges(0)), (std::vector<std::size_t>{4}));
  // The loop, edge 3, leaves c and enters it, so it stands in both the out list and the in list.
  EXPECT_EQ(listed(graph.out_edges(2)), (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(listed(graph.in_edges(2)), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_TRUE(graph.out_edges(3).empty());
  // With direction, degree is out plus in, so the loop counts twice: c has 2 out and 3 in, which
  // makes 5.
  const struct {
    std::size_t vertex, out, in, degree;
  } rows[] = {{0, 2, 1, 3}, {1, 1, 1, 2}, {2, 2, 3, 5}, {3, 0, 0, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(graph.out_degree(row.vertex), row.out) << row.vertex;
    EXPECT_EQ(graph.in_degree(row.vertex), row.in) << row.vertex;
    EXPECT_EQ(graph.degree(row.vertex), row.degree) << row.vertex;
  }
  // The arguments are the edge first, then the vertex one stands on. Edge 1 joins a and c, so it
  // gives 2 from 0 and 0 from 2, whatever its direction; a loop gives back the same vertex.
  EXPECT_EQ(graph.opposite(1, 0), 2u);
  EXPECT_EQ(graph.opposite(1, 2), 0u);
  EXPECT_EQ(graph.opposite(3, 2), 2u);
}

TEST(SimpleGraphLookups, UndirectedEdgesListEachIncidentEdgeOnceAndLoopsCountTwice) {
  const simple_graph graph = sample(false);
  // Without direction, out and in list the same incident edges in the order they were added, and
  // the loop appears once.
  EXPECT_EQ(listed(graph.out_edges(2)), (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_EQ(listed(graph.in_edges(2)), (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_EQ(listed(graph.out_edges(0)), (std::vector<std::size_t>{0, 1, 4}));
  // Degree is therefore not the length of the list: c lists four edges, but the loop adds two,
  // which gives 5. Out and in degree both equal the full degree here.
  const struct {
    std::size_t vertex, degree;
  } rows[] = {{0, 3}, {1, 2}, {2, 5}, {3, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(graph.degree(row.vertex), row.degree) << row.vertex;
    EXPECT_EQ(graph.out_degree(row.vertex), row.degree) << row.vertex;
    EXPECT_EQ(graph.in_degree(row.vertex), row.degree) << row.vertex;
  }
}

TEST(SimpleGraphLookups, FollowChangesAndRefuseWhatIsNotThere) {
  simple_graph graph = sample(true);
  // Asks for a degree before the graph changes, so that the answers after add_edge must reflect
  // the new edge 5 and not what held at the first lookup.
  EXPECT_EQ(graph.out_degree(3), 0u);
  graph.add_edge(3, 0);
  EXPECT_EQ(listed(graph.out_edges(3)), (std::vector<std::size_t>{5}));
  EXPECT_EQ(listed(graph.in_edges(0)), (std::vector<std::size_t>{4, 5}));
  // Only the reading of the edges changes, not their numbers: a now also lists edges 4 and 5,
  // which came in to it before.
  graph.set_directed(false);
  EXPECT_EQ(listed(graph.out_edges(0)), (std::vector<std::size_t>{0, 1, 4, 5}));
  // Vertex 4 is one past the last, the smallest index that must be refused.
  EXPECT_THROW(graph.out_edges(4), std::out_of_range);
  // Edge 2 joins b and c. Vertex a exists but is not an end of it, so the error is
  // invalid_argument and not out_of_range.
  EXPECT_THROW(graph.opposite(2, 0), std::invalid_argument);
  // Clearing must drop the names and edges seen by earlier lookups as well. Numbering restarts, so
  // z becomes vertex 0 and must not inherit the edges of the old vertex 0.
  graph.clear();
  EXPECT_EQ(graph.find_vertex("a"), std::nullopt);
  graph.add_vertex("z");
  EXPECT_EQ(graph.find_vertex("z"), 0u);
  EXPECT_TRUE(graph.out_edges(0).empty());
}

TEST(SimpleGraphLookups, ThreadsLookUpInOneUnchangedGraphAtOnce) {
  simple_graph graph(true);
  constexpr std::size_t count = 2000;
  // Nothing is looked up before the threads start, so anything a first lookup might set up is met
  // by several threads at once.
  for (std::size_t i = 0; i < count; ++i) graph.add_vertex("v" + std::to_string(i));
  for (std::size_t i = 0; i + 1 < count; ++i) graph.add_edge(i, i + 1);
  std::vector<std::size_t> found(4, 0);
  std::vector<std::thread> threads;
  // Each thread counts in its own element of found, which is never resized, so the counters need
  // no lock. t is captured by value because the loop goes on changing it. The graph is a chain, so
  // the two end vertices have degree 1 and the others 2.
  for (std::size_t t = 0; t < found.size(); ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < count; ++i)
        if (graph.find_vertex("v" + std::to_string(i)) == i && graph.degree(i) == (i == 0 || i + 1 == count ? 1u : 2u))
          ++found[t];
    });
  // The counts may be read only after the joins; a thread still joinable when destroyed would end
  // the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(found, std::vector<std::size_t>(4, count));
}

TEST(SimpleGraphLookups, ReadDocumentsAnswerByName) {
  std::istringstream in(
      "<graphml><graph edgedefault='undirected'><node id='x'/><node id='y'/>"
      "<edge source='x' target='y'/><edge source='y' target='y'/></graph></graphml>");
  // Built as directed on purpose, so the document's edgedefault has to replace it. The last check
  // depends on that: undirected, y lists edge 0 first, which leads to x; directed, y's only
  // outgoing edge would be its loop.
  simple_graph graph(true);
  vorlix::read_graphml(in, graph);
  const std::size_t y = *graph.find_vertex("y");
  EXPECT_EQ(graph.degree(y), 3u);
  EXPECT_EQ(graph.opposite(graph.out_edges(y)[0], y), *graph.find_vertex("x"));
}

// One property holding `text`, read back through `read`.
template <class Read>
auto typed(const std::string& text, Read read) {
  simple_graph graph(true);
  // The declared type is "int" whatever the text and the reading, so the tests below show that a
  // reading goes by the text and not by the declared type.
  graph.set_graph_property("p", text, "int");
  // The graph ends with this function, so read must return a value of its own, not a view into the
  // property; that is why one test wraps p.value in a std::string.
  return read(*graph.graph_properties().begin());
}

// Returns the error text of a reading that should fail. Only invalid_argument is caught, so values
// out of range must be reported with that type too; another exception would escape and fail the
// test.
std::string refusal(const std::string& text, void (*read)(const vorlix::property_ref&)) {
  try {
    typed(text, [&](const vorlix::property_ref& property) {
      read(property);
      return 0;
    });
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  // Returned when nothing was thrown, so that the comparison with the expected message fails with
  // a readable word.
  return "accepted";
}

TEST(SimpleGraphTypedValues, IntegersAsGraphmlWritesThem) {
  // Surrounding white space and one leading plus are taken. The last row is the largest long long.
  const struct {
    const char* text;
    long long expected;
  } rows[] = {{"42", 42}, {"-7", -7}, {"+7", 7}, {" 12\n", 12}, {"9223372036854775807", 9223372036854775807LL}};
  for (const auto& row : rows)
    EXPECT_EQ(typed(row.text, [](const vorlix::property_ref& p) { return p.as_int(); }), row.expected) << row.text;
  const auto as_int = [](const vorlix::property_ref& p) { p.as_int(); };
  EXPECT_EQ(refusal("4.5", as_int), "simple_graph: property 'p' is not an integer: \"4.5\"");
  EXPECT_EQ(refusal("", as_int), "simple_graph: property 'p' is not an integer: \"\"");
  // A plus may not be followed by a second sign.
  EXPECT_EQ(refusal("+-1", as_int), "simple_graph: property 'p' is not an integer: \"+-1\"");
  EXPECT_EQ(refusal("1 2", as_int), "simple_graph: property 'p' is not an integer: \"1 2\"");
  // One more than the largest long long: well formed but too big, so the message says "in range",
  // unlike the one for malformed text.
  EXPECT_EQ(refusal("9223372036854775808", as_int),
            "simple_graph: property 'p' is not an integer in range: \"9223372036854775808\"");
}

TEST(SimpleGraphTypedValues, NumbersAsGraphmlWritesThem) {
  const struct {
    const char* text;
    double expected;
  } rows[] = {{"2.5", 2.5}, {"-1e-3", -0.001}, {"+.5", 0.5}, {"7", 7.0}, {" 3.25 ", 3.25}, {"INF", HUGE_VAL}, {"-inf", -HUGE_VAL}};
  for (const auto& row : rows)
    EXPECT_EQ(typed(row.text, [](const vorlix::property_ref& p) { return p.as_double(); }), row.expected) << row.text;
  // Kept out of the table because NaN compares unequal to itself, so EXPECT_EQ could not pass.
  EXPECT_TRUE(std::isnan(typed("NaN", [](const vorlix::property_ref& p) { return p.as_double(); })));
  const auto as_double = [](const vorlix::property_ref& p) { p.as_double(); };
  EXPECT_EQ(refusal("2,5", as_double), "simple_graph: property 'p' is not a number: \"2,5\"");
  // Hexadecimal digits alone are refused; the forms accepted in the next test carry a binary
  // exponent.
  EXPECT_EQ(refusal("0x10", as_double), "simple_graph: property 'p' is not a number: \"0x10\"");
  EXPECT_EQ(refusal("1e999", as_double), "simple_graph: property 'p' is not a number in range: \"1e999\"");
}

// graph-tool writes doubles in C's hexadecimal form, with its binary exponent
// (the values as Python's float.fromhex reads them).
TEST(SimpleGraphTypedValues, HexadecimalNumbersAsGraphToolWritesThem) {
  // The exponent is a power of two: 0x1.8p+0 is 1 + 8/16 = 1.5, and 0X1P-2 is 1/4. The last row is
  // the largest finite double.
  const struct {
    const char* text;
    double expected;
  } rows[] = {{"0x1.8p+0", 1.5}, {"-0x1.8613584cdaf0ep+6", -97.51889152609166}, {"0X1P-2", 0.25},
              {" +0x0p+0 ", 0.0}, {"0x1.fffffffffffffp+1023", 0x1.fffffffffffffp+1023}};
  for (const auto& row : rows)
    EXPECT_EQ(typed(row.text, [](const vorlix::property_ref& p) { return p.as_double(); }), row.expected) << row.text;
  const auto as_double = [](const vorlix::property_ref& p) { p.as_double(); };
  // The sign belongs before the 0x, and at least one digit must stand between 0x and p.
  EXPECT_EQ(refusal("0x-1p+0", as_double), "simple_graph: property 'p' is not a number: \"0x-1p+0\"");
  EXPECT_EQ(refusal("0xp+0", as_double), "simple_graph: property 'p' is not a number: \"0xp+0\"");
  EXPECT_EQ(refusal("0x1p+9999", as_double), "simple_graph: property 'p' is not a number in range: \"0x1p+9999\"");
}

// Lists as graph-tool's vector_* types and the T[] types write them.
TEST(SimpleGraphTypedValues, ListsOfEveryMemberType) {
  const auto ints = [](const vorlix::property_ref& p) { return p.as_list<long long>(); };
  EXPECT_EQ(typed("1, -2,3", ints), (std::vector<long long>{1, -2, 3}));
  // The square brackets are optional, and the space around them is ignored.
  EXPECT_EQ(typed(" [4, 5] ", ints), (std::vector<long long>{4, 5}));
  // Empty text is an empty list, although as_int refuses it as a single value.
  EXPECT_EQ(typed("", ints), std::vector<long long>{});
  EXPECT_EQ(typed("[]", ints), std::vector<long long>{});
  EXPECT_EQ(typed("-0x1.8613584cdaf0ep+6, -0x1.28d4ed9539bc9p+4, 2.5e1",
                  [](const vorlix::property_ref& p) { return p.as_list<double>(); }),
            (std::vector<double>{-0x1.8613584cdaf0ep+6, -0x1.28d4ed9539bc9p+4, 25.0}));
  EXPECT_EQ(typed("true, 0, False", [](const vorlix::property_ref& p) { return p.as_list<bool>(); }),
            (std::vector<bool>{true, false, false}));
  // Quotes protect a comma, and a backslash inside them escapes a quote or another backslash.
  // Unquoted members lose the space at their ends but keep it inside, as in "spaced out".
  EXPECT_EQ(typed(R"(plain, "a, b", "say \"hi\"" , "back\\slash",  spaced out )",
                  [](const vorlix::property_ref& p) { return p.as_list<std::string>(); }),
            (std::vector<std::string>{"plain", "a, b", "say \"hi\"", "back\\slash", "spaced out"}));
  // An empty member is a valid text, whereas the integer list below refuses one.
  EXPECT_EQ(typed("a,,b", [](const vorlix::property_ref& p) { return p.as_string_list(); }),
            (std::vector<std::string>{"a", "", "b"}));
  // The text stays as written.
  EXPECT_EQ(typed("1, -2,3", [](const vorlix::property_ref& p) { return std::string(p.value); }), "1, -2,3");
  const auto refused = [](const char* text, void (*read)(const vorlix::property_ref&)) { return refusal(text, read); };
  EXPECT_EQ(refused("1,,2", [](const vorlix::property_ref& p) { p.as_int_list(); }),
            "simple_graph: property 'p' is not a list of integers: \"1,,2\"");
  // One member out of range refuses the whole list, and the message quotes the full text, not just
  // that member.
  EXPECT_EQ(refused("1, 99999999999999999999", [](const vorlix::property_ref& p) { p.as_int_list(); }),
            "simple_graph: property 'p' is not a list of integers in range: \"1, 99999999999999999999\"");
  EXPECT_EQ(refused("1.5, x", [](const vorlix::property_ref& p) { p.as_double_list(); }),
            "simple_graph: property 'p' is not a list of numbers: \"1.5, x\"");
  EXPECT_EQ(refused("true, yes", [](const vorlix::property_ref& p) { p.as_bool_list(); }),
            "simple_graph: property 'p' is not a list of booleans: \"true, yes\"");
  // The message repeats the text without escaping it, so an opening quote in the text stands next
  // to the message's own.
  EXPECT_EQ(refused("\"open, b", [](const vorlix::property_ref& p) { p.as_string_list(); }),
            "simple_graph: property 'p' is not a list of texts: \"\"open, b\"");
  // After a closing quote only space may come before the next comma or the end.
  EXPECT_EQ(refused("\"a\" b", [](const vorlix::property_ref& p) { p.as_string_list(); }),
            "simple_graph: property 'p' is not a list of texts: \"\"a\" b\"");
}

// graph-tool's own file: node positions as vector_float in hexadecimal form.
TEST(SimpleGraphTypedValues, GraphToolPositionsFromTheCorpus) {
  std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/graphtool_karate.xml", std::ios::binary);
  if (!in) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  simple_graph graph(false);
  vorlix::read_graphml(in, graph);
  const std::optional<vorlix::property_ref> pos = graph.vertex_properties(0).find_property("pos");
  ASSERT_TRUE(pos.has_value());
  EXPECT_EQ(pos->type(), "vector_float");
  // Hexadecimal literals name the doubles exactly, so plain equality works without a tolerance.
  EXPECT_EQ(pos->as_list<double>(), (std::vector<double>{-0x1.8613584cdaf0ep+6, -0x1.28d4ed9539bc9p+4}));
}

TEST(SimpleGraphTypedValues, BooleansAsGraphmlAndNetworkxWriteThem) {
  const struct {
    const char* text;
    bool expected;
  } rows[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"1", true},
              {"false", false}, {"False", false}, {"fAlSe", false}, {"0", false}, {" true\n", true}};
  for (const auto& row : rows)
    EXPECT_EQ(typed(row.text, [](const vorlix::property_ref& p) { return p.as_bool(); }), row.expected) << row.text;
  const auto as_bool = [](const vorlix::property_ref& p) { p.as_bool(); };
  // Apart from case and outer space, only the words true and false and the digits 1 and 0 are
  // taken: no other number, no abbreviation.
  EXPECT_EQ(refusal("yes", as_bool), "simple_graph: property 'p' is not a boolean: \"yes\"");
  EXPECT_EQ(refusal("2", as_bool), "simple_graph: property 'p' is not a boolean: \"2\"");
  EXPECT_EQ(refusal("t", as_bool), "simple_graph: property 'p' is not a boolean: \"t\"");
}

TEST(SimpleGraphTypedValues, FindPropertyGivesTheTypeForTheReading) {
  std::istringstream in(
      "<graphml><key id='w' for='edge' attr.name='weight' attr.type='double'/>"
      "<key id='f' for='node' attr.name='flag' attr.type='boolean'/>"
      "<graph edgedefault='directed'><node id='a'><data key='f'>False</data></node><node id='b'/>"
      "<edge source='a' target='b'><data key='w'>0.25</data></edge></graph></graphml>");
  simple_graph graph(true);
  vorlix::read_graphml(in, graph);
  const std::optional<vorlix::property_ref> weight = graph.edge_properties(0).find_property("weight");
  ASSERT_TRUE(weight.has_value());
  EXPECT_EQ(weight->type(), "double");
  EXPECT_EQ(weight->as_double(), 0.25);
  EXPECT_FALSE(graph.vertex_properties(0).find_property("flag")->as_bool());
  // Node b has no data for the key, and the key gives no default, so the property is absent rather
  // than false. Check has_value before reading where an element may lack the property.
  EXPECT_FALSE(graph.vertex_properties(1).find_property("flag").has_value());
}

}  // namespace
