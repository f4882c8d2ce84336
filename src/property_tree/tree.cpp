// The keyed tree. A node's children live in a container allocated with the
// first child's slot; later entries go into slabs of 1, 2, 4, ... 64 slots,
// so an entry never moves and a small node costs one allocation. A tree the
// XML reader builds takes containers and entries from an arena instead, freed
// with the last container taken from it (a part swapped out keeps it alive);
// such a tree destroyed whole is swept in memory order. From 16 children on,
// an ordered index maps each distinct key to its earliest entry; smaller lists
// are scanned. Copy and destruction walk without recursion.
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/property_tree/ptree.hpp>

#include "property_tree/detail/missing_node.hpp"
#include "property_tree/detail/tree_builder.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlix::property_tree {

namespace {
const char* const implementation_file = "property_tree/detail/ptree_implementation";
}

// An entry of a node's document-order list; the key index points at these.
// One word links it both ways: the addresses of the entries before and after
// it, xor-ed, so that a walk that knows where it came from finds where it
// goes. Entries are never removed, so the entry before one never changes.
struct tree_node::link {
  template <class... Args>
  explicit link(Args&&... args) : entry(std::forward<Args>(args)...) {}
  // The neighbour on the other side from `from` (null: before the first or
  // after the last).
  link* beyond(const link* from) const noexcept {
    return reinterpret_cast<link*>(neighbours ^ reinterpret_cast<std::uintptr_t>(from));
  }
  child_entry entry;
  std::uintptr_t neighbours = 0;
};

// A node's children: the document-order list and, from 16 children on, an
// index. The first entry's slot is allocated with the container; later entries
// go into slabs of growing size, or, for a tree the XML reader built, into
// that tree's arena, so entries never move.
struct tree_node::children {
  link* tail = nullptr;  // the first entry is the one allocated with the container
  std::size_t count = 0;
  union {
    key_index* index = nullptr;
    children* next_to_free;  // only while the tree is being destroyed
  };
  entry_arena* pool = nullptr;  // null: this container and its slabs are heap blocks
};

// Distinct key -> its earliest entry and the entry before that (null for the
// first); the view points into the entry's key, which never moves.
class key_index : public std::map<std::string_view, std::pair<tree_node::link*, tree_node::link*>> {};

// Bump allocation of objects of one size from blocks that grow from 64 KiB
// to 256 KiB (little left unused at the end); the objects of a block lie back
// to back from its start.
class object_region {
public:
  object_region() = default;
  object_region(const object_region&) = delete;
  object_region& operator=(const object_region&) = delete;
  ~object_region() {
    while (last != nullptr) {
      block* previous = last->previous;
      ::operator delete(last);
      last = previous;
    }
  }

  void* take(std::size_t bytes) {
    if (static_cast<std::size_t>(end - cursor) < bytes) grow(bytes);
    void* at = cursor;
    cursor += bytes;
    return at;
  }

  // Calls `visit` on every object taken, each `bytes` long, block by block.
  template <class Visit>
  void for_each(std::size_t bytes, Visit visit) noexcept {
    for (block* b = last; b != nullptr; b = b->previous) {
      char* const stop = b == last ? cursor : b->used_end;
      for (char* at = reinterpret_cast<char*>(b + 1); at + bytes <= stop; at += bytes) visit(at);
    }
  }

private:
  struct alignas(16) block {
    block* previous;
    char* used_end;
  };
  static constexpr std::size_t largest_block = std::size_t(256) << 10;

  void grow(std::size_t bytes) {
    const std::size_t size = std::max(next_size, bytes + sizeof(block));
    auto* added = static_cast<block*>(::operator new(size));
    if (last != nullptr) last->used_end = cursor;
    added->previous = last;
    added->used_end = nullptr;
    last = added;
    cursor = reinterpret_cast<char*>(added + 1);
    end = reinterpret_cast<char*>(added) + size;
    next_size = std::min(next_size * 2, largest_block);
  }

  block* last = nullptr;
  char* cursor = nullptr;
  char* end = nullptr;
  std::size_t next_size = std::size_t(64) << 10;
};

// The memory of one tree the XML reader built: its containers (each with its
// first entry) in one region, its other entries in another. `holders` counts
// the containers taken from it that still exist, plus one while the builder
// runs; the last to go frees it. While `intact` (nothing of the tree was ever
// moved or swapped, and no append failed), the containers are exactly those
// under `root`, so destroying the root's node can sweep both regions in
// memory order instead of chasing links.
class entry_arena {
public:
  // For the builder only, while no other thread can reach the tree.
  void* take_container(std::size_t bytes) { return containers.take(bytes); }
  void* take_entry(std::size_t bytes) { return entries.take(bytes); }
  // For appends after the build: trees swapped apart may share the arena.
  void* take_entry_shared(std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(lock);
    return entries.take(bytes);
  }
  // Drops `count` holders; frees the arena when they were the last.
  static void release(entry_arena* arena, std::size_t count) noexcept {
    if (arena != nullptr && arena->holders.fetch_sub(count, std::memory_order_acq_rel) == count)
      delete arena;
  }
  static void disturb(const tree_node::children* c) noexcept {
    if (c != nullptr && c->pool != nullptr) c->pool->intact.store(false, std::memory_order_relaxed);
  }

  object_region containers;
  object_region entries;
  std::atomic<std::size_t> holders{1};
  std::atomic<bool> intact{true};
  std::size_t built = 0;  // containers taken while building, not yet in `holders`
  const tree_node::children* root = nullptr;

private:
  std::mutex lock;
};

// The operations on a node's child list.
class children_list {
public:
  using link = tree_node::link;
  using children = tree_node::children;
  static constexpr std::size_t indexed_from = 16;

  // An entry and the one before it (null for the first): where an iterator
  // stands.
  struct place {
    link* at = nullptr;
    link* before = nullptr;
  };

  // A container always has entries, and the first lives in its own block.
  static link* head_of(const children* c) noexcept {
    return reinterpret_cast<link*>(reinterpret_cast<first_block*>(const_cast<children*>(c))->slot);
  }

  // Appends an entry made from `args`; `building` is the arena of the tree
  // being built, if any: a childless node then gets its container there.
  template <class... Args>
  static child_entry& append(tree_node& parent, entry_arena* building, Args&&... args) {
    children* c = parent.kids;
    const std::size_t position = c != nullptr ? c->count : 0;
    void* fresh = nullptr;  // heap memory taken for this entry, returned if it cannot be made
    link* slot;
    if (c == nullptr) {
      if (building != nullptr) {
        c = new (building->take_container(sizeof(first_block))) children;
        c->pool = building;
      } else {
        fresh = ::operator new(sizeof(first_block));
        c = new (fresh) children;
      }
      slot = reinterpret_cast<link*>(reinterpret_cast<first_block*>(c)->slot);
    } else if (c->pool != nullptr) {
      slot = static_cast<link*>(c->pool == building ? building->take_entry(sizeof(link))
                                                    : c->pool->take_entry_shared(sizeof(link)));
    } else if (slab_starts_at(position)) {
      fresh = ::operator new(sizeof(link) * slab_capacity(position));
      slot = static_cast<link*>(fresh);
    } else {
      slot = c->tail + 1;
    }
    link* added;
    try {
      added = new (slot) link(std::forward<Args>(args)...);
    } catch (...) {
      ::operator delete(fresh);
      entry_arena::disturb(c);  // arena bytes stay unconstructed: no sweep
      throw;
    }
    // Only the earliest entry of a key is indexed; runs of one key (all the
    // node or edge elements of a graph) skip the index entirely.
    try {
      if (c->index != nullptr) {
        if (c->tail->entry.key != added->entry.key)
          c->index->try_emplace(added->entry.key, std::pair{added, c->tail});
      } else if (position + 1 == indexed_from) {
        build_index(*c, added);
      }
    } catch (...) {
      added->~link();
      ::operator delete(fresh);
      entry_arena::disturb(c);
      throw;
    }
    added->neighbours = reinterpret_cast<std::uintptr_t>(c->tail);  // none before the first
    if (c->tail) c->tail->neighbours ^= reinterpret_cast<std::uintptr_t>(added);
    c->tail = added;
    ++c->count;
    if (position == 0) {
      parent.kids = c;
      if (c->pool != nullptr) ++c->pool->built;
    }
    return added->entry;
  }

  // The earliest entry with `key`; where the list ends when there is none.
  static place find(const tree_node& parent, std::string_view key) {
    const children* c = parent.kids;
    if (c == nullptr) return {};
    if (c->index != nullptr) {
      auto found = c->index->find(key);
      if (found == c->index->end()) return {nullptr, c->tail};
      return {found->second.first, found->second.second};
    }
    link* before = nullptr;
    for (link* l = head_of(c); l != nullptr;) {
      if (l->entry.key == key) return {l, before};
      link* const next = l->beyond(before);
      before = l;
      l = next;
    }
    return {nullptr, c->tail};
  }

  // Frees every descendant without recursion or extra memory: containers still
  // to be freed are chained through the field their index used. Arena
  // containers are counted off their arena in runs.
  static void destroy(tree_node& node) noexcept {
    children* pending = node.kids;
    node.kids = nullptr;
    if (pending == nullptr) return;
    if (entry_arena* arena = pending->pool;
        arena != nullptr && arena->root == pending && arena->intact.load(std::memory_order_relaxed)) {
      sweep(arena);
      return;
    }
    delete pending->index;
    pending->next_to_free = nullptr;
    entry_arena* releasing = nullptr;
    std::size_t released = 0;
    while (pending != nullptr) {
      children* c = pending;
      pending = c->next_to_free;
      entry_arena* const pool = c->pool;
      void* slab = nullptr;  // the heap slab holding the current entry; none for the first
      std::size_t position = 0;
      link* before = nullptr;
      for (link* l = head_of(c); l != nullptr;) {
        if (children* grand = l->entry.subtree.kids) {
          l->entry.subtree.kids = nullptr;
          delete grand->index;
          grand->next_to_free = pending;
          pending = grand;
          // The walk is a chase of pointers through memory long out of cache:
          // ask early for the line where the container's first entry ends.
          __builtin_prefetch(reinterpret_cast<first_block*>(grand)->slot + sizeof(link) - 1);
        }
        link* next = l->beyond(before);
        if (next != nullptr) __builtin_prefetch(&next->neighbours);
        before = l;  // only its address is used from here on
        l->~link();
        ++position;
        if (pool == nullptr && (next == nullptr || slab_starts_at(position))) {
          ::operator delete(slab);
          slab = next;
        }
        l = next;
      }
      c->~children();
      if (pool == nullptr) {
        ::operator delete(c);
        continue;
      }
      if (pool != releasing) {
        entry_arena::release(releasing, released);
        releasing = pool;
        released = 0;
      }
      ++released;
    }
    entry_arena::release(releasing, released);
  }

  // Copies the children of `source` into the empty `target`, level by level;
  // appending in document order keeps the order of equal keys.
  static void copy(const tree_node& source, tree_node& target) {
    std::vector<std::pair<const tree_node*, tree_node*>> pending{{&source, &target}};
    while (!pending.empty()) {
      auto [from, to] = pending.back();
      pending.pop_back();
      if (from->kids == nullptr) continue;
      const link* before = nullptr;
      for (const link* l = head_of(from->kids); l != nullptr;) {
        child_entry& added =
            append(*to, nullptr, l->entry.key, tree_node(l->entry.subtree.value_text));
        if (l->entry.subtree.kids != nullptr) pending.emplace_back(&l->entry.subtree, &added.subtree);
        const link* const next = l->beyond(before);
        before = l;
        l = next;
      }
    }
  }

  // Destroys a whole intact arena tree in memory order. Containers of the
  // arena are swept themselves; anything else an entry holds (a heap
  // container appended later) goes with the entry.
  static void sweep(entry_arena* arena) noexcept {
    const auto end_entry = [arena](link* l) {
      tree_node& subtree = l->entry.subtree;
      if (subtree.kids != nullptr && subtree.kids->pool == arena) subtree.kids = nullptr;
      l->~link();
    };
    arena->containers.for_each(sizeof(first_block), [&end_entry](char* at) {
      auto* block = reinterpret_cast<first_block*>(at);
      delete block->header.index;
      end_entry(reinterpret_cast<link*>(block->slot));
      block->header.~children();
    });
    arena->entries.for_each(sizeof(link), [&end_entry](char* at) { end_entry(reinterpret_cast<link*>(at)); });
    delete arena;
  }

private:
  // A container and the slot of its first entry, allocated together.
  struct first_block {
    children header;
    alignas(link) unsigned char slot[sizeof(link)];
  };
  static constexpr std::size_t largest_slab = 64;

  // Entry 0 is in the container; a new slab starts at entries 1, 2, 4, ... 64
  // and then at every 64th, holding as many slots as came before, up to 64.
  static bool slab_starts_at(std::size_t position) noexcept {
    return position < largest_slab ? (position & (position - 1)) == 0 : position % largest_slab == 0;
  }
  static std::size_t slab_capacity(std::size_t position) noexcept {
    return position < largest_slab ? position : largest_slab;
  }

  // Indexes every entry so far and `next`, which is about to be linked.
  static void build_index(children& c, link* next) {
    auto built = std::make_unique<key_index>();
    link* before = nullptr;
    for (link* l = head_of(&c); l != nullptr;) {
      built->try_emplace(l->entry.key, std::pair{l, before});
      link* const after = l->beyond(before);
      before = l;
      l = after;
    }
    built->try_emplace(next->entry.key, std::pair{next, c.tail});
    c.index = built.release();
  }
};

namespace detail {

tree_builder::tree_builder() : arena(new entry_arena) {}

tree_builder::~tree_builder() {
  arena->holders.fetch_add(arena->built, std::memory_order_relaxed);
  arena->built = 0;
  entry_arena::release(arena, 1);
}

void tree_builder::hand_over(tree_node& built, tree_node& target) noexcept {
  entry_arena::disturb(target.kids);  // what it held leaves the tree it was in
  arena->root = built.kids;
  built.value_text.swap(target.value_text);
  std::swap(built.kids, target.kids);
}

child_entry& tree_builder::append(tree_node& parent, const char* key, std::size_t key_length) {
  return children_list::append(parent, arena, std::string_view(key, key_length));
}

child_entry& tree_builder::append(tree_node& parent, const char* key, std::size_t key_length,
                                  const char* text, std::size_t text_length) {
  return children_list::append(parent, arena, std::string_view(key, key_length),
                               std::string_view(text, text_length));
}

}  // namespace detail

tree_node::tree_node(const tree_node& other) : value_text(other.value_text) {
  try {
    children_list::copy(other, *this);
  } catch (...) {
    children_list::destroy(*this);
    throw;
  }
}

tree_node::tree_node(tree_node&& other) noexcept
    : value_text(std::move(other.value_text)), kids(other.kids) {
  other.kids = nullptr;
  entry_arena::disturb(kids);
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
  return children_list::append(*this, nullptr, key, node);
}

child_entry& tree_node::append_child(std::string&& key, tree_node&& node) {
  return children_list::append(*this, nullptr, std::move(key), std::move(node));
}

tree_node::iterator tree_node::begin() noexcept {
  return kids ? iterator(children_list::head_of(kids), nullptr) : iterator();
}
tree_node::iterator tree_node::end() noexcept { return iterator(nullptr, kids ? kids->tail : nullptr); }
tree_node::const_iterator tree_node::begin() const noexcept {
  return kids ? const_iterator(children_list::head_of(kids), nullptr) : const_iterator();
}
tree_node::const_iterator tree_node::end() const noexcept {
  return const_iterator(nullptr, kids ? kids->tail : nullptr);
}

std::size_t tree_node::size() const noexcept { return kids ? kids->count : 0; }

template <bool Const>
typename tree_node::basic_iterator<Const>::reference tree_node::basic_iterator<Const>::operator*()
    const noexcept {
  return current->entry;
}

template <bool Const>
tree_node::basic_iterator<Const>& tree_node::basic_iterator<Const>::operator++() noexcept {
  link* const next = current->beyond(last);
  last = current;
  current = next;
  return *this;
}

template <bool Const>
tree_node::basic_iterator<Const>& tree_node::basic_iterator<Const>::operator--() noexcept {
  if (last == nullptr) {  // before the first: the end, as a list without a tail link gives
    current = nullptr;
    return *this;
  }
  link* const before = last->beyond(current);
  current = last;
  last = before;
  return *this;
}

template class tree_node::basic_iterator<false>;
template class tree_node::basic_iterator<true>;

void tree_node::swap(tree_node& other) noexcept {
  entry_arena::disturb(kids);
  entry_arena::disturb(other.kids);
  value_text.swap(other.value_text);
  std::swap(kids, other.kids);
}

tree_node::iterator tree_node::find_child(const std::string& key) {
  const children_list::place found = children_list::find(*this, key);
  return iterator(found.at, found.before);
}

tree_node::const_iterator tree_node::find_child(const std::string& key) const {
  const children_list::place found = children_list::find(*this, key);
  return const_iterator(found.at, found.before);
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
    const link* found = children_list::find(*at, key).at;
    if (found == nullptr) return nullptr;
    at = &found->entry.subtree;
  }
  return at;
}

void detail::throw_no_such_node(const string_path& path) {
  throw_with_location(ptree_bad_path("No such node", path),
                      throw_location{implementation_file, "get_child", __LINE__, 0});
}

const tree_node& tree_node::get_child(const string_path& path) const {
  const tree_node* found = walk(path);
  if (found == nullptr) detail::throw_no_such_node(path);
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

namespace {
template <class T>
bool read_whole_text(const std::string& text, T& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> value;
  if (in.fail()) return false;
  in >> std::ws;
  return in.eof();
}
}  // namespace

bool tree_node::read_text(const std::string& text, bool& value) { return read_whole_text(text, value); }
bool tree_node::read_text(const std::string& text, char& value) { return read_whole_text(text, value); }
bool tree_node::read_text(const std::string& text, int& value) { return read_whole_text(text, value); }
bool tree_node::read_text(const std::string& text, unsigned& value) {
  return read_whole_text(text, value);
}
bool tree_node::read_text(const std::string& text, long& value) { return read_whole_text(text, value); }
bool tree_node::read_text(const std::string& text, unsigned long& value) {
  return read_whole_text(text, value);
}
bool tree_node::read_text(const std::string& text, long long& value) {
  return read_whole_text(text, value);
}
bool tree_node::read_text(const std::string& text, unsigned long long& value) {
  return read_whole_text(text, value);
}
bool tree_node::read_text(const std::string& text, float& value) { return read_whole_text(text, value); }
bool tree_node::read_text(const std::string& text, double& value) {
  return read_whole_text(text, value);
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
