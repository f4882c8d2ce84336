// The property tree: every node has a text and an ordered list of keyed
// children. Keys may repeat; iteration is document (insertion) order; lookup by
// key is logarithmic and finds the earliest of equal keys. Entries never move
// once appended, so references to them stay valid while the tree grows. A node
// is its text and one pointer; only a node with children owns a container,
// whose layout lives in the library alone.
#ifndef VORLIX_PROPERTY_TREE_PTREE_HPP
#define VORLIX_PROPERTY_TREE_PTREE_HPP

#include <vorlix/config.hpp>
#include <vorlix/exception/any.hpp>

#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorlix::property_tree {

class VORLIX_API string_path {
public:
  string_path(const std::string& text, char separator);
  bool at_end() const noexcept { return cursor == path_text.size(); }
  std::string take_next_key();
  const std::string& full_text() const noexcept { return path_text; }
  char separator_char() const noexcept { return separator; }

private:
  friend class tree_node;  // walks the remaining keys without copying them
  std::string path_text;
  char separator;
  std::size_t cursor = 0;
};

// Identity translation of a node's text to std::string: never fails.
struct id_translator {
  std::optional<std::string> get_value(const std::string& text) const { return text; }
};

class VORLIX_API ptree_error : public std::runtime_error {
public:
  explicit ptree_error(const std::string& message);
  ~ptree_error() noexcept override;
};

class VORLIX_API ptree_bad_path : public ptree_error {
public:
  ptree_bad_path(const std::string& message, const string_path& path);
  ~ptree_bad_path() noexcept override;
  const any& bad_path_value() const noexcept { return bad_path; }

private:
  any bad_path;
};

class VORLIX_API ptree_bad_data : public ptree_error {
public:
  ptree_bad_data(const std::string& message, const std::string& data);
  ~ptree_bad_data() noexcept override;
  const any& bad_data_value() const noexcept { return bad_data; }

private:
  any bad_data;
};

struct child_entry;
class children_list;
class key_index;
class entry_arena;
namespace detail {
class tree_builder;
}

class VORLIX_API tree_node {
  template <bool Const>
  class basic_iterator;

public:
  using iterator = basic_iterator<false>;
  using const_iterator = basic_iterator<true>;

  tree_node() noexcept = default;
  explicit tree_node(const std::string& text) : value_text(text) {}
  explicit tree_node(std::string&& text) noexcept : value_text(std::move(text)) {}
  tree_node(const tree_node& other);
  tree_node(tree_node&& other) noexcept;
  tree_node& operator=(const tree_node& other);
  tree_node& operator=(tree_node&& other) noexcept;
  ~tree_node();

  std::string& text() noexcept { return value_text; }
  const std::string& text() const noexcept { return value_text; }

  child_entry& append_child(const std::string& key, const tree_node& node);
  child_entry& append_child(std::string&& key, tree_node&& node);

  iterator begin() noexcept;
  iterator end() noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;
  std::size_t size() const noexcept;
  bool empty() const noexcept { return kids == nullptr; }
  void swap(tree_node& other) noexcept;

  iterator find_child(const std::string& key);
  const_iterator find_child(const std::string& key) const;

  tree_node& get_child(const string_path& path);
  const tree_node& get_child(const string_path& path) const;
  tree_node* try_get_child(const string_path& path);
  const tree_node* try_get_child(const string_path& path) const;

  template <class T>
  std::optional<T> try_get_value() const;
  template <class T>
  T get_value() const {
    std::optional<T> value = try_get_value<T>();
    if (!value) throw_bad_data(type_name<T>(), value_text);
    return std::move(*value);
  }
  std::string get_value_or(const std::string& fallback) const;

  template <class T>
  T get_at(const string_path& path) const {
    return get_child(path).get_value<T>();
  }
  std::string get_at_or(const string_path& path, const std::string& fallback) const;
  template <class T>
  std::optional<T> try_get_at(const string_path& path) const {
    const tree_node* node = try_get_child(path);
    if (node == nullptr) return std::nullopt;
    return node->try_get_value<T>();
  }

private:
  friend class children_list;
  friend class key_index;
  friend class entry_arena;
  friend class detail::tree_builder;
  struct link;
  struct children;
  template <class T>
  static const char* type_name();
  [[noreturn]] static void throw_bad_data(const char* type_name, const std::string& text);
  // The whole text read as a value in the classic locale, as stream input
  // reads it (white space after it allowed); false when it is not one.
  static bool read_text(const std::string& text, bool& value);
  static bool read_text(const std::string& text, char& value);
  static bool read_text(const std::string& text, int& value);
  static bool read_text(const std::string& text, unsigned& value);
  static bool read_text(const std::string& text, long& value);
  static bool read_text(const std::string& text, unsigned long& value);
  static bool read_text(const std::string& text, long long& value);
  static bool read_text(const std::string& text, unsigned long long& value);
  static bool read_text(const std::string& text, float& value);
  static bool read_text(const std::string& text, double& value);
  const tree_node* walk(const string_path& path) const;

  std::string value_text;
  children* kids = nullptr;  // allocated with the first child
};

struct child_entry {
  child_entry(const std::string& k, const tree_node& n) : key(k), subtree(n) {}
  child_entry(std::string&& k, tree_node&& n) noexcept : key(std::move(k)), subtree(std::move(n)) {}
  const std::string key;
  tree_node subtree;

private:
  friend class tree_node;
  // Made in place by the XML reader, from bytes of its buffer.
  explicit child_entry(std::string_view k) : key(k) {}
  child_entry(std::string_view k, std::string_view text) : key(k), subtree(std::string(text)) {}
};

// Walks a node's children in document order; stepping goes through the
// library, which alone knows how entries are linked.
template <bool Const>
class VORLIX_API tree_node::basic_iterator {
public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = child_entry;
  using difference_type = std::ptrdiff_t;
  using reference = std::conditional_t<Const, const child_entry&, child_entry&>;
  using pointer = std::conditional_t<Const, const child_entry*, child_entry*>;

  basic_iterator() noexcept = default;
  template <bool C = Const, class = std::enable_if_t<C>>
  basic_iterator(const basic_iterator<false>& other) noexcept  // NOLINT: iterator -> const_iterator
      : current(other.current), last(other.last) {}

  reference operator*() const noexcept;
  pointer operator->() const noexcept { return &**this; }
  basic_iterator& operator++() noexcept;
  basic_iterator operator++(int) noexcept {
    basic_iterator old = *this;
    ++*this;
    return old;
  }
  basic_iterator& operator--() noexcept;
  basic_iterator operator--(int) noexcept {
    basic_iterator old = *this;
    --*this;
    return old;
  }
  friend bool operator==(const basic_iterator& a, const basic_iterator& b) noexcept {
    return a.current == b.current;
  }
  friend bool operator!=(const basic_iterator& a, const basic_iterator& b) noexcept {
    return a.current != b.current;
  }

private:
  friend class tree_node;
  template <bool>
  friend class basic_iterator;
  basic_iterator(link* at, link* tail) noexcept : current(at), last(tail) {}
  link* current = nullptr;
  link* last = nullptr;  // lets end() step back
};

template <class T>
std::optional<T> tree_node::try_get_value() const {
  if constexpr (std::is_same_v<T, std::string>) {
    return id_translator().get_value(value_text);
  } else {
    T value{};
    if (!read_text(value_text, value)) return std::nullopt;
    return value;
  }
}

template <class T>
const char* tree_node::type_name() {
  if constexpr (std::is_same_v<T, std::string>) return "std::string";
  else if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, char>) return "char";
  else if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, unsigned>) return "unsigned int";
  else if constexpr (std::is_same_v<T, long>) return "long";
  else if constexpr (std::is_same_v<T, unsigned long>) return "unsigned long";
  else if constexpr (std::is_same_v<T, long long>) return "long long";
  else if constexpr (std::is_same_v<T, unsigned long long>) return "unsigned long long";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else {
    static_assert(std::is_same_v<T, double>,
                  "a tree_node value is std::string, bool, char, a standard integer or floating type");
    return "double";
  }
}

inline void swap(tree_node& a, tree_node& b) noexcept { a.swap(b); }

}  // namespace vorlix::property_tree

#endif
