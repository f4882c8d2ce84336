// The DOT parser: recursive descent over tokens with one token of look-ahead,
// filling a dot_document with nodes, edges (chains expanded over subgraph
// members, strict rules applied) and per-scope graph attributes. Defaults are
// shared, never copied per node or edge. Nothing of the document reaches the
// caller's graph before the whole text has parsed.
#ifndef VORLIX_SRC_GRAPHVIZ_DOT_READER_HPP
#define VORLIX_SRC_GRAPHVIZ_DOT_READER_HPP

#include "graphviz/dot_scanner.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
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

// A node an edge end stands for: its name in the node table and its ports
// (null: none, the same as empty ones).
struct node_ref {
  const std::string* name;
  const end_ports* ports;
};

// By name, then angle, then location.
inline bool operator<(const node_ref& a, const node_ref& b) {
  if (int order = a.name->compare(*b.name)) return order < 0;
  static const end_ports none;
  const end_ports& a_ports = a.ports != nullptr ? *a.ports : none;
  const end_ports& b_ports = b.ports != nullptr ? *b.ports : none;
  if (int order = a_ports.angle.compare(b_ports.angle)) return order < 0;
  return a_ports.location < b_ports.location;
}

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
// list, in the reader's scope table.
struct subgraph_member {
  bool names_subgraph;
  const std::string* name;
};

struct scope_record {
  // Changed in place while nothing else holds them, else replaced by a copy.
  std::shared_ptr<attribute_list> node_defaults;
  std::shared_ptr<attribute_list> edge_defaults;
  attribute_list* graph_attributes = nullptr;  // the document's entry, once written
  // What edge expansion follows: node statements and subgraph statements only,
  // statement order, repeats allowed.
  std::vector<subgraph_member> member_list;
  // Every node and subgraph mentioned in the body, once each (the root: none).
  std::uint32_t number = 0;                     // 1, 2, ... in order of creation; root 0
  std::uint32_t last_member_of = 0;             // as node_attributes::last_member_of
  std::vector<subgraph_member>* mentions = nullptr;  // the document's list
  const std::string* document_name = nullptr;        // the document's key
  // Built for a long list once a name comes back after another subgraph listed it.
  std::unique_ptr<std::unordered_set<const std::string*>> mentioned;
};

// One item of an edge chain: a node with its ports (null: none) or a
// subgraph, named by the node table or the reader's scope table.
struct chain_item {
  bool names_subgraph = false;
  const std::string* name = nullptr;
  std::unique_ptr<end_ports> ports;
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

// Parses the whole text into an empty document; the document's kind must be the
// wanted directedness. Errors leave the document partly filled.
void parse_dot(const std::string& text, dot_document& document, bool want_directed);

// TokenSource gives `token next_token()` and `text_position position_of(offset)`:
// the scanner, or any other source of tokens.
template <class TokenSource>
class dot_reader {
public:
  dot_reader(TokenSource& source, dot_document& document) : source_(source), document_(document) {
    auto root = scope_table.emplace(root_scope_name, scope_record()).first;
    current_scope = &root->first;
    current_record_ = &root->second;
    current_record_->graph_attributes = &document_.graph_attributes[root_scope_name];
  }

  void read_graph(bool want_directed) {
    if (look().kind == token_kind::strict) {
      take();
      document_.is_strict = true;
    }
    const token_kind kind = look().kind;
    if (kind != token_kind::graph && kind != token_kind::digraph)
      syntax_fail("Wanted \"graph\" or \"digraph\"");
    document_.is_digraph = kind == token_kind::digraph;
    if (document_.is_digraph && !want_directed) throw_without_location(directed_graph_error());
    if (!document_.is_digraph && want_directed) throw_without_location(undirected_graph_error());
    take();
    if (look().kind == token_kind::identifier) {
      take();
    } else if (look().kind != token_kind::left_brace) {
      syntax_fail("Wanted a graph name or left brace");
    }
    if (look().kind != token_kind::left_brace) syntax_fail("Wanted a left brace to start the graph");
    take();
    read_statements();
    take();
    if (look().kind != token_kind::eof) syntax_fail("Wanted end of file");
    for (node_entry& entry : document_.node_table) entry.second.own.normalize();
    for (auto& scope : document_.graph_attributes) scope.second.normalize();
  }

private:
  using value_kind = detail::graph::value_kind;

  // Inlined: called once or twice per token, and a call costs the text's moves.
  [[gnu::always_inline]] const token& look() {
    if (!pending_tokens) pending_tokens = source_.next_token();
    return *pending_tokens;
  }

  [[gnu::always_inline]] token take() {
    if (!pending_tokens) return source_.next_token();
    token front = std::move(*pending_tokens);
    pending_tokens.reset();
    return front;
  }

  [[gnu::always_inline]] bool look_is(token_kind kind) { return look().kind == kind; }

  // Takes the token looked at, moving its text straight to where it is kept.
  value_kind take_text_into(std::string& text) {
    look();
    text = std::move(pending_tokens->text);
    const value_kind written_as = pending_tokens->written_as;
    pending_tokens.reset();
    return written_as;
  }

  [[noreturn]] void syntax_fail(const char* message) {
    const token& offending = look();
    std::string text = message;
    text += " (token is \"";
    text += to_text(offending);
    text += "\")";
    const text_position where = source_.position_of(offending.offset);
    throw_without_location(bad_graphviz_syntax(text, where.line, where.column));
  }

  void read_statements() {
    while (!look_is(token_kind::right_brace)) {
      read_statement();
      if (look_is(token_kind::semicolon)) take();
    }
  }

  void read_statement() {
    switch (look().kind) {
      case token_kind::graph:
      case token_kind::node:
      case token_kind::edge:
        read_default_statement();
        return;
      case token_kind::subgraph:
      case token_kind::left_brace:
      case token_kind::identifier:
        break;
      default:
        syntax_fail("Invalid start token for statement");
    }
    token first = take();
    if (first.kind == token_kind::identifier && look_is(token_kind::equal)) {
      take();
      if (!look_is(token_kind::identifier)) syntax_fail("Wanted identifier as right side of =");
      token value = take();
      scope_graph_attributes().assign(std::move(first.text),
                                      attribute_value{std::move(value.text), value.written_as});
      return;
    }
    chain_item item = read_node_or_subgraph(std::move(first));
    if (look_is(token_kind::dash_dash) || look_is(token_kind::dash_greater)) {
      read_edge_chain(std::move(item));
    } else if (item.names_subgraph) {
      current_record_->member_list.push_back({true, item.name});
    } else {
      if (look_is(token_kind::left_bracket))
        read_attributes(last_node_->second.own);
      current_record_->member_list.push_back({false, item.name});
    }
  }

  void read_default_statement() {
    const token keyword = take();
    if (keyword.kind == token_kind::graph) {
      read_attributes(scope_graph_attributes());
    } else if (keyword.kind == token_kind::node) {
      read_attributes(writable(current_record_->node_defaults));
    } else {
      read_attributes(writable(current_record_->edge_defaults));
    }
  }

  attribute_list& scope_graph_attributes() {
    if (current_record_->graph_attributes == nullptr)
      current_record_->graph_attributes = &document_.graph_attributes[*current_scope];
    return *current_record_->graph_attributes;
  }

  // Defaults to write into: copied first when a node, edge or scope shares them.
  static attribute_list& writable(std::shared_ptr<attribute_list>& defaults) {
    if (!defaults) {
      defaults = std::make_shared<attribute_list>();
    } else if (defaults.use_count() > 1) {
      defaults->normalize();
      defaults = std::make_shared<attribute_list>(*defaults);
    }
    return *defaults;
  }

  // Defaults as a node or edge keeps them: normalized, never written again.
  static shared_attributes shared(const std::shared_ptr<attribute_list>& defaults) {
    if (defaults) defaults->normalize();
    return defaults;
  }

  void read_attributes(attribute_list& target) {
    for (;;) {
      if (!look_is(token_kind::left_bracket))
        syntax_fail("Wanted left bracket to start attribute list");
      take();
      for (;;) {
        if (look_is(token_kind::identifier)) {
          attribute_entry& entry = list_read_.emplace_back();
          take_text_into(entry.name);
          if (look_is(token_kind::equal)) {
            take();
            if (!look_is(token_kind::identifier)) syntax_fail("Wanted identifier as value of attribute");
            entry.value.written_as = take_text_into(entry.value.text);
          } else {
            entry.value.text = "true";
          }
          // A huge list (one name written over and over) is folded as it goes.
          if (list_read_.size() == longest_unfolded_list) target.assign_all(list_read_);
        } else if (!look_is(token_kind::right_bracket)) {
          syntax_fail("Wanted identifier as name of attribute");
        }
        if (look_is(token_kind::comma) || look_is(token_kind::semicolon)) {
          take();
        } else if (look_is(token_kind::right_bracket)) {
          break;
        }
      }
      take();
      if (!look_is(token_kind::left_bracket)) break;
    }
    target.assign_all(list_read_);
  }

  chain_item read_node_or_subgraph(token first) {
    chain_item item;
    if (first.kind == token_kind::subgraph || first.kind == token_kind::left_brace) {
      item.names_subgraph = true;
      item.name = read_subgraph(first.kind);
    } else {
      read_node_ref(std::move(first.text), item);
    }
    return item;
  }

  // The node and its ports, into `item`; the node's entry is also last_node_.
  void read_node_ref(std::string name, chain_item& item) {
    std::unique_ptr<end_ports>& ports = item.ports;
    for (;;) {
      if (look_is(token_kind::colon)) {
        take();
        if (!ports) ports = std::make_unique<end_ports>();
        std::vector<std::string>& location = ports->location;
        if (!location.empty()) syntax_fail("Duplicate port location");
        if (look_is(token_kind::left_paren)) {
          take();
          if (!look_is(token_kind::identifier))
            syntax_fail("Wanted identifier as first element of port location");
          location.push_back(take().text);
          if (!look_is(token_kind::comma)) syntax_fail("Wanted comma between parts of port location");
          take();
          if (!look_is(token_kind::identifier))
            syntax_fail("Wanted identifier as second element of port location");
          location.push_back(take().text);
          if (!look_is(token_kind::right_paren))
            syntax_fail("Wanted right parenthesis to close port location");
          take();
        } else if (look_is(token_kind::identifier)) {
          location.push_back(take().text);
          if (look_is(token_kind::colon)) {
            take();
            if (!look_is(token_kind::identifier)) syntax_fail("Wanted identifier as port location");
            location.push_back(take().text);
          }
        } else {
          syntax_fail("Wanted identifier or left parenthesis as start of port location");
        }
      } else if (look_is(token_kind::at)) {
        take();
        if (!look_is(token_kind::identifier)) syntax_fail("Wanted identifier as port angle");
        if (!ports) ports = std::make_unique<end_ports>();
        if (!ports->angle.empty()) syntax_fail("Duplicate port angle");
        take_text_into(ports->angle);
      } else {
        break;
      }
    }
    if (ports && ports->angle.empty() && ports->location.empty()) ports.reset();
    node_entry& entry = table_entry(std::move(name));
    if (current_record_->mentions != nullptr)
      mention(entry.second.last_member_of, subgraph_member{false, &entry.first});
    item.name = &entry.first;
    last_node_ = &entry;
  }

  // The node table's entry of a node; a node met first is added with the
  // current node defaults.
  node_entry& table_entry(std::string name) {
    node_entry* entry = document_.node_table.find_entry(name);
    if (entry == nullptr)
      entry = &document_.node_table.add(std::move(name),
                                        node_attributes{shared(current_record_->node_defaults), {}});
    return *entry;
  }

  // Lists a node or subgraph once in the current subgraph's mentions. The
  // marker answers at once unless another subgraph listed the name since; then
  // a short list is searched, a long one gets a set (edge ends such as
  // "a -> { b c }" make many short lists).
  [[gnu::noinline]] void mention(std::uint32_t& last_member_of, subgraph_member member) {
    scope_record& scope = *current_record_;
    if (last_member_of == scope.number) return;
    const bool listed_elsewhere = last_member_of != 0;
    last_member_of = scope.number;
    std::vector<subgraph_member>& listed = *scope.mentions;
    if (scope.mentioned) {
      if (!scope.mentioned->insert(member.name).second) return;
    } else if (listed_elsewhere) {
      constexpr std::size_t longest_searched = 32;
      if (listed.size() < longest_searched) {
        for (const subgraph_member& earlier : listed)
          if (earlier.name == member.name) return;
      } else {
        scope.mentioned = std::make_unique<std::unordered_set<const std::string*>>();
        for (const subgraph_member& earlier : listed) scope.mentioned->insert(earlier.name);
        if (!scope.mentioned->insert(member.name).second) return;
      }
    }
    if (listed.empty()) listed.reserve(4);
    listed.push_back(member);
  }

  // The subgraph's name as the scope table holds it.
  const std::string* read_subgraph(token_kind first) {
    std::string name;
    bool anonymous = true;
    if (first == token_kind::subgraph) {
      if (look_is(token_kind::identifier)) {
        name = take().text;
        anonymous = false;
      } else if (!look_is(token_kind::left_brace)) {
        syntax_fail("Subgraph reference needs a name");
      }
    }
    if (anonymous) {
      ++anonymous_count;
      name = "___subgraph_" + to_text(anonymous_count);
    }
    auto found = scope_table.lower_bound(name);
    if (found == scope_table.end() || found->first != name) {
      scope_record fresh;
      fresh.node_defaults = current_record_->node_defaults;
      fresh.edge_defaults = current_record_->edge_defaults;
      fresh.number = ++subgraph_count;
      auto listed = document_.subgraphs.emplace(name, std::vector<subgraph_member>()).first;
      fresh.mentions = &listed->second;
      fresh.document_name = &listed->first;
      found = scope_table.emplace_hint(found, name, std::move(fresh));
    }
    // The root scope, named as a subgraph, is no member of anything.
    if (current_record_->mentions != nullptr && found->second.document_name != nullptr)
      mention(found->second.last_member_of, subgraph_member{true, found->second.document_name});
    if (!anonymous && !look_is(token_kind::left_brace)) return &found->first;

    const std::string* enclosing = current_scope;
    scope_record* enclosing_record = current_record_;
    if (nesting_depth >= 255) syntax_fail("Exceeded maximum subgraph nesting level");
    ++nesting_depth;
    current_scope = &found->first;
    current_record_ = &found->second;
    if (first == token_kind::subgraph) take();
    read_statements();
    take();
    current_scope = enclosing;
    current_record_ = enclosing_record;
    --nesting_depth;
    return &found->first;
  }

  chain_item read_chain_item() {
    if (!look_is(token_kind::subgraph) && !look_is(token_kind::left_brace) &&
        !look_is(token_kind::identifier))
      syntax_fail("Wanted \"subgraph\", \"{\", or identifier to start node or subgraph");
    return read_node_or_subgraph(take());
  }

  void read_edge_chain(chain_item first) {
    std::vector<chain_item> chain;
    chain.reserve(4);
    chain.push_back(std::move(first));
    for (;;) {
      if (look_is(token_kind::dash_greater)) {
        if (!document_.is_digraph) syntax_fail("Using -> in undirected graph");
      } else if (look_is(token_kind::dash_dash)) {
        if (document_.is_digraph) syntax_fail("Using -- in directed graph");
      } else {
        break;
      }
      take();
      chain.push_back(read_chain_item());
    }
    const statement_attributes attributes{shared(current_record_->edge_defaults),
                                          read_edge_attributes()};
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
      connect_pair(chain[i], chain[i + 1], attributes);
  }

  struct statement_attributes {
    shared_attributes defaults;
    shared_attributes own;
  };

  shared_attributes read_edge_attributes() {
    if (!look_is(token_kind::left_bracket)) return nullptr;
    auto own = std::make_shared<attribute_list>();
    read_attributes(*own);
    own->normalize();
    return own;
  }

  void connect_pair(const chain_item& a, const chain_item& b,
                    const statement_attributes& attributes) {
    if (!a.names_subgraph && !b.names_subgraph) {
      add_edge_record(node_ref{a.name, a.ports.get()}, node_ref{b.name, b.ports.get()}, attributes);
      return;
    }
    const std::set<node_ref> sources = expand_members(a);
    const std::set<node_ref> targets = expand_members(b);
    for (const node_ref& source : sources) {
      for (const node_ref& target : targets) add_edge_record(source, target, attributes);
    }
  }

  // The nodes an edge end stands for: a node itself, or the members of a
  // subgraph, of its member subgraphs and so on, each subgraph at most once.
  std::set<node_ref> expand_members(const chain_item& item) const {
    std::set<node_ref> result;
    if (!item.names_subgraph) {
      result.insert(node_ref{item.name, item.ports.get()});
      return result;
    }
    // Scope table keys are unique, so a subgraph is told by its key's address.
    std::unordered_set<const std::string*> visited;
    std::vector<subgraph_member> work_list{{true, item.name}};
    while (!work_list.empty()) {
      const subgraph_member next = work_list.back();
      work_list.pop_back();
      if (!next.names_subgraph) {
        result.insert(node_ref{next.name, nullptr});
      } else if (visited.insert(next.name).second) {
        auto found = scope_table.find(*next.name);
        if (found == scope_table.end()) continue;
        for (const subgraph_member& member : found->second.member_list) work_list.push_back(member);
      }
    }
    return result;
  }

  void add_edge_record(const node_ref& source, const node_ref& target,
                       const statement_attributes& attributes) {
    if (document_.is_strict) {
      // Node table names are unique, so a node is told by its name's address.
      if (source.name == target.name) return;
      if (!seen_pairs.emplace(source.name, target.name).second) return;
    }
    document_.edge_list.push_back(
        edge_record{end_of(source), end_of(target), attributes.defaults, attributes.own});
  }

  static edge_end end_of(const node_ref& end) {
    edge_end result{end.name, nullptr};
    if (end.ports != nullptr) result.ports = std::make_unique<const end_ports>(*end.ports);
    return result;
  }

  TokenSource& source_;
  std::optional<token> pending_tokens;  // at most one token looked at but not taken
  dot_document& document_;
  std::map<std::string, scope_record, std::less<>> scope_table;
  const std::string* current_scope = nullptr;  // scope_table's key
  scope_record* current_record_ = nullptr;     // scope_table's entry for current_scope
  node_entry* last_node_ = nullptr;            // the node read_node_ref read last
  std::int32_t anonymous_count = 0;
  std::uint32_t subgraph_count = 0;
  std::int64_t nesting_depth = 0;
  std::set<std::pair<const std::string*, const std::string*>> seen_pairs;
  std::vector<attribute_entry> list_read_;  // the list being read, reused
  static constexpr std::size_t longest_unfolded_list = 4096;
};

}  // namespace vorlix::read_graphviz_detail

#endif
