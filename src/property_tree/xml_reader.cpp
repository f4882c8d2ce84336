// Parsed document → tree. The tree is built aside and swapped into the
// caller's only after the parse and the conversion succeeded, so the caller's
// tree is untouched by every failure.
#include <vorlix/property_tree/xml_parser.hpp>

#include "property_tree/detail/inplace_xml.hpp"
#include "property_tree/detail/read_tree.hpp"
#include "property_tree/detail/tree_builder.hpp"
#include "property_tree/detail/xml_document.hpp"

#include <memory>
#include <vector>

namespace vorlix::property_tree {

namespace {

std::string located_message(const std::string& message, const std::string& file_name,
                            std::uint64_t line) {
  std::string text = file_name.empty() ? std::string("<unspecified file>")
                                       : std::string(file_name.c_str());
  if (line != 0) text += "(" + std::to_string(line) + ")";
  return text + ": " + message;
}

}  // namespace

file_parser_error::file_parser_error(const std::string& message, const std::string& file_name,
                                     std::uint64_t line)
    : ptree_error(located_message(message, file_name, line)),
      bare_message_(message),
      file_name_(file_name),
      line_number_(line) {}
file_parser_error::~file_parser_error() noexcept = default;

namespace xml_parser {

namespace {

namespace inplace = detail::inplace_xml;

// The reserved keys, as bytes for the builder.
constexpr char attributes_key[] = "<xmlattr>";
constexpr char text_key[] = "<xmltext>";
constexpr char comment_key[] = "<xmlcomment>";
template <std::size_t N>
constexpr std::size_t length_of(const char (&)[N]) {
  return N - 1;
}

void append_attributes(detail::tree_builder& builder, inplace::parsed_node element, tree_node& into) {
  tree_node& attributes = builder.append(into, attributes_key, length_of(attributes_key)).subtree;
  for (inplace::parsed_attribute a = element.first_attribute(); a; a = a.next())
    builder.append(attributes, a.name(), a.name_length(), a.value(), a.value_length());
}

// Walks the records in document order through their links, with the tree node
// of every open element on an explicit stack, so that nesting costs no machine
// stack. Each entry is appended empty and filled in place; without
// xml_separate_text an element's text is set when its entry is made.
void convert(const inplace::parsed_document& document, detail::tree_builder& builder, tree_node& root,
             int flags, detail::text_joining joining) {
  const bool separate_text = (flags & xml_separate_text) != 0;
  const auto text_of = joining == detail::text_joining::as_records ? detail::element_text
                                                                   : detail::concatenated_text;
  const bool keep_comments = (flags & xml_skip_comments) == 0;
  std::string joined;
  const inplace::parsed_node top = document.root();
  if (!separate_text) root.text().assign(text_of(top, joined));
  std::vector<tree_node*> open;
  tree_node* into = &root;
  inplace::parsed_node node = top.first_child();
  while (node) {
    switch (node.kind()) {
      case inplace::element_node: {
        tree_node& element = builder.append(*into, node.name(), node.name_length()).subtree;
        if (node.first_attribute()) append_attributes(builder, node, element);
        if (const inplace::parsed_node child = node.first_child()) {
          if (!separate_text) element.text().assign(text_of(node, joined));
          open.push_back(into);
          into = &element;
          node = child;
          continue;
        }
        break;
      }
      case inplace::text_node:
      case inplace::cdata_node:
        if (separate_text)
          builder.append(*into, text_key, length_of(text_key)).subtree.text().assign(node.value());
        break;
      case inplace::comment_node:
        if (keep_comments)
          builder.append(*into, comment_key, length_of(comment_key), node.value(), node.value_length());
        break;
      default:
        break;
    }
    while (!node.next()) {
      node = node.parent();
      if (node == top) return;
      into = open.back();
      open.pop_back();
    }
    node = node.next();
  }
}

}  // namespace

xml_parser_error::xml_parser_error(const std::string& message, const std::string& file_name,
                                   std::uint64_t line)
    : file_parser_error(message, file_name, line) {}
xml_parser_error::~xml_parser_error() noexcept = default;

void read_xml_internal(std::istream& stream, tree_node& target, int flags,
                       const std::string& file_name) {
  detail::read_xml_tree(stream, target, flags, file_name, nullptr, detail::text_joining::concatenated);
}

void read_xml_stream(std::istream& stream, tree_node& target, int flags) {
  read_xml_internal(stream, target, flags, std::string());
}

}  // namespace xml_parser

void detail::read_xml_tree(std::istream& stream, tree_node& target, int flags,
                           const std::string& file_name, const char* verbatim_element,
                           text_joining joining) {
  tree_node root;
  {
    detail::xml_document document;
    document.read(stream, flags, file_name, verbatim_element);
    detail::tree_builder builder;  // gone before `root`, as the builder requires
    xml_parser::convert(document.records(), builder, root, flags, joining);
    builder.hand_over(root, target);
  }
}

}  // namespace vorlix::property_tree

namespace vorlix {
template class wrapexcept<property_tree::xml_parser::xml_parser_error>;
}
