// Links only libvorlix_graph.so: each error the library throws is caught by its
// own type, by each base, and as vorlix::exception with its throw fields.
#include <vorlix/graph/graphml.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// Refuses every edge and counts nothing else.
class refusing_graph : public vorlix::mutate_graph {
public:
  // Its own direction is all this graph tells the reader, so the flag alone decides whether the
  // direction check or the edge check fails first.
  explicit refusing_graph(bool directed) : directed(directed) {}
  bool graph_is_directed() const override { return directed; }
  vorlix::any create_vertex() override { return vorlix::any(0); }
  // The false in the pair says the edge was not added. The reader turns that into
  // bad_parallel_edge, so any edge that gets this far raises the error, with no real duplicate
  // needed.
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override {
    return {vorlix::any(), false};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&,
                              const std::string&) override {}
  void assign_edge_property(const std::string&, vorlix::any, const std::string&,
                            const std::string&) override {}
  bool directed;
};

// Takes the text as an in-memory stream and lets every exception pass to the caller. The errors
// start inside the shared library and are caught in this binary.
void read(const std::string& text, bool directed) {
  std::istringstream in(text);
  refusing_graph graph(directed);
  vorlix::read_graphml(in, graph, vorlix::all_graphs);
}

// Declares only node 'a', while the edge also names 'b'. The read still reaches create_edge when
// the directions agree, as the bad_parallel_edge case below expects.
const std::string one_edge =
    "<graphml><graph edgedefault='directed'><node id='a'/><edge source='a' target='b'/>"
    "</graph></graphml>";

// Runs raise again for one base type. Only the matching handler returns, so both a different
// exception and no exception at all end at the failure on the last line.
template <class Base>
void expect_caught_as(const std::function<void()>& raise, const std::string& text) {
  try {
    raise();
  } catch (const Base& base) {
    // what() is called through the base reference, so equal text shows that the override of the
    // thrown type answers, not the base's own text.
    EXPECT_EQ(std::string(base.what()), text) << typeid(Base).name();
    return;
  } catch (...) {
  }
  ADD_FAILURE() << "not caught as " << typeid(Base).name();
}

// Calls raise once for E, once for each base and once for vorlix::exception, so five times with
// three bases. The callable must therefore throw the same error on every call. E comes first
// because it cannot be deduced from the arguments.
template <class E, class... Bases>
void expect_caught(const std::function<void()>& raise, const std::string& text,
                   const char* function, const char* file) {
  try {
    raise();
    // FAIL returns from this function, so the base checks below are skipped when nothing was
    // thrown.
    FAIL() << "nothing thrown";
  } catch (const E& error) {
    EXPECT_EQ(error.what(), text);
    // The static type E need not derive from vorlix::exception, so this casts across to another
    // base of the thrown object. It succeeds only if the library and this binary agree on the type
    // information.
    const auto* where = dynamic_cast<const vorlix::exception*>(&error);
    ASSERT_NE(where, nullptr);
    // A null function name stands for an error raised without a location, where the line is -1 and
    // not 0.
    if (function == nullptr) {
      EXPECT_EQ(where->thrown_in_function(), nullptr);
      EXPECT_EQ(where->thrown_at_line(), -1);
    } else {
      // Compared as text, since the pointers come from the library's own literals. The line number
      // is left out because any edit of the library source would move it.
      EXPECT_STREQ(where->thrown_in_function(), function);
      EXPECT_STREQ(where->thrown_in_file(), file);
    }
    const auto* clone = dynamic_cast<const vorlix::exception_detail::clone_base*>(&error);
    ASSERT_NE(clone, nullptr);
  }
  // Each base catches it too.
  (expect_caught_as<Bases>(raise, text), ...);
  try {
    raise();
  } catch (const vorlix::exception&) {
  } catch (...) {
    ADD_FAILURE() << "not caught as vorlix::exception";
  }
}

TEST(ConsumerCatches, ErrorsOfTheTreeReader) {
  using namespace vorlix::property_tree;
  // "x" does not convert to int, and the message carries the name of the requested type. The tree
  // errors also derive from std::runtime_error; the graph errors below are checked only against
  // graph_exception and std::exception.
  expect_caught<ptree_bad_data, ptree_error, std::runtime_error, std::exception>(
      [] { tree_node("x").get_value<int>(); }, "conversion of data to type \"int\" failed",
      "get_value", "property_tree/detail/ptree_implementation");
  // The node is empty, so the lookup already fails at "a", yet the message shows the whole path
  // with its separator.
  expect_caught<ptree_bad_path, ptree_error, std::runtime_error, std::exception>(
      [] { tree_node().get_child(string_path("a/b", '/')); }, "No such node (a/b)", "get_child",
      "property_tree/detail/ptree_implementation");
}

TEST(ConsumerCatches, ErrorsOfTheGraphmlReader) {
  using namespace vorlix;
  // The key has for='nodes', which the reader refuses as a value. The text holds no graph element,
  // so the direction passed here plays no part.
  expect_caught<parse_error, graph_exception, std::exception>(
      [] { read("<graphml><key id='k' for='nodes'/></graphml>", true); },
      "parse error: Attribute for is not valid: nodes", "run", "libs/graph/src/graphml");
  // The direction mismatch has to be found before the edge is offered to the graph. Otherwise
  // refusing_graph would turn this case into bad_parallel_edge.
  expect_caught<directed_graph_error, graph_exception, std::exception>(
      [] { read(one_edge, false); },
      "read_graphviz: Tried to read a directed graph into an undirected graph.", "run",
      "libs/graph/src/graphml");
  expect_caught<undirected_graph_error, graph_exception, std::exception>(
      [] {
        read("<graphml><graph edgedefault='undirected'><edge source='a' target='b'/></graph>"
             "</graphml>",
             true);
      },
      "read_graphviz: Tried to read an undirected graph into a directed graph.", "run",
      "libs/graph/src/graphml");
  // The same text as in the directed_graph_error case, now with matching directions, so the read
  // goes on to the edge and create_edge refuses it.
  expect_caught<bad_parallel_edge, graph_exception, std::exception>(
      [] { read(one_edge, true); }, "Failed to add parallel edge: (a,b)\n", "handle_edge",
      "libs/graph/src/graphml");
  // Well-formed XML without a graphml root gives the property tree's lookup error, which leaves
  // read_graphml unchanged and is not a graph_exception.
  expect_caught<property_tree::ptree_bad_path, property_tree::ptree_error, std::exception>(
      [] { read("<other/>", true); }, "No such node (graphml)", "get_child",
      "property_tree/detail/ptree_implementation");
  expect_caught<property_tree::xml_parser::xml_parser_error, property_tree::file_parser_error,
                property_tree::ptree_error, std::runtime_error, std::exception>(
      [] { read("<graphml>\n<a></a x>", true); },
      "<unspecified file>(2): expected >", "read_xml_internal",
      "property_tree/detail/xml_parser_read_inplace");
}

}  // namespace
