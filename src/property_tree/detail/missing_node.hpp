// The error of a path that names no node, raised from one place for the tree's
// get_child and for readers that look paths up in parsed records, so that
// both give the same class, message, path value and throw location.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_MISSING_NODE_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_MISSING_NODE_HPP

#include <vorlix/property_tree/ptree.hpp>

namespace vorlix::property_tree::detail {

[[noreturn]] void throw_no_such_node(const string_path& path);

}  // namespace vorlix::property_tree::detail

#endif
