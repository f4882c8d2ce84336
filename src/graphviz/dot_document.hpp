// The document a DOT text parses into: the nodes in order of first mention
// with their attributes, the edges in recorded order, the graph attributes of
// every scope and the members of every subgraph. Defaults are shared, never
// copied per node or edge; replay delivers the document to the caller's graph.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_DOCUMENT_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_DOCUMENT_HPP

#include <vorlix/graph/graphviz.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlix::read_graphviz_detail {

struct attribute_value {
  std::string text;
  detail::graph::value_kind written_as = detail::graph::value_kind::bare;
};

struct attribute_entry {
  std::string name;
  attribute_value value;
};

// The attributes of one list or scope, flat: writes are appended and folded
// into the sorted part once the tail outgrows it, so n writes cost O(n log n).
// Once normalized, the entries are unique by name in byte-wise order (the
// order the caller gets) and each holds the last value written to it.
class attribute_list {
public:
  using const_iterator = std::vector<attribute_entry>::const_iterator;

  // Last write wins, value kind included.
  void assign(std::string name, attribute_value value) {
    if (sorted_ == entries_.size() && (entries_.empty() || entries_.back().name < name)) {
      entries_.push_back(attribute_entry{std::move(name), std::move(value)});
      ++sorted_;
      return;
    }
    entries_.push_back(attribute_entry{std::move(name), std::move(value)});
    const std::size_t tail = entries_.size() - sorted_;
    if (tail > 32 && tail > sorted_) normalize();
  }
  // Assigns one list's writes in order; `written` is left empty, its capacity kept.
  void assign_all(std::vector<attribute_entry>& written);
  void normalize();
  bool empty() const { return entries_.empty(); }
  // Only on a normalized list.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

private:
  std::vector<attribute_entry> entries_;
  std::size_t sorted_ = 0;  // entries_[0, sorted_) is sorted and unique
};

// Defaults in force when a node or edge statement was read, shared by every
// node and edge made under them and never changed afterwards (null: none).
// Always normalized.
using shared_attributes = std::shared_ptr<const attribute_list>;

// The attributes of one node: the defaults of its first mention, overridden by
// those its node statements wrote.
struct node_attributes {
  shared_attributes defaults;
  attribute_list own;
  std::uint32_t last_member_of = 0;  // number of the last subgraph that listed it, 0: none
};

// Visits (name, value) of the attributes in `under` overridden by those in
// `over` (either may be null; both normalized), in name order.
template <class Visit>
void for_each_attribute(const attribute_list* under, const attribute_list* over, Visit&& visit) {
  static const attribute_list none;
  if (under == nullptr) under = &none;
  if (over == nullptr) over = &none;
  auto low = under->begin();
  auto high = over->begin();
  while (low != under->end() || high != over->end()) {
    if (high == over->end() || (low != under->end() && low->name < high->name)) {
      visit(low->name, low->value);
      ++low;
    } else {
      if (low != under->end() && low->name == high->name) ++low;
      visit(high->name, high->value);
      ++high;
    }
  }
}

// The ports an edge end names; most ends name none, so they are held apart.
struct end_ports {
  std::string angle;                  // the text after '@', empty when none
  std::vector<std::string> location;  // the parts after ':', 0 to 2
};

// One end of a recorded edge: the node's name as the node table holds it (its
// entries never move, and every end's node is in it) and its ports, null when
// it names none.
struct edge_end {
  const std::string* name;
  std::unique_ptr<const end_ports> ports;
};

// The attributes are the edge defaults of its statement overridden by the
// statement's own list; every edge of a statement shares both.
struct edge_record {
  edge_end source;
  edge_end target;
  shared_attributes defaults;
  shared_attributes own;
};

// A node or subgraph mentioned in a subgraph's body; the name lives in the
// document (a node_table entry or a subgraphs key) or, in a scope's member
// list, in the parser's scope table.
struct subgraph_member {
  bool names_subgraph;
  const std::string* name;
};

using node_entry = std::pair<const std::string, node_attributes>;

// Every node mentioned, in order of first mention, with an open-addressing
// index over the names, since a name is looked up at every mention.
class node_table_type {
public:
  node_table_type() = default;
  node_table_type(const node_table_type&) = delete;  // slots point into entries_
  node_table_type& operator=(const node_table_type&) = delete;

  node_attributes* find(std::string_view name) {
    node_entry* entry = find_entry(name);
    return entry != nullptr ? &entry->second : nullptr;
  }
  node_entry* find_entry(std::string_view name);
  // Adds a node the table does not hold yet.
  node_entry& add(std::string name, node_attributes attributes);
  std::size_t size() const { return entries_.size(); }
  std::deque<node_entry>::const_iterator begin() const { return entries_.begin(); }
  std::deque<node_entry>::const_iterator end() const { return entries_.end(); }
  std::deque<node_entry>::iterator begin() { return entries_.begin(); }
  std::deque<node_entry>::iterator end() { return entries_.end(); }

private:
  struct slot {
    std::size_t hash;
    node_entry* entry;  // null: free
  };
  void place(std::size_t hash, node_entry* entry);

  std::deque<node_entry> entries_;  // never moved, so slots can point into it
  std::vector<slot> slots_;         // a power of two in size, at most half full
};

struct dot_document {
  bool is_digraph = false;
  bool is_strict = false;
  node_table_type node_table;  // delivered in name order (nodes_in_name_order)
  std::deque<edge_record> edge_list;  // recorded order; grows without moving records
  // Per scope name; the root scope "___root___" always has an entry.
  std::map<std::string, attribute_list, std::less<>> graph_attributes;
  // Every subgraph record but the root, referenced-only and anonymous ones
  // included, with the nodes and subgraphs its body mentions, in order of
  // first mention.
  std::map<std::string, std::vector<subgraph_member>, std::less<>> subgraphs;
};

inline const char* const root_scope_name = "___root___";

// The entries of node_table in ascending byte-wise order of node names.
std::vector<const node_entry*> nodes_in_name_order(const dot_document& document);

}  // namespace vorlix::read_graphviz_detail

#endif
