// A tree read from XML takes its entries from memory shared by the whole tree:
// parts swapped out of it outlive the rest, take more children, copy and
// destroy like any tree, also on two threads at once.
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorlix::property_tree::string_path;
using vorlix::property_tree::tree_node;

tree_node read(const std::string& text) {
  std::istringstream in(text);
  tree_node document;
  vorlix::property_tree::xml_parser::read_xml_stream(in, document, 0);
  return document;
}

std::string keys_of(const tree_node& node) {
  std::string keys;
  for (const auto& child : node) keys += child.key + "=" + child.subtree.text() + ";";
  return keys;
}

TEST(ReadTreeOwnership, SwappedOutPartOutlivesTheDocumentAndGrows) {
  tree_node part;
  {
    tree_node document = read("<g><a x=\"1\">t</a><b/><a>u</a></g>");
    part.swap(document.get_child(string_path("g", '/')));
  }
  EXPECT_EQ(keys_of(part), "a=t;b=;a=u;");
  for (int i = 0; i < 40; ++i) part.append_child("n" + std::to_string(i % 3), tree_node(std::to_string(i)));
  EXPECT_EQ(part.size(), 43u);
  EXPECT_EQ(part.get_child(string_path("n2", '/')).text(), "2");
  EXPECT_EQ(part.get_child(string_path("a/<xmlattr>/x", '/')).text(), "1");
  tree_node copy(part);
  EXPECT_EQ(keys_of(copy), keys_of(part));
  part = tree_node();
  EXPECT_EQ(copy.find_child("b")->subtree.text(), "");
}

// A tree destroyed whole after additions of every kind: entries appended to
// its lists and below its leaves, long texts, a second read into one of its
// leaves and a second read over a part of it. The sanitizer builds see every
// block freed once.
TEST(ReadTreeOwnership, WholeTreeGoesWithWhatWasAddedAfterTheRead) {
  using vorlix::property_tree::xml_parser::read_xml_stream;
  const std::string long_text(100, 'y');
  tree_node document;
  std::istringstream first("<g><a x=\"1\">t</a><b/><c><d/></c></g>");
  read_xml_stream(first, document, 0);
  tree_node& g = document.get_child(string_path("g", '/'));
  g.append_child("e", tree_node(long_text)).subtree.append_child("f", tree_node(long_text));
  g.get_child(string_path("b", '/')).append_child("h", tree_node(long_text));
  g.get_child(string_path("a", '/')).text() = long_text;
  std::istringstream second("<inner><z>" + long_text + "</z></inner>");
  read_xml_stream(second, g.get_child(string_path("b/h", '/')), 0);
  std::istringstream third("<again/>");
  read_xml_stream(third, g.get_child(string_path("c", '/')), 0);
  EXPECT_EQ(keys_of(g), "a=" + long_text + ";b=;c=;e=" + long_text + ";");
  EXPECT_EQ(g.get_child(string_path("b/h/inner/z", '/')).text(), long_text);
  EXPECT_EQ(keys_of(g.get_child(string_path("c", '/'))), "again=;");
}

TEST(ReadTreeOwnership, PartsOfOneTreeGrowAndDieOnTwoThreads) {
  std::string text = "<r>";
  for (int i = 0; i < 2; ++i) text += "<p><q>" + std::to_string(i) + "</q></p>";
  text += "</r>";
  std::vector<tree_node> parts(2);
  {
    tree_node document = read(text);
    auto at = document.begin()->subtree.begin();
    parts[0].swap(at->subtree);
    parts[1].swap((++at)->subtree);
  }
  std::vector<std::thread> threads;
  for (tree_node& part : parts)
    threads.emplace_back([&part] {
      // The part's own list is in the shared memory; its child's is not.
      for (int i = 0; i < 1000; ++i) {
        part.append_child("k", tree_node(std::string(40, 'x')));
        part.begin()->subtree.append_child("k", tree_node());
      }
      EXPECT_EQ(part.size(), 1001u);
      part = tree_node();
    });
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(parts[0].empty());
  EXPECT_TRUE(parts[1].empty());
}

}  // namespace
