// The keyed tree: document order, earliest of equal keys, paths, values,
// copies and swaps.
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/ptree.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix::property_tree::child_entry;
using vorlix::property_tree::ptree_bad_data;
using vorlix::property_tree::ptree_bad_path;
using vorlix::property_tree::string_path;
using vorlix::property_tree::tree_node;

// The separator is fixed to '/', so a key that holds a dot stays one key.
string_path path(const std::string& text) { return string_path(text, '/'); }

// Lists one level only: an entry with children shows just its own text, so "a" in sample() comes
// out as "a=" and its child "b" does not appear.
std::vector<std::string> keys_and_texts(const tree_node& node) {
  std::vector<std::string> out;
  for (const child_entry& entry : node) out.push_back(entry.key + "=" + entry.subtree.text());
  return out;
}

// Five top-level entries, built to hold the awkward cases: "node" twice, so that lookups have to
// choose, an empty key, and "a", which has a child but no text. The tests rely on this order and
// count.
tree_node sample() {
  tree_node root;
  root.append_child("node", tree_node("first"));
  root.append_child("edge", tree_node("e"));
  root.append_child("node", tree_node("second"));
  root.append_child("", tree_node("empty key"));
  // append_child returns the entry stored in the tree, so "b" goes below that entry and not into
  // the temporary passed in.
  child_entry& a = root.append_child("a", tree_node());
  a.subtree.append_child("b", tree_node("ab"));
  return root;
}

TEST(Tree, IterationIsDocumentOrderAndLookupFindsTheEarliest) {
  const tree_node root = sample();
  EXPECT_EQ(keys_and_texts(root),
            (std::vector<std::string>{"node=first", "edge=e", "node=second", "=empty key", "a="}));
  EXPECT_EQ(root.size(), 5u);
  // ASSERT rather than EXPECT, because the next line dereferences the iterator and the end
  // iterator has no entry to read.
  ASSERT_NE(root.find_child("node"), root.end());
  EXPECT_EQ(root.find_child("node")->subtree.text(), "first");
  EXPECT_EQ(root.find_child("missing"), root.end());
  EXPECT_EQ(root.get_child(path("node")).text(), "first");
}

TEST(Tree, PathWalks) {
  const tree_node root = sample();
  struct row {
    const char* path;
    const char* reached_text;  // null: the walk fails
  };
  // A trailing separator adds no key, so "a/b/" reaches the same node as "a/b", while "/" alone is
  // one empty key and finds the entry with the empty key. "a//b" asks for an empty key below "a",
  // where there is none. "A" fails because keys are compared with case.
  const row rows[] = {
      {"a/b", "ab"}, {"a/b/", "ab"}, {"node", "first"}, {"/", "empty key"},
      {"a//b", nullptr}, {"A", nullptr}, {"a/c", nullptr},
  };
  for (const row& r : rows) {
    const tree_node* reached = root.try_get_child(path(r.path));
    if (r.reached_text == nullptr) {
      EXPECT_EQ(reached, nullptr) << r.path;
    } else {
      ASSERT_NE(reached, nullptr) << r.path;
      EXPECT_EQ(reached->text(), r.reached_text) << r.path;
    }
  }
  // An empty path has no keys to follow, so the walk ends where it began. Comparing addresses
  // shows that the node itself is returned, not a copy.
  EXPECT_EQ(&root.get_child(path("")), &root);
}

TEST(Tree, MissingPathThrowsWithTheWholePathAndLocation) {
  const tree_node root = sample();
  // Kept in a variable so that the last check can see whether the lookup moved its cursor.
  const string_path asked = path("a/missing");
  try {
    root.get_child(asked);
    FAIL() << "no error";
  } catch (const ptree_bad_path& error) {
    EXPECT_STREQ(error.what(), "No such node (a/missing)");
    // The pointer form of any_cast gives null when the held type differs, so a wrong type is
    // reported by the ASSERT below instead of by an exception.
    const auto* carried = vorlix::any_cast<string_path>(&error.bad_path_value());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->full_text(), "a/missing");
    // A cast to a reference throws std::bad_cast if the thrown object is not also a
    // vorlix::exception, which would fail the test.
    const auto& where = dynamic_cast<const vorlix::exception&>(error);
    EXPECT_STREQ(where.thrown_in_function(), "get_child");
    EXPECT_STREQ(where.thrown_in_file(), "property_tree/detail/ptree_implementation");
  }
  EXPECT_THROW(tree_node().get_child(path("graphml")), ptree_bad_path);
  EXPECT_FALSE(asked.at_end());  // the caller's path is not consumed
}

TEST(Tree, ValuesAndDefaults) {
  tree_node root = sample();
  // An entry that exists with empty text must differ from a missing one: the fallback is used for
  // "missing", but "blank" gives "".
  root.append_child("blank", tree_node(""));
  root.append_child("number", tree_node("42"));
  EXPECT_EQ(root.get_at_or(path("missing"), "fallback"), "fallback");
  EXPECT_EQ(root.get_at_or(path("blank"), "fallback"), "");
  EXPECT_EQ(root.get_at<std::string>(path("a/b")), "ab");
  EXPECT_EQ(root.get_at<int>(path("number")), 42);
  EXPECT_FALSE(root.try_get_at<std::string>(path("missing")).has_value());
  EXPECT_EQ(root.try_get_at<std::string>(path("blank")).value(), "");
  EXPECT_EQ(tree_node("t").get_value_or("d"), "t");
  try {
    // The lookup itself succeeds and finds the earliest "node". Its text "first" is not a number,
    // so the failure comes from the conversion, and the error carries that text.
    root.get_at<int>(path("node"));
    FAIL() << "no error";
  } catch (const ptree_bad_data& error) {
    EXPECT_STREQ(error.what(), "conversion of data to type \"int\" failed");
    EXPECT_EQ(vorlix::any_cast<std::string>(error.bad_data_value()), "first");
    EXPECT_STREQ(dynamic_cast<const vorlix::exception&>(error).thrown_in_function(), "get_value");
  }
}

TEST(Tree, TakeNextKey) {
  string_path p = path("<xmlattr>/id//");
  // Each separator ends one key. "id//" therefore gives "id" and then one empty key, and the
  // second '/' leaves nothing after it.
  std::vector<std::string> keys;
  while (!p.at_end()) keys.push_back(p.take_next_key());
  EXPECT_EQ(keys, (std::vector<std::string>{"<xmlattr>", "id", ""}));
  // Taking keys moves the cursor but leaves the text whole, which lets an error name the full
  // path.
  EXPECT_EQ(p.full_text(), "<xmlattr>/id//");
  string_path copy = path("x/y");
  copy.take_next_key();
  string_path later(copy);
  EXPECT_EQ(later.take_next_key(), "y");  // a copy keeps the cursor
}

TEST(Tree, DeepCopyKeepsOrderAndWhichDuplicateIsFound) {
  const tree_node original = sample();
  tree_node copy(original);
  EXPECT_EQ(keys_and_texts(copy), keys_and_texts(original));
  EXPECT_EQ(copy.find_child("node")->subtree.text(), "first");
  EXPECT_EQ(copy.get_child(path("a/b")).text(), "ab");
  // Changes the copy after the fact: the original's "a" must still have its empty text, or the two
  // trees would share entries.
  copy.find_child("a")->subtree.text() = "changed";
  EXPECT_EQ(original.find_child("a")->subtree.text(), "");
}

TEST(Tree, SwapMovesContainersWithTheirEntries) {
  tree_node left = sample();
  tree_node right("right text");
  // References taken before the swap. Afterwards they must name the same objects in the other
  // tree, so swap may not copy or rebuild entries.
  child_entry& kept = right.append_child("only", tree_node("o"));
  child_entry& left_entry = *left.find_child("edge");
  left.text() = "left text";
  left.swap(right);
  EXPECT_EQ(left.text(), "right text");
  EXPECT_EQ(right.text(), "left text");
  EXPECT_EQ(&*left.find_child("only"), &kept);
  EXPECT_EQ(&*right.find_child("edge"), &left_entry);
  EXPECT_EQ(left.size(), 1u);
  EXPECT_EQ(right.size(), 5u);
}

TEST(Tree, EntryReferencesSurviveManyAppends) {
  tree_node root;
  child_entry& first = root.append_child("k", tree_node("0"));
  // Odd numbers go under "k" and even ones under "j". The earliest "k" is therefore the entry made
  // before the loop, the earliest "j" is 2, and the last entry is 4999.
  for (int i = 1; i < 5000; ++i) root.append_child(i % 2 ? "k" : "j", tree_node(std::to_string(i)));
  EXPECT_EQ(first.subtree.text(), "0");
  EXPECT_EQ(&*root.find_child("k"), &first);
  EXPECT_EQ(root.find_child("j")->subtree.text(), "2");
  EXPECT_EQ((--root.end())->subtree.text(), "4999");
}

// Texts met stepping from `from` forward to the end and then back to the
// first entry, each step through the iterator's own operators.
std::vector<std::string> there_and_back(const tree_node& node, tree_node::const_iterator from) {
  std::vector<std::string> out;
  tree_node::const_iterator at = from;
  // Starting at the first of n entries, this collects 2n texts: all of them in order, then all of
  // them reversed.
  for (; at != node.end(); at++) out.push_back(at->subtree.text());
  while (at != node.begin()) out.push_back((--at)->subtree.text());
  return out;
}

// Stepping both ways, from either end and from a lookup, in a list scanned by
// lookups and in one with a key index (16 children on), built by appends and
// by the XML reader.
TEST(Tree, StepsBothWaysFromEndsAndLookups) {
  for (const int children : {4, 20}) {
    tree_node appended;
    std::string document = "<r>";
    std::vector<std::string> texts;
    for (int i = 0; i < children; ++i) {
      // With 4 children the keys are a, b, late, a. "late" occurs once, as the last but one, so it
      // has a neighbour on both sides, and the first "b" is child 1 for both sizes.
      const std::string key = i == children - 2 ? "late" : i % 3 == 1 ? "b" : "a";
      appended.append_child(key, tree_node(std::to_string(i)));
      document += "<" + key + ">" + std::to_string(i) + "</" + key + ">";
      texts.push_back(std::to_string(i));
    }
    std::istringstream in(document + "</r>");
    tree_node read;
    vorlix::property_tree::xml_parser::read_xml_stream(in, read, 0);
    const tree_node& from_reader = read.get_child(path("r"));
    const tree_node* const nodes[] = {&appended, &from_reader};
    for (const tree_node* node : nodes) {
      SCOPED_TRACE(std::to_string(children) + (node == &appended ? " appended" : " read"));
      std::vector<std::string> expected = texts;
      expected.insert(expected.end(), texts.rbegin(), texts.rend());
      EXPECT_EQ(there_and_back(*node, node->begin()), expected);
      std::vector<std::string> backwards;
      // The comma operator finishes the decrement before the entry is read, so starting at the end
      // never dereferences it. This covers the postfix form, where there_and_back uses the prefix
      // one.
      for (auto at = node->end(); at != node->begin();) backwards.push_back((at--, *at).subtree.text());
      EXPECT_EQ(backwards, std::vector<std::string>(texts.rbegin(), texts.rend()));
      const std::string late = std::to_string(children - 2);
      const auto found = node->find_child("late");
      ASSERT_NE(found, node->end());
      EXPECT_EQ(found->subtree.text(), late);
      EXPECT_EQ(std::prev(found)->subtree.text(), std::to_string(children - 3));
      EXPECT_EQ(std::next(found)->subtree.text(), std::to_string(children - 1));
      // "late" is followed by one entry, so two steps land exactly on the end.
      EXPECT_EQ(std::next(found, 2), node->end());
      EXPECT_EQ(node->find_child("b")->subtree.text(), "1");
      EXPECT_EQ(std::prev(node->find_child("b"))->subtree.text(), "0");
      EXPECT_EQ(std::prev(node->find_child("a")), node->end());  // before the first is the end
    }
  }
}

}  // namespace
