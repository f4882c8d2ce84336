// The XML reader's tree entry with two more options than read_xml_internal:
// texts directly inside the elements of one name kept as they are while the
// others collapse (with xml_collapse_whitespace), and how text pieces join.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_READ_TREE_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_READ_TREE_HPP

#include <vorlix/property_tree/ptree.hpp>

#include <istream>
#include <string>

namespace vorlix::property_tree::detail {

// How an element's text and CDATA pieces are joined: concatenated, as
// read_xml_stream keeps them (concatenated_text), or as the record readers
// take them (element_text).
enum class text_joining { concatenated, as_records };

// read_xml_internal when verbatim_element is null and texts are concatenated.
void read_xml_tree(std::istream& stream, tree_node& target, int flags, const std::string& file_name,
                   const char* verbatim_element, text_joining joining);

}  // namespace vorlix::property_tree::detail

#endif
