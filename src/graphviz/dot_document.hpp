// The document a DOT text parses into: the nodes in order of first mention
// with their attributes, the edges in recorded order, the graph attributes of
// every scope and the members of every subgraph. Defaults are shared, never
// copied per node or edge; replay delivers the document to the caller's graph.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_DOCUMENT_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_DOCUMENT_HPP

#include "hash/keyed_hash.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorlix::read_graphviz_detail {

// A value as the document keeps it: a record in the document's text store
// (its kind, its length, its bytes), so an entry costs two pointers and
// short and long values alike cost no allocation of their own.
class attribute_value {
public:
  attribute_value() = default;
  explicit attribute_value(const unsigned char* record) : record_(record) {}
  detail::graph::value_kind written_as() const { return static_cast<detail::graph::value_kind>(record_[0]); }
  std::string_view text() const;
  bool has_value() const { return record_ != nullptr; }
  // The same record (so the same kind and text).
  bool operator==(const attribute_value& other) const { return record_ == other.record_; }

private:
  const unsigned char* record_ = nullptr;
};

// The name is the document's one copy of it (attribute_names): equal names,
// equal addresses.
struct attribute_entry {
  const std::string* name = nullptr;
  attribute_value value;
};

// A hash of a text's length and outer bytes, for the small caches that spare
// most texts the keyed hash: a collision only costs a miss.
std::size_t quick_hash(std::string_view text);

// Every attribute name the document holds, once each: DOT files repeat few.
class attribute_names {
public:
  const std::string* intern(std::string&& name);

private:
  static constexpr std::size_t recent_names = 64;  // a power of two
  std::array<const std::string*, recent_names> recent_{};  // by quick_hash, to skip the keyed hash
  struct keyed_string_hash {
    std::size_t operator()(const std::string& name) const { return hashing::keyed_hash(name); }
  };
  std::unordered_set<std::string, keyed_string_hash> names_;  // nodes never move
};

// The values' records, packed into large blocks that never move.
class text_store {
public:
  text_store() = default;
  text_store(const text_store&) = delete;
  text_store& operator=(const text_store&) = delete;
  attribute_value store(std::string_view text, detail::graph::value_kind written_as);

private:
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  unsigned char* free_ = nullptr;  // the rest of the last shared block
  std::size_t left_ = 0;
  static constexpr std::size_t recent_values = 4096;  // a power of two
  std::unique_ptr<attribute_value[]> recent_{new attribute_value[recent_values]};  // by hash
};

// The attributes of one list or scope, flat: writes are appended and folded
// into the sorted part once the tail outgrows it, so n writes cost O(n log n).
// Once normalized, the entries are unique by name in byte-wise order (the
// order the caller gets) and each holds the last value written to it.
class attribute_list {
public:
  using const_iterator = const attribute_entry*;

  // Last write wins, value kind included.
  void assign(const std::string* name, attribute_value value) {
    if (sorted_ == size_ && (size_ == 0 || *entries_[size_ - 1].name < *name)) {
      push_back(attribute_entry{name, value});
      ++sorted_;
      return;
    }
    push_back(attribute_entry{name, value});
    const std::size_t tail = size_ - sorted_;
    if (tail > 32 && tail > sorted_) normalize();
  }
  // Assigns one list's writes in order; `written` is left empty, its capacity kept.
  void assign_all(std::vector<attribute_entry>& written) {
    assign_all(written.data(), written.size());
    written.clear();
  }
  void normalize();
  bool empty() const { return size_ == 0; }
  // Only on a normalized list.
  const_iterator begin() const { return entries_.get(); }
  const_iterator end() const { return entries_.get() + size_; }

private:
  void assign_all(const attribute_entry* written, std::size_t count);
  void push_back(attribute_entry entry);

  // Held as a pointer and 32-bit counts rather than a vector: every node and
  // edge statement has a list.
  std::unique_ptr<attribute_entry[]> entries_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t sorted_ = 0;  // entries_[0, sorted_) is sorted and unique
};

// Names come from the text, so the tables over them hash with a per-process key.
struct keyed_name_hash {
  std::size_t operator()(std::string_view name) const { return hashing::keyed_hash(name); }
};

class defaults_log;

// The defaults in force at one moment: the first `length` entries of a log
// (null: none). Taking one copies no attribute; only the scope that owns the
// log appends to it.
struct defaults_snapshot {
  const defaults_log* log = nullptr;
  std::uint32_t length = 0;
};

// The node or edge defaults one scope wrote, in writing order, over those in
// force when the scope was made (its base). Only ever appended to, so every
// node and edge keeps a snapshot of it instead of a copy: what the reader
// holds grows with the text, however many nodes and edges share defaults.
class defaults_log {
public:
  explicit defaults_log(defaults_snapshot base) : base_(base) {}
  defaults_log(const defaults_log&) = delete;
  defaults_log& operator=(const defaults_log&) = delete;

  void append(attribute_entry entry);
  std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
  // Whether most entries rewrite a name written before in this log: then the
  // scope writes on into a log of the entries in force (compacted), so that a
  // snapshot never holds many more entries than it delivers.
  bool mostly_rewritten() const;
  // Fills `fresh`, a log over the same base, with each name's last entry once.
  void compact_into(defaults_log& fresh) const;

  const defaults_snapshot& base() const { return base_; }
  const attribute_entry& entry(std::uint32_t at) const { return entries_[at]; }

private:
  defaults_snapshot base_;
  std::vector<attribute_entry> entries_;
  std::unordered_set<const std::string*> names_;  // the document's names, so told by address
  std::uint32_t rewrites_ = 0;
};

// The defaults a scope writes into, and what its nodes and edges take: until
// the scope first writes, those in force when it was made; then its own log
// over those.
class scope_defaults {
public:
  scope_defaults() = default;
  explicit scope_defaults(defaults_snapshot base) : log_(base.log), length_(base.length) {}

  defaults_snapshot snapshot() const { return defaults_snapshot{log_, length_}; }
  // A log made here (the scope's own, or a compacted one) goes into `logs`.
  void write(attribute_entry entry, std::deque<defaults_log>& logs);

private:
  const defaults_log* log_ = nullptr;
  defaults_log* own_log_ = nullptr;  // log_ once the scope writes
  std::uint32_t length_ = 0;
};

// Expands snapshots into the entries in force, only while delivering: unique
// by name, in name order, a later write (and a scope's own over its base)
// winning. Consecutive expansions of one snapshot are computed once.
class defaults_expander {
public:
  const std::vector<const attribute_entry*>& expand(const defaults_snapshot& snapshot);

private:
  const defaults_log* last_log_ = nullptr;
  std::uint32_t last_length_ = 0;
  bool expanded_once_ = false;
  std::vector<const attribute_entry*> expanded_;
  std::vector<std::pair<const attribute_entry*, std::uint32_t>> gathered_;  // entry, writing rank
  std::vector<const defaults_snapshot*> chain_;  // deepest base first
};

// The attributes of one node: the defaults of its first mention, overridden by
// those its node statements wrote.
struct node_attributes {
  defaults_snapshot defaults;
  attribute_list own;
  std::uint32_t last_member_of = 0;  // number of the last subgraph that mentioned it, 0: none
  std::uint32_t last_listed_in = 0;  // number of the last scope whose member list took it, 0: none
};

// Visits (name, value) of the attributes in force: `defaults` (unique, in name
// order) overridden by `own`, overridden by `later` (either may be null; both
// normalized), in name order.
template <class Visit>
void for_each_attribute(const std::vector<const attribute_entry*>& defaults, const attribute_list* own,
                        const attribute_list* later, Visit&& visit) {
  static const attribute_list none;
  if (own == nullptr) own = &none;
  if (later == nullptr) later = &none;
  auto low = defaults.begin();
  auto middle = own->begin();
  auto high = later->begin();
  for (;;) {
    const std::string* name = nullptr;
    if (low != defaults.end()) name = (*low)->name;
    if (middle != own->end() && (name == nullptr || *middle->name < *name)) name = middle->name;
    if (high != later->end() && (name == nullptr || *high->name < *name)) name = high->name;
    if (name == nullptr) return;
    const attribute_value* value = nullptr;
    // Each source advances past the name; the highest that holds it wins.
    if (low != defaults.end() && (*low)->name == name) value = &(*low++)->value;
    if (middle != own->end() && middle->name == name) value = &(middle++)->value;
    if (high != later->end() && high->name == name) value = &(high++)->value;
    visit(*name, *value);
  }
}

// The ports an edge end names; most ends name none, so they are held apart.
struct end_ports {
  std::string angle;                  // the text after '@', empty when none
  std::vector<std::string> location;  // the parts after ':', 0 to 2
};

// The ports the two ends of one edge name (null: none), held apart from the
// edge since most edges have none.
struct edge_ports {
  std::unique_ptr<const end_ports> source;
  std::unique_ptr<const end_ports> target;
};

// What every edge of one edge statement shares: the edge defaults in force
// and the statement's own list (normalized).
struct edge_statement {
  defaults_snapshot defaults;
  attribute_list own;
};

// An edge: its ends' names as the node table holds them (its entries never
// move, and every end's node is in it). Its attributes are its statement's
// (the document's statement_of_edge) and, in a strict graph, those later
// statements of the same pair wrote (the document's rewritten_edges); its
// ports are in the document's ports_of_edges.
struct edge_record {
  const std::string* source;
  const std::string* target;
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
  // An entry's number in entries_ plus one (0: free) and the low half of its
  // name's hash: that chooses the slot (the table stays far below 2^32
  // slots) and lets a probe skip other names without reading them.
  struct slot {
    std::uint32_t entry;
    std::uint32_t hash;
  };
  void place(slot placed);

  std::deque<node_entry> entries_;  // never moved, so slots can point into it
  std::vector<slot> slots_;         // a power of two in size, at most half full
};

struct dot_document {
  attribute_names names;  // what every attribute_entry's name points to
  text_store texts;       // what every attribute_value points into
  std::deque<defaults_log> defaults_logs;  // what every defaults_snapshot points into; never moved
  bool is_digraph = false;
  bool is_strict = false;
  std::string graph_name;  // the ID after graph or digraph; empty when none
  detail::graph::value_kind graph_name_kind = detail::graph::value_kind::bare;
  node_table_type node_table;  // delivered in name order (nodes_in_name_order)
  std::deque<edge_record> edge_list;  // recorded order; grows without moving records
  std::deque<edge_statement> edge_statements;  // those with attributes; never moved
  // Per edge_list index: its statement's number in edge_statements plus one
  // (0: none), apart from edge_list so that an edge costs 20 bytes, not 24.
  std::deque<std::uint32_t> statement_numbers;
  const edge_statement* statement_of_edge(std::size_t index) const {
    const std::uint32_t number = statement_numbers[index];
    return number != 0 ? &edge_statements[number - 1] : nullptr;
  }
  // Per edge_list index, for the edges an end of which names ports.
  std::unordered_map<std::size_t, edge_ports> ports_of_edges;
  // Per edge_list index, in a strict graph: what later statements of the same
  // pair wrote, the last value of a name winning (normalized).
  std::unordered_map<std::size_t, attribute_list> rewritten_edges;
  // Per scope name; the root scope "___root___" always has an entry.
  std::map<std::string, attribute_list, std::less<>> graph_attributes;
  // Every subgraph record but the root, referenced-only and anonymous ones
  // included, with the nodes and subgraphs its body mentions, in order of
  // first mention.
  std::map<std::string, std::vector<subgraph_member>, std::less<>> subgraphs;
};

inline const char* const root_scope_name = "___root___";

// Visits (name, value) of what a node is delivered, in name order.
template <class Visit>
void for_each_node_attribute(const node_attributes& node, defaults_expander& expander, Visit&& visit) {
  for_each_attribute(expander.expand(node.defaults), &node.own, nullptr, visit);
}

// Visits (name, value) of what the edge at `index` of the edge list is
// delivered, in name order.
template <class Visit>
void for_each_edge_attribute(const dot_document& document, std::size_t index, defaults_expander& expander,
                             Visit&& visit) {
  static const std::vector<const attribute_entry*> no_defaults;
  const edge_statement* statement = document.statement_of_edge(index);
  const attribute_list* later = nullptr;
  if (!document.rewritten_edges.empty()) {
    auto found = document.rewritten_edges.find(index);
    if (found != document.rewritten_edges.end()) later = &found->second;
  }
  if (statement == nullptr) {
    if (later != nullptr) for_each_attribute(no_defaults, nullptr, later, visit);
    return;
  }
  for_each_attribute(expander.expand(statement->defaults), &statement->own, later, visit);
}

// The entries of node_table in ascending byte-wise order of node names.
std::vector<const node_entry*> nodes_in_name_order(const dot_document& document);

}  // namespace vorlix::read_graphviz_detail

#endif
