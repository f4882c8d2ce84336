// The nesting bound: documents nested up to max_element_depth parse, convert,
// walk and are destroyed on a thread with 1 MiB of stack; one level more is
// "element nesting too deep" at the '<' of the offending start tag.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "property_tree/detail/inplace_xml.hpp"
#include "support/counting_graphs.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

using vorlix::property_tree::tree_node;
using vorlix::property_tree::detail::inplace_xml::max_element_depth;
using vorlix::property_tree::xml_parser::read_xml_stream;
using vorlix::property_tree::xml_parser::xml_parser_error;

#ifdef VORLIX_SANITIZED
constexpr std::size_t test_stack = std::size_t(16) << 20;  // instrumented frames are larger
#else
constexpr std::size_t test_stack = std::size_t(1) << 20;
#endif

// Runs `work` on a fresh thread whose whole stack is `test_stack` bytes.
void on_small_stack(const std::function<void()>& work) {
  struct call {
    const std::function<void()>* work;
    std::string failure;
  } state{&work, {}};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, test_stack), 0);
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    auto* s = static_cast<call*>(argument);
    try {
      (*s->work)();
    } catch (const std::exception& error) {
      s->failure = error.what();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &state), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(state.failure, "");
}

// `depth` nested start tags, each on its own line, then the closing tags;
// `innermost` goes inside the deepest one.
std::string nested(std::size_t depth, const std::string& open, const std::string& innermost,
                   const std::string& close) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open + "\n";
  text += innermost;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

std::string error_of(const std::string& input, int flags) {
  std::istringstream in(input);
  tree_node target;
  try {
    read_xml_stream(in, target, flags);
  } catch (const xml_parser_error& error) {
    return error.what();
  }
  return "no error";
}

TEST(XmlNesting, DeepestAllowedDocumentRoundTripsOnSmallStack) {
  for (int flags : {0, 6, 7}) {
    on_small_stack([flags] {
      std::istringstream in(nested(max_element_depth - 1, "<a k='v'>", "<b>t</b>", "</a>"));
      tree_node root;
      read_xml_stream(in, root, flags);
      const tree_node* at = &root;
      for (std::size_t depth = 1; depth <= max_element_depth; ++depth) {
        auto found = at->find_child(depth == max_element_depth ? "b" : "a");
        ASSERT_NE(found, at->end()) << "depth " << depth;
        at = &found->subtree;
      }
      EXPECT_EQ((flags & 1) ? at->get_at<std::string>(vorlix::property_tree::string_path("<xmltext>", '/'))
                            : at->text(),
                "t");
      tree_node copy(root);  // copying and destroying a deep tree needs no deep stack either
    });
  }
}

TEST(XmlNesting, OneLevelMoreIsRejectedAtItsStartTag) {
  const std::size_t limit = max_element_depth;
  const std::string at_line = "<unspecified file>(" + std::to_string(limit + 1) + "): element nesting too deep";
  EXPECT_EQ(error_of(nested(limit, "<a>", "", "</a>"), 6), "no error");
  EXPECT_EQ(error_of(nested(limit, "<a>", "<b/>", "</a>"), 6), at_line);
  EXPECT_EQ(error_of(nested(limit, "<a>", "<b>", "</a>"), 0), at_line);
  EXPECT_EQ(error_of(nested(limit - 1, "<a>", "<b/><c/>", "</a>"), 6), "no error");
  EXPECT_EQ(error_of(nested(limit - 1, "<a>", "<b/>", "</a>") + nested(limit, "<a>", "<x/>", "</a>"), 6),
            "<unspecified file>(" + std::to_string(2 * limit) + "): element nesting too deep");
  // Markup that makes no element does not count as nesting.
  EXPECT_EQ(error_of(nested(limit, "<a>", "<!--c--><?p?><![CDATA[x]]><!x>", "</a>"), 0), "no error");
}

// The GraphML reader walks nested graphs recursively; the bound keeps that walk
// within the small stack too.
TEST(XmlNesting, GraphsNestedToTheBoundReadOnSmallStack) {
  on_small_stack([] {
    std::string document = "<graphml>" +
                           nested(max_element_depth - 2, "<graph edgedefault='directed'><node id='n'/>",
                                  "<edge source='n' target='m'/>", "</graph>") +
                           "</graphml>";
    std::istringstream in(document);
    vorlix_test::counting_graphml_graph graph;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    EXPECT_EQ(graph.vertices, 2u);
    EXPECT_EQ(graph.edges, 1u);
  });
}

}  // namespace
