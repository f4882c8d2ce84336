// The XML reader's tree entry with one more option than read_xml_internal:
// texts directly inside the elements of one name kept as they are while the
// others collapse (with xml_collapse_whitespace).
#ifndef VORLIX_PROPERTY_TREE_DETAIL_READ_TREE_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_READ_TREE_HPP

#include <vorlix/property_tree/ptree.hpp>

#include <istream>
#include <string>

namespace vorlix::property_tree::detail {

// read_xml_internal when verbatim_element is null.
void read_xml_tree(std::istream& stream, tree_node& target, int flags, const std::string& file_name,
                   const char* verbatim_element);

}  // namespace vorlix::property_tree::detail

#endif
