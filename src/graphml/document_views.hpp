// The two ways the GraphML loader can see a document: a view over the parsed
// records themselves (what read_graphml uses: no tree is built) and a view over
// a property tree shaped as the XML reader makes it (kept for tests). Both
// answer the same few questions: an element's child elements with their
// names, an attribute's text (the earliest of equal names), an element's text.
#ifndef VORLIX_SRC_GRAPHML_DOCUMENT_VIEWS_HPP
#define VORLIX_SRC_GRAPHML_DOCUMENT_VIEWS_HPP

#include <vorlix/property_tree/ptree.hpp>

#include "property_tree/detail/inplace_xml.hpp"
#include "property_tree/detail/xml_document.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vorlix::graphml_detail {

// An attribute as the views look it up: its name, and its path in the tree,
// which is what an error for a missing one names.
struct attribute_path {
  explicit attribute_path(const char* attribute)
      : name(attribute), path(std::string("<xmlattr>/") + attribute, '/') {}
  std::string_view name;
  property_tree::string_path path;
};

// Whether the bytes are `name`; names are short, so a loop beats a call.
inline bool is_named(const char* bytes, std::size_t length, std::string_view name) noexcept {
  if (length != name.size()) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (bytes[i] != name[i]) return false;
  return true;
}

// A child element, seen through either view.
template <class Node>
struct child_element {
  std::string_view name;
  Node content;
};

class record_view {
public:
  using node = property_tree::detail::inplace_xml::parsed_node;

  explicit record_view(const property_tree::detail::xml_document& document) noexcept
      : records(document.records()) {}
  explicit record_view(const property_tree::detail::inplace_xml::parsed_document& parsed) noexcept
      : records(parsed) {}

  node root() const noexcept { return records.root(); }

  class iterator {
  public:
    explicit iterator(node at) noexcept : at(first_element(at)) {}
    child_element<node> operator*() const noexcept { return {{at.name(), at.name_length()}, at}; }
    iterator& operator++() noexcept {
      at = first_element(at.next());
      return *this;
    }
    bool operator!=(const iterator& other) const noexcept { return at != other.at; }

  private:
    static node first_element(node n) noexcept {
      while (n && n.kind() != property_tree::detail::inplace_xml::element_node) n = n.next();
      return n;
    }
    node at;
  };
  struct range {
    node parent;
    iterator begin() const noexcept { return iterator(parent.first_child()); }
    iterator end() const noexcept { return iterator(node()); }
  };
  range children(node parent) const noexcept { return {parent}; }

  std::optional<std::string_view> attribute(node element, const attribute_path& wanted) const noexcept {
    for (auto a = element.first_attribute(); a; a = a.next())
      if (is_named(a.name(), a.name_length(), wanted.name))
        return std::string_view(a.value(), a.value_length());
    return std::nullopt;
  }

  // Valid until the next call.
  std::string_view text(node element) { return property_tree::detail::element_text(element, joined); }

private:
  const property_tree::detail::inplace_xml::parsed_document& records;
  std::string joined;
};

class tree_view {
public:
  using node = const property_tree::tree_node*;

  explicit tree_view(const property_tree::tree_node& document) noexcept : document(document) {}

  node root() const noexcept { return &document; }

  class iterator {
  public:
    explicit iterator(property_tree::tree_node::const_iterator at) noexcept : at(at) {}
    child_element<node> operator*() const noexcept { return {at->key, &at->subtree}; }
    iterator& operator++() noexcept {
      ++at;
      return *this;
    }
    bool operator!=(const iterator& other) const noexcept { return at != other.at; }

  private:
    property_tree::tree_node::const_iterator at;
  };
  struct range {
    node parent;
    iterator begin() const noexcept { return iterator(parent->begin()); }
    iterator end() const noexcept { return iterator(parent->end()); }
  };
  // The "<xmlattr>" entry is among them; no element has that name.
  range children(node parent) const noexcept { return {parent}; }

  std::optional<std::string_view> attribute(node element, const attribute_path& wanted) const {
    const property_tree::tree_node* found = element->try_get_child(wanted.path);
    if (found == nullptr) return std::nullopt;
    return std::string_view(found->text());
  }

  std::string_view text(node element) const noexcept { return element->text(); }

private:
  const property_tree::tree_node& document;
};

}  // namespace vorlix::graphml_detail

#endif
