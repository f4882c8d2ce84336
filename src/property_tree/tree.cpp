// The keyed tree. A node holds its children as a document-order list of
// separately allocated links, plus (from 16 children on) an ordered index from
// each distinct key to its earliest entry; small lists are scanned. Nothing
// moves once appended. Copy and destruction walk without recursion.
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/ptree.hpp>

#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlix::property_tree {

namespace {
const char* const implementation_file = "property_tree/detail/ptree_implementation";
}

// Distinct key -> its earliest entry; the view points into that entry's key,
// which never moves.
class key_index : public std::map<std::string_view, tree_node::link*> {};

// The operations on a node's child list.
class children_list {
public:
  using link = tree_node::link;
  static constexpr std::size_t indexed_from = 16;

  template <class Key, class Node>
  static child_entry& append(tree_node& parent, Key&& key, Node&& node) {
    std::unique_ptr<link> created(new link(std::forward<Key>(key), std::forward<Node>(node)));
    // Only the earliest entry of a key is indexed; runs of one key (all the
    // node or edge elements of a graph) skip the index entirely.
    const std::string& added_key = created->entry.key;
    if (parent.index != nullptr) {
      if (parent.tail->entry.key != added_key) parent.index->try_emplace(added_key, created.get());
    } else if (parent.count + 1 == indexed_from) {
      build_index(parent, created.get());
    }
    link* added = created.release();
    added->prev = parent.tail;
    if (parent.tail) parent.tail->next = added;
    else parent.head = added;
    parent.tail = added;
    ++parent.count;
    return added->entry;
  }

  static link* find(const tree_node& parent, std::string_view key) {
    if (parent.index != nullptr) {
      auto found = parent.index->find(key);
      return found == parent.index->end() ? nullptr : found->second;
    }
    for (link* l = parent.head; l != nullptr; l = l->next)
      if (l->entry.key == key) return l;
    return nullptr;
  }

  // Frees every descendant without recursion or extra memory: before a link
  // goes, its own children are spliced onto the end of the list being freed.
  static void destroy(tree_node& node) noexcept {
    delete node.index;
    link* first = node.head;
    link* last = node.tail;
    node.head = node.tail = nullptr;
    node.count = 0;
    node.index = nullptr;
    while (first != nullptr) {
      tree_node& child = first->entry.subtree;
      delete child.index;
      child.index = nullptr;
      if (child.head != nullptr) {
        last->next = child.head;
        last = child.tail;
        child.head = child.tail = nullptr;
        child.count = 0;
      }
      link* next = first->next;
      delete first;
      first = next;
    }
  }

  // Copies the children of `source` into the empty `target`, level by level;
  // appending in document order keeps the order of equal keys.
  static void copy(const tree_node& source, tree_node& target) {
    std::vector<std::pair<const tree_node*, tree_node*>> pending{{&source, &target}};
    while (!pending.empty()) {
      auto [from, to] = pending.back();
      pending.pop_back();
      for (const link* l = from->head; l != nullptr; l = l->next) {
        child_entry& added = append(*to, l->entry.key, tree_node(l->entry.subtree.value_text));
        if (l->entry.subtree.head != nullptr) pending.emplace_back(&l->entry.subtree, &added.subtree);
      }
    }
  }

private:
  // Indexes every entry so far and `next`, which is about to be linked.
  static void build_index(tree_node& parent, link* next) {
    auto built = std::make_unique<key_index>();
    for (link* l = parent.head; l != nullptr; l = l->next) built->try_emplace(l->entry.key, l);
    built->try_emplace(next->entry.key, next);
    parent.index = built.release();
  }
};

tree_node::tree_node(const tree_node& other) : value_text(other.value_text) {
  try {
    children_list::copy(other, *this);
  } catch (...) {
    children_list::destroy(*this);
    throw;
  }
}

tree_node::tree_node(tree_node&& other) noexcept
    : value_text(std::move(other.value_text)),
      head(other.head),
      tail(other.tail),
      count(other.count),
      index(other.index) {
  other.head = other.tail = nullptr;
  other.count = 0;
  other.index = nullptr;
}

tree_node& tree_node::operator=(const tree_node& other) {
  if (this != &other) {
    tree_node copy(other);
    swap(copy);
  }
  return *this;
}

tree_node& tree_node::operator=(tree_node&& other) noexcept {
  tree_node taken(std::move(other));
  swap(taken);
  return *this;
}

tree_node::~tree_node() { children_list::destroy(*this); }

child_entry& tree_node::append_child(const std::string& key, const tree_node& node) {
  return children_list::append(*this, key, node);
}

child_entry& tree_node::append_child(std::string&& key, tree_node&& node) {
  return children_list::append(*this, std::move(key), std::move(node));
}

tree_node::iterator tree_node::begin() noexcept { return iterator(head, tail); }
tree_node::iterator tree_node::end() noexcept { return iterator(nullptr, tail); }
tree_node::const_iterator tree_node::begin() const noexcept { return const_iterator(head, tail); }
tree_node::const_iterator tree_node::end() const noexcept { return const_iterator(nullptr, tail); }

void tree_node::swap(tree_node& other) noexcept {
  value_text.swap(other.value_text);
  std::swap(head, other.head);
  std::swap(tail, other.tail);
  std::swap(count, other.count);
  std::swap(index, other.index);
}

tree_node::iterator tree_node::find_child(const std::string& key) {
  return iterator(children_list::find(*this, key), tail);
}

tree_node::const_iterator tree_node::find_child(const std::string& key) const {
  return const_iterator(children_list::find(*this, key), tail);
}

// Takes keys as take_next_key would, but as views: the caller's path is not
// consumed and no key is copied.
const tree_node* tree_node::walk(const string_path& path) const {
  std::string_view rest(path.path_text);
  rest.remove_prefix(path.cursor);
  const tree_node* at = this;
  bool more = !rest.empty();
  while (more) {
    const std::size_t stop = rest.find(path.separator);
    const std::string_view key = rest.substr(0, stop);
    more = stop != std::string_view::npos && stop + 1 < rest.size();
    if (stop != std::string_view::npos) rest.remove_prefix(stop + 1);
    const link* found = children_list::find(*at, key);
    if (found == nullptr) return nullptr;
    at = &found->entry.subtree;
  }
  return at;
}

const tree_node& tree_node::get_child(const string_path& path) const {
  const tree_node* found = walk(path);
  if (found == nullptr)
    throw_with_location(ptree_bad_path("No such node", path),
                        throw_location{implementation_file, "get_child", __LINE__, 0});
  return *found;
}

tree_node& tree_node::get_child(const string_path& path) {
  return const_cast<tree_node&>(static_cast<const tree_node&>(*this).get_child(path));
}

const tree_node* tree_node::try_get_child(const string_path& path) const { return walk(path); }

tree_node* tree_node::try_get_child(const string_path& path) {
  return const_cast<tree_node*>(walk(path));
}

std::string tree_node::get_value_or(const std::string& fallback) const {
  (void)fallback;  // the identity translation always yields the text
  return value_text;
}

std::string tree_node::get_at_or(const string_path& path, const std::string& fallback) const {
  std::optional<std::string> value = try_get_at<std::string>(path);
  return value ? std::move(*value) : fallback;
}

void tree_node::throw_bad_data(const char* type_name, const std::string& text) {
  throw_with_location(
      ptree_bad_data(std::string("conversion of data to type \"") + type_name + "\" failed", text),
      throw_location{implementation_file, "get_value", __LINE__, 0});
}

string_path::string_path(const std::string& text, char separator_character)
    : path_text(text), separator(separator_character) {}

std::string string_path::take_next_key() {
  const std::size_t stop = path_text.find(separator, cursor);
  std::string key;
  if (stop == std::string::npos) {
    key.assign(path_text, cursor, std::string::npos);
    cursor = path_text.size();
  } else {
    key.assign(path_text, cursor, stop - cursor);
    cursor = stop + 1;
  }
  return key;
}

ptree_error::ptree_error(const std::string& message) : std::runtime_error(message) {}
ptree_error::~ptree_error() noexcept = default;

ptree_bad_path::ptree_bad_path(const std::string& message, const string_path& path)
    : ptree_error(message + " (" + path.full_text() + ")"), bad_path(path) {}
ptree_bad_path::~ptree_bad_path() noexcept = default;

ptree_bad_data::ptree_bad_data(const std::string& message, const std::string& data)
    : ptree_error(message), bad_data(data) {}
ptree_bad_data::~ptree_bad_data() noexcept = default;

}  // namespace vorlix::property_tree

namespace vorlix {
template class wrapexcept<property_tree::ptree_bad_path>;
template class wrapexcept<property_tree::ptree_bad_data>;
template class any::holder<property_tree::string_path>;
template class any::holder<std::string>;
}  // namespace vorlix
