// A tree nested 100,000 levels deep is built, copied and destroyed on a thread
// with 1 MiB of stack: none of these recurse.
#include <vorlix/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include "support/small_stack_thread.hpp"

namespace {

using vorlix::property_tree::tree_node;

constexpr int depth = 100000;

TEST(DeepTree, CopyAndDestroyDoNotRecurse) {
  vorlix_test::run_with_stack(vorlix_test::one_mebibyte_stack, [] {
    auto* root = new tree_node;
    tree_node* at = root;
    for (int level = 0; level < depth; ++level)
      at = &at->append_child("level", tree_node(std::to_string(level))).subtree;
    {
      tree_node copy(*root);
      int levels = 0;
      for (const tree_node* walk = &copy; !walk->empty(); walk = &walk->begin()->subtree) ++levels;
      EXPECT_EQ(levels, depth);
      tree_node assigned;
      assigned = copy;
      EXPECT_EQ(assigned.begin()->subtree.text(), "0");
    }
    delete root;
  });
}

}  // namespace
