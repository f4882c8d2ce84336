// Builds one property tree in one go, taking every container and entry from an
// arena of that tree rather than one heap block each. Only the builder's own
// thread can reach the tree until the builder is gone; from then on the arena
// lives as long as any container taken from it, wherever swaps moved it.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_TREE_BUILDER_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_TREE_BUILDER_HPP

#include <vorlix/property_tree/ptree.hpp>

#include <cstddef>

namespace vorlix::property_tree::detail {

class tree_builder {
public:
  tree_builder();
  tree_builder(const tree_builder&) = delete;
  tree_builder& operator=(const tree_builder&) = delete;
  // Hands the arena to the containers built; later appends to them lock it.
  // The tree built must outlive the builder.
  ~tree_builder();

  // Appends a child keyed with the given bytes and an empty node to `parent`,
  // a node of the tree being built; the caller fills the new subtree.
  child_entry& append(tree_node& parent, const char* key, std::size_t key_length);
  // The same, with a node holding the given text.
  child_entry& append(tree_node& parent, const char* key, std::size_t key_length, const char* text,
                      std::size_t text_length);
  // Swaps the finished tree `built` with `target`, as tree_node::swap does,
  // but keeps the tree known as whole, so that its destruction sweeps memory
  // in order.
  void hand_over(tree_node& built, tree_node& target) noexcept;

private:
  entry_arena* arena;
};

}  // namespace vorlix::property_tree::detail

#endif
