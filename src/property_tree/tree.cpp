// The keyed tree. Children live in a container of separately allocated links in
// document order, with an ordered index from each distinct key to its earliest
// entry; nothing moves once appended. Copy and destruction walk with an explicit stack, so a tree nested
// arbitrarily deep never recurses on the machine stack.
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/ptree.hpp>

#include <memory>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlix::property_tree {

namespace {
const char* const implementation_file = "property_tree/detail/ptree_implementation";
}

class children_container {
public:
  using link = tree_node::link;

  children_container() = default;
  children_container(const children_container&) = delete;
  children_container& operator=(const children_container&) = delete;

  // Frees the whole subtree without recursion or allocation: the children of
  // each link about to go are spliced onto the end of this list first.
  ~children_container() {
    index.reset();
    while (head != nullptr) {
      link* first = head;
      if (children_container* below = first->entry.subtree.children) {
        first->entry.subtree.children = nullptr;
        if (below->head != nullptr) {
          tail->next = below->head;
          below->head->prev = tail;
          tail = below->tail;
          below->head = below->tail = nullptr;
        }
        delete below;  // empty now
      }
      head = first->next;
      delete first;
    }
  }

  template <class Key, class Node>
  child_entry& append(Key&& key, Node&& node) {
    std::unique_ptr<link> created(new link(std::forward<Key>(key), std::forward<Node>(node)));
    // Only the earliest entry of a key is indexed; runs of one key (all the
    // node or edge elements of a graph) skip the index entirely.
    const std::string& added_key = created->entry.key;
    if (index) {
      if (tail->entry.key != added_key) index->try_emplace(std::string_view(added_key), created.get());
    } else if (count + 1 == indexed_from) {
      build_index(created.get());
    }
    link* added = created.release();
    added->prev = tail;
    if (tail) tail->next = added;
    else head = added;
    tail = added;
    ++count;
    return added->entry;
  }

  link* find(std::string_view key) const {
    if (index) {
      auto found = index->find(key);
      return found == index->end() ? nullptr : found->second;
    }
    for (link* l = head; l != nullptr; l = l->next)
      if (l->entry.key == key) return l;
    return nullptr;
  }

  // A deep copy built level by level; appending in document order reproduces
  // the order of equal keys in the index.
  static children_container* copy_of(const children_container& source) {
    std::unique_ptr<children_container> top(new children_container);
    std::vector<std::pair<const children_container*, children_container*>> pending{
        {&source, top.get()}};
    while (!pending.empty()) {
      auto [from, to] = pending.back();
      pending.pop_back();
      for (const link* l = from->head; l != nullptr; l = l->next) {
        child_entry& copy = to->append(l->entry.key, tree_node(l->entry.subtree.value_text));
        if (l->entry.subtree.children != nullptr && l->entry.subtree.children->count != 0) {
          copy.subtree.children = new children_container;
          pending.emplace_back(l->entry.subtree.children, copy.subtree.children);
        }
      }
    }
    return top.release();
  }

  link* head = nullptr;
  link* tail = nullptr;
  std::size_t count = 0;
  // Distinct key -> its earliest entry; the view points into that entry's
  // key, which never moves. Small containers (most elements and attribute
  // sets) have none and are scanned: fewer allocations than an index.
  static constexpr std::size_t indexed_from = 16;
  std::unique_ptr<std::map<std::string_view, link*>> index;

private:
  // Indexes every entry so far and `next`, which is about to be linked.
  void build_index(link* next) {
    auto built = std::make_unique<std::map<std::string_view, link*>>();
    for (link* l = head; l != nullptr; l = l->next) built->try_emplace(l->entry.key, l);
    built->try_emplace(next->entry.key, next);
    index = std::move(built);
  }

};

tree_node::tree_node(const tree_node& other)
    : value_text(other.value_text),
      children(other.children && other.children->count ? children_container::copy_of(*other.children)
                                                        : nullptr) {}

tree_node::tree_node(tree_node&& other) noexcept
    : value_text(std::move(other.value_text)), children(other.children) {
  other.children = nullptr;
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

tree_node::~tree_node() { delete children; }

children_container& tree_node::own_children() {
  if (children == nullptr) children = new children_container;
  return *children;
}

child_entry& tree_node::append_child(const std::string& key, const tree_node& node) {
  return own_children().append(key, node);
}

child_entry& tree_node::append_child(std::string&& key, tree_node&& node) {
  return own_children().append(std::move(key), std::move(node));
}

tree_node::iterator tree_node::begin() noexcept {
  return children ? iterator(children->head, children->tail) : iterator();
}
tree_node::iterator tree_node::end() noexcept {
  return iterator(nullptr, children ? children->tail : nullptr);
}
tree_node::const_iterator tree_node::begin() const noexcept {
  return children ? const_iterator(children->head, children->tail) : const_iterator();
}
tree_node::const_iterator tree_node::end() const noexcept {
  return const_iterator(nullptr, children ? children->tail : nullptr);
}

std::size_t tree_node::size() const noexcept { return children ? children->count : 0; }

void tree_node::swap(tree_node& other) noexcept {
  value_text.swap(other.value_text);
  std::swap(children, other.children);
}

tree_node::iterator tree_node::find_child(const std::string& key) {
  link* found = children ? children->find(key) : nullptr;
  return found ? iterator(found, children->tail) : end();
}

tree_node::const_iterator tree_node::find_child(const std::string& key) const {
  link* found = children ? children->find(key) : nullptr;
  return found ? const_iterator(found, children->tail) : end();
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
    const link* found = at->children ? at->children->find(key) : nullptr;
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
