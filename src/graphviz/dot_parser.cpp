// The DOT parser over the library's own scanner: statements, attribute lists,
// node references with ports, subgraph scopes and edge chains, read into the
// document. The scanner and the parser live only for one parse_dot call; the
// document outlives them.
#include "graphviz/dot_parser.hpp"

#include "graphviz/dot_scanner.hpp"

#include "progress/read_progress.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorlix::read_graphviz_detail {

namespace {

// Subgraph bodies nest at most this deep; deeper is a syntax error.
constexpr std::int64_t deepest_nesting = 255;
// An attribute list is folded into its target every so many entries, so that
// one name written over and over holds no more than this many copies.
constexpr std::size_t longest_unfolded_list = 4096;
// A list that gets each name once is searched while shorter than this; a
// longer one gets a set once a name comes back.
constexpr std::size_t longest_searched_list = 32;

// A node an edge end stands for: its name in the node table and its ports
// (null: none, the same as empty ones).
struct node_ref {
  const std::string* name;
  const end_ports* ports;
};

struct scope_record;

// What a node statement or a subgraph statement put into a scope: a subgraph
// (its record) or a node (its name in the node table).
struct scope_member {
  scope_record* subgraph;
  const std::string* node;
  const void* key() const { return subgraph != nullptr ? static_cast<const void*>(subgraph) : node; }
};

// Items in order of first addition, each once. An item's marker (the number of
// the last list that took it) answers at once unless another list took the
// item since; then a short list is searched, a long one gets a set (edge ends
// such as "a -> { b c }" make many short lists).
// `seen_of(make)` gives the list's set, or null when it has none and `make`
// is false.
template <class Item, class KeyOf, class SeenOf>
bool add_once(std::vector<Item>& items, SeenOf seen_of, std::uint32_t& marker, std::uint32_t list_number,
              const Item& item, KeyOf key_of) {
  using name_set = std::unordered_set<const void*>;
  if (marker == list_number) return false;
  const bool taken_elsewhere = marker != 0;
  marker = list_number;
  const void* key = key_of(item);
  std::unique_ptr<name_set>* seen = seen_of(false);
  if (seen != nullptr && *seen) {
    if (!(*seen)->insert(key).second) return false;
  } else if (taken_elsewhere) {
    if (items.size() < longest_searched_list) {
      for (const Item& earlier : items)
        if (key_of(earlier) == key) return false;
    } else {
      std::unique_ptr<name_set>& made = *seen_of(true);
      made = std::make_unique<name_set>();
      for (const Item& earlier : items) made->insert(key_of(earlier));
      if (!made->insert(key).second) return false;
    }
  }
  items.push_back(item);
  return true;
}

struct scope_record {
  scope_defaults node_defaults;
  scope_defaults edge_defaults;
  attribute_list* graph_attributes = nullptr;  // the document's entry, once written
  std::uint32_t number = 0;                    // 1 for the root, 2, 3, ... in order of creation
  // What edge expansion follows: node statements and subgraph statements
  // only, each member once, in order of first statement.
  std::vector<scope_member> member_list;
  std::uint32_t last_listed_in = 0;  // as node_attributes::last_listed_in
  std::uint32_t last_member_of = 0;  // as node_attributes::last_member_of
  // `watched` holds for every scope an expansion walked through since its
  // last change, so that a change reaches every expansion that depends on it.
  bool expanded = false;  // extras->expansion is valid
  bool watched = false;
  // Written in the edge chain being read as "{...}" without a name.
  bool forget_after_chain = false;
  std::uint32_t walked_by = 0;  // the number of the last expansion that walked it
  scope_record* first_listed_in = nullptr;  // the first scope whose member list holds this one
  // Every node and subgraph mentioned in the body, once each (the root: none):
  // the document's list.
  std::vector<subgraph_member>* mentions = nullptr;
  const std::string* document_name = nullptr;  // the document's key
  // What most scopes never need, made on first use.
  struct rarely_needed {
    std::unique_ptr<std::unordered_set<const void*>> members_seen;
    std::unique_ptr<std::unordered_set<const void*>> mentions_seen;
    std::vector<scope_record*> also_listed_in;  // after first_listed_in
    // The nodes reachable through member lists, in name order, each once.
    std::vector<const std::string*> expansion;
  };
  std::unique_ptr<rarely_needed> extras;
  rarely_needed& more() {
    if (!extras) extras = std::make_unique<rarely_needed>();
    return *extras;
  }
  // One of the sets in extras; null when there are no extras and `make` is false.
  using name_set_slot = std::unique_ptr<std::unordered_set<const void*>> rarely_needed::*;
  std::unique_ptr<std::unordered_set<const void*>>* seen(name_set_slot slot, bool make) {
    if (!extras && !make) return nullptr;
    return &(more().*slot);
  }
};

// An edge statement's record (null: none) and its number in the document's
// edge_statements plus one (0: none).
struct statement_ref {
  const edge_statement* record = nullptr;
  std::uint32_t number = 0;
};

// One item of an edge chain: a node with its ports (null: none) or a subgraph.
struct chain_item {
  scope_record* subgraph = nullptr;
  const std::string* name = nullptr;  // the node's, in the node table
  std::unique_ptr<end_ports> ports;
};

// A pair of nodes of a strict graph, told by their names' addresses (node
// table names are unique); in an undirected graph the lower address first.
struct node_pair {
  const std::string* first;
  const std::string* second;
  bool operator==(const node_pair& other) const { return first == other.first && second == other.second; }
};
struct node_pair_hash {
  std::size_t operator()(const node_pair& pair) const {
    const auto a = reinterpret_cast<std::uintptr_t>(pair.first);
    const auto b = reinterpret_cast<std::uintptr_t>(pair.second);
    return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15u ^ b);
  }
};

class dot_parser {
public:
  dot_parser(dot_scanner& source, dot_document& document, progress_detail::phase_progress& progress)
      : source_(source), progress_(progress), document_(document) {
    auto root = scope_table_.emplace(root_scope_name, scope_record()).first;
    current_scope_ = root->first;
    current_record_ = &root->second;
    current_record_->number = ++scope_count_;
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
      document_.graph_name = look().text;
      document_.graph_name_kind = look().written_as;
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
    for (auto& rewritten : document_.rewritten_edges) rewritten.second.normalize();
    scope_table_.clear();  // its keys are the document's names, which may be renamed now
    name_anonymous_subgraphs();
  }

private:
  using value_kind = detail::graph::value_kind;

  // Inlined: called once or twice per token, and a call costs the text's moves.
  [[gnu::always_inline]] const token& look() {
    if (!looked_at_) looked_at_ = source_.next_token();
    return *looked_at_;
  }

  [[gnu::always_inline]] token take() {
    if (!looked_at_) return source_.next_token();
    token front = std::move(*looked_at_);
    looked_at_.reset();
    return front;
  }

  [[gnu::always_inline]] bool look_is(token_kind kind) { return look().kind == kind; }

  // Takes the token looked at, moving its text straight to where it is kept.
  value_kind take_text_into(std::string& text) {
    look();
    text = std::move(looked_at_->text);
    const value_kind written_as = looked_at_->written_as;
    looked_at_.reset();
    return written_as;
  }

  // Takes the identifier looked at as a value, into the document's text store.
  attribute_value take_value() {
    look();
    const attribute_value value = document_.texts.store(looked_at_->text, looked_at_->written_as);
    looked_at_.reset();
    return value;
  }

  // What a name written without a value gets, stored once.
  attribute_value true_value() {
    if (!true_value_) true_value_ = document_.texts.store("true", value_kind::bare);
    return *true_value_;
  }

  [[noreturn, gnu::noinline, gnu::cold]] void syntax_fail(const char* message) {
    const token& offending = look();
    std::string text = message;
    text += " (token is \"";
    text += to_text(offending);
    text += "\")";
    const text_position where = source_.position_of(offending.offset);
    throw_without_location(bad_graphviz_syntax(text, where.line, where.column));
  }

  // The functions a subgraph body recurses through (read_statements,
  // read_statement, read_edge_chain, read_node_or_subgraph, read_subgraph)
  // keep their frames small, so that the deepest nesting fits a small stack:
  // the rest is done out of line.
  void read_statements() {
    while (!look_is(token_kind::right_brace)) {
      progress_.reached(look().offset - source_.part().first);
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
      case token_kind::identifier:
        if (read_node_statement()) return;
        break;
      case token_kind::subgraph:
      case token_kind::left_brace:
        if (read_subgraph_statement()) return;
        break;
      default:
        syntax_fail("Invalid start token for statement");
    }
    read_edge_chain();
  }

  // An identifier starts a graph attribute, a node statement or an edge
  // chain; false: the chain, whose first node is `chain_start_`.
  [[gnu::noinline]] bool read_node_statement() {
    token first = take();
    if (look_is(token_kind::equal)) {
      take();
      if (!look_is(token_kind::identifier)) syntax_fail("Wanted identifier as right side of =");
      const attribute_value value = take_value();
      scope_graph_attributes().assign(document_.names.intern(std::move(first.text)), value);
      return true;
    }
    chain_start_ = chain_item();
    read_node_ref(std::move(first.text), chain_start_);
    if (look_is(token_kind::dash_dash) || look_is(token_kind::dash_greater)) return false;
    if (look_is(token_kind::left_bracket)) read_attributes(last_node_->second.own);
    add_member(*current_record_, scope_member{nullptr, chain_start_.name}, last_node_->second.last_listed_in);
    return true;
  }

  // False: the subgraph starts an edge chain (as `chain_start_`).
  bool read_subgraph_statement() {
    const token_kind kind = take().kind;
    const bool anonymous_body = kind == token_kind::left_brace || look_is(token_kind::left_brace);
    scope_record* subgraph = read_subgraph(kind);
    if (look_is(token_kind::dash_dash) || look_is(token_kind::dash_greater)) {
      chain_start_ = chain_item();
      chain_start_.subgraph = subgraph;
      subgraph->forget_after_chain = anonymous_body;
      return false;
    }
    add_member(*current_record_, scope_member{subgraph, nullptr}, subgraph->last_listed_in);
    return true;
  }

  [[gnu::noinline]] void read_default_statement() {
    const token keyword = take();
    if (keyword.kind == token_kind::graph) {
      read_attributes(scope_graph_attributes());
      return;
    }
    scope_defaults& target = keyword.kind == token_kind::node ? current_record_->node_defaults
                                                               : current_record_->edge_defaults;
    attribute_list written;
    read_attributes(written);
    written.normalize();
    for (const attribute_entry& entry : written) target.write(entry, document_.defaults_logs);
  }

  attribute_list& scope_graph_attributes() {
    if (current_record_->graph_attributes == nullptr)
      current_record_->graph_attributes = &document_.graph_attributes[std::string(current_scope_)];
    return *current_record_->graph_attributes;
  }

  [[gnu::noinline]] void read_attributes(attribute_list& target) {
    for (;;) {
      if (!look_is(token_kind::left_bracket))
        syntax_fail("Wanted left bracket to start attribute list");
      take();
      for (;;) {
        if (look_is(token_kind::identifier)) {
          attribute_entry& entry = list_read_.emplace_back();
          look();
          entry.name = document_.names.intern(std::move(looked_at_->text));
          looked_at_.reset();
          if (look_is(token_kind::equal)) {
            take();
            if (!look_is(token_kind::identifier)) syntax_fail("Wanted identifier as value of attribute");
            entry.value = take_value();
          } else {
            entry.value = true_value();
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

  // The node and its ports, into `item`; the node's entry is also last_node_.
  [[gnu::noinline]] void read_node_ref(std::string name, chain_item& item) {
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
                                        node_attributes{current_record_->node_defaults.snapshot(), {}});
    return *entry;
  }

  // Lists a node or subgraph once in the current subgraph's mentions.
  [[gnu::noinline]] void mention(std::uint32_t& last_member_of, subgraph_member member) {
    scope_record& scope = *current_record_;
    add_once(*scope.mentions, [&](bool make) { return scope.seen(&scope_record::rarely_needed::mentions_seen, make); },
             last_member_of,
             scope.number, member,
             [](const subgraph_member& item) { return static_cast<const void*>(item.name); });
  }

  // Puts a member into a scope's member list once; a new one changes what
  // the scope and every scope listing it expand to.
  // `marker` is the member's last_listed_in.
  [[gnu::noinline]] void add_member(scope_record& scope, scope_member member, std::uint32_t& marker) {
    if (!add_once(scope.member_list,
                  [&](bool make) { return scope.seen(&scope_record::rarely_needed::members_seen, make); }, marker,
                  scope.number, member, [](const scope_member& item) { return item.key(); }))
      return;
    if (member.subgraph != nullptr) {
      if (member.subgraph->first_listed_in == nullptr)
        member.subgraph->first_listed_in = &scope;
      else
        member.subgraph->more().also_listed_in.push_back(&scope);
    }
    if (!scope.watched) return;
    std::vector<scope_record*>& work_list = work_list_;
    work_list.assign(1, &scope);
    while (!work_list.empty()) {
      scope_record* changed = work_list.back();
      work_list.pop_back();
      if (!changed->watched) continue;
      changed->watched = false;
      if (changed->first_listed_in != nullptr) work_list.push_back(changed->first_listed_in);
      if (!changed->extras) continue;
      if (changed->expanded) std::vector<const std::string*>().swap(changed->extras->expansion);
      changed->expanded = false;
      const std::vector<scope_record*>& also = changed->extras->also_listed_in;
      work_list.insert(work_list.end(), also.begin(), also.end());
    }
  }

  // The subgraph's record; its body, if any, is read.
  scope_record* read_subgraph(token_kind first) {
    scope_record* record = open_subgraph(first);
    if (record == nullptr) return last_subgraph_;

    const std::string_view enclosing = current_scope_;
    scope_record* enclosing_record = current_record_;
    if (nesting_depth_ >= deepest_nesting) syntax_fail("Exceeded maximum subgraph nesting level");
    ++nesting_depth_;
    current_scope_ = last_subgraph_name_;
    current_record_ = record;
    if (first == token_kind::subgraph) take();
    read_statements();
    take();
    current_scope_ = enclosing;
    current_record_ = enclosing_record;
    --nesting_depth_;
    return record;
  }

  // Names the subgraph and finds or makes its record (last_subgraph_, its
  // key last_subgraph_name_); null when it is a reference without a body.
  [[gnu::noinline]] scope_record* open_subgraph(token_kind first) {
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
      ++anonymous_count_;
      name = generated_name(anonymous_count_);
    } else if (name.compare(0, generated_prefix.size(), generated_prefix) == 0) {
      // Written in the generated form, it is held apart from the anonymous
      // subgraphs until they are named.
      name.insert(generated_prefix.size(), 1, held_apart_mark);
    }
    auto found = scope_table_.lower_bound(name);
    if (found == scope_table_.end() || found->first != name) {
      scope_record fresh;
      fresh.node_defaults = scope_defaults(current_record_->node_defaults.snapshot());
      fresh.edge_defaults = scope_defaults(current_record_->edge_defaults.snapshot());
      fresh.number = ++scope_count_;
      auto listed = document_.subgraphs.emplace(std::move(name), std::vector<subgraph_member>()).first;
      fresh.mentions = &listed->second;
      fresh.document_name = &listed->first;
      found = scope_table_.emplace_hint(found, std::string_view(listed->first), std::move(fresh));
    }
    // The root scope, named as a subgraph, is no member of anything.
    if (current_record_->mentions != nullptr && found->second.document_name != nullptr)
      mention(found->second.last_member_of, subgraph_member{true, found->second.document_name});
    last_subgraph_ = &found->second;
    last_subgraph_name_ = found->first;
    if (!anonymous && !look_is(token_kind::left_brace)) return nullptr;
    return &found->second;
  }

  // An edge chain from chain_start_: its items, then its attributes, then its
  // edges pair by pair.
  void read_edge_chain() {
    std::vector<chain_item> chain;
    chain.reserve(4);
    chain.push_back(std::move(chain_start_));
    while (edge_operator_follows()) chain.push_back(read_chain_item());
    const statement_ref statement = read_edge_statement();
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) connect_pair(chain[i], chain[i + 1], statement);
    for (const chain_item& item : chain)
      if (item.subgraph != nullptr && item.subgraph->forget_after_chain) forget_expansion(*item.subgraph);
  }

  // A subgraph written without a name in an edge chain ("a -> {b c}") is
  // seldom named again: its expansion is let go once its edges are made, and
  // made again (once) should a later statement name it, so that fan-outs do
  // not hold what they expanded to.
  [[gnu::noinline]] void forget_expansion(scope_record& subgraph) {
    subgraph.forget_after_chain = false;
    if (!subgraph.extras) return;
    scope_record::rarely_needed& extras = *subgraph.extras;
    subgraph.expanded = false;
    if (!extras.members_seen && !extras.mentions_seen && extras.also_listed_in.empty()) {
      subgraph.extras.reset();
      return;
    }
    std::vector<const std::string*>().swap(extras.expansion);
  }

  // Takes the edge operator that follows, if any.
  [[gnu::noinline]] bool edge_operator_follows() {
    if (look_is(token_kind::dash_greater)) {
      if (!document_.is_digraph) syntax_fail("Using -> in undirected graph");
    } else if (look_is(token_kind::dash_dash)) {
      if (document_.is_digraph) syntax_fail("Using -- in directed graph");
    } else {
      return false;
    }
    take();
    return true;
  }

  chain_item read_chain_item() {
    const token_kind kind = look().kind;
    if (kind == token_kind::subgraph || kind == token_kind::left_brace) {
      take();
      chain_item item;
      const bool anonymous_body = kind == token_kind::left_brace || look_is(token_kind::left_brace);
      item.subgraph = read_subgraph(kind);
      item.subgraph->forget_after_chain = anonymous_body;
      return item;
    }
    if (kind != token_kind::identifier)
      syntax_fail("Wanted \"subgraph\", \"{\", or identifier to start node or subgraph");
    chain_item item;
    read_node_ref(take().text, item);
    return item;
  }

  // What the statement's edges share; null when they have no attributes.
  // Statements with defaults alone share one record while the defaults stay.
  [[gnu::noinline]] statement_ref read_edge_statement() {
    defaults_snapshot defaults = current_record_->edge_defaults.snapshot();
    const bool own = look_is(token_kind::left_bracket);
    if (!own && !defaults.log) return statement_ref{};
    if (!own && defaults_only_.record != nullptr && defaults_only_.record->defaults.log == defaults.log &&
        defaults_only_.record->defaults.length == defaults.length)
      return defaults_only_;
    edge_statement& statement = document_.edge_statements.emplace_back();
    const statement_ref made{&statement, static_cast<std::uint32_t>(document_.edge_statements.size())};
    if (!own) defaults_only_ = made;
    statement.defaults = defaults;
    if (look_is(token_kind::left_bracket)) read_attributes(statement.own);
    statement.own.normalize();
    return made;
  }

  // Sources in ascending order, for each the targets in ascending order.
  [[gnu::noinline]] void connect_pair(const chain_item& a, const chain_item& b,
                                      statement_ref statement) {
    if (a.subgraph == nullptr && b.subgraph == nullptr) {
      add_edge_record(node_ref{a.name, a.ports.get()}, node_ref{b.name, b.ports.get()}, statement);
      return;
    }
    const node_ref single_a{a.name, a.ports.get()};
    const node_ref single_b{b.name, b.ports.get()};
    const std::vector<const std::string*>* sources = a.subgraph ? &expansion_of(*a.subgraph) : nullptr;
    if (sources != nullptr && sources->empty()) return;
    const std::vector<const std::string*>* targets = b.subgraph ? &expansion_of(*b.subgraph) : nullptr;
    const std::size_t source_count = sources ? sources->size() : 1;
    const std::size_t target_count = targets ? targets->size() : 1;
    for (std::size_t s = 0; s < source_count; ++s) {
      const node_ref source = sources ? node_ref{(*sources)[s], nullptr} : single_a;
      for (std::size_t t = 0; t < target_count; ++t)
        add_edge_record(source, targets ? node_ref{(*targets)[t], nullptr} : single_b, statement);
    }
  }

  // The nodes a subgraph edge end stands for: the members of the subgraph, of
  // its member subgraphs and so on, in name order, each once. Kept until a
  // member list beneath changes, so a subgraph used again costs only its edges.
  const std::vector<const std::string*>& expansion_of(scope_record& subgraph) {
    std::vector<const std::string*>& nodes = subgraph.more().expansion;
    if (subgraph.expanded) return nodes;
    const std::uint32_t walk = ++walk_count_;
    std::vector<scope_record*>& work_list = work_list_;
    work_list.assign(1, &subgraph);
    subgraph.walked_by = walk;
    while (!work_list.empty()) {
      scope_record* next = work_list.back();
      work_list.pop_back();
      next->watched = true;
      for (const scope_member& member : next->member_list) {
        if (member.subgraph == nullptr) {
          nodes.push_back(member.node);
        } else if (member.subgraph->walked_by != walk) {
          member.subgraph->walked_by = walk;
          work_list.push_back(member.subgraph);
        }
      }
    }
    // Node names are unique in the node table: equal names, equal addresses.
    std::sort(nodes.begin(), nodes.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    nodes.shrink_to_fit();
    subgraph.expanded = true;
    return nodes;
  }

  // In a strict graph a pair already recorded (either way round when
  // undirected) adds no edge: its statement's own attributes go to the kept
  // edge. A loop is a pair like any other: one per node is kept.
  void add_edge_record(const node_ref& source, const node_ref& target, statement_ref statement) {
    if (document_.is_strict) {
      node_pair pair{source.name, target.name};
      if (!document_.is_digraph && std::less<const std::string*>()(pair.second, pair.first))
        std::swap(pair.first, pair.second);
      const auto [kept, fresh] = seen_pairs_.emplace(pair, document_.edge_list.size());
      if (!fresh) {
        if (statement.record != nullptr && !statement.record->own.empty()) {
          attribute_list& rewritten = document_.rewritten_edges[kept->second];
          for (const attribute_entry& entry : statement.record->own) rewritten.assign(entry.name, entry.value);
        }
        return;
      }
    }
    if (source.ports != nullptr || target.ports != nullptr) {
      edge_ports& ports = document_.ports_of_edges[document_.edge_list.size()];
      if (source.ports != nullptr) ports.source = std::make_unique<const end_ports>(*source.ports);
      if (target.ports != nullptr) ports.target = std::make_unique<const end_ports>(*target.ports);
    }
    document_.edge_list.push_back(edge_record{source.name, target.name});
    document_.statement_numbers.push_back(statement.number);
  }

  static std::string generated_name(std::int32_t number) {
    return std::string(generated_prefix) + to_text(number);
  }

  // Anonymous subgraphs are named in order of appearance, numbers whose name
  // the text gives a subgraph skipped; names written in the generated form
  // get back their written text.
  void name_anonymous_subgraphs() {
    const std::string held_apart(std::string(generated_prefix) + held_apart_mark);
    auto& subgraphs = document_.subgraphs;
    auto first_held = subgraphs.lower_bound(held_apart);
    if (first_held == subgraphs.end() || first_held->first.compare(0, held_apart.size(), held_apart) != 0)
      return;
    std::unordered_set<std::string> written;
    std::vector<std::pair<std::string, std::string>> renames;  // held or anonymous name, final name
    for (auto at = first_held; at != subgraphs.end() && at->first.compare(0, held_apart.size(), held_apart) == 0;
         ++at) {
      std::string name = at->first;
      name.erase(generated_prefix.size(), 1);
      written.insert(name);
      renames.emplace_back(at->first, std::move(name));
    }
    std::int32_t number = 0;
    for (std::int32_t anonymous = 1; anonymous <= anonymous_count_; ++anonymous) {
      std::string name;
      do name = generated_name(++number);
      while (written.count(name) != 0);
      if (number != anonymous) renames.emplace_back(generated_name(anonymous), std::move(name));
    }
    rename_keys(subgraphs, renames);
    rename_keys(document_.graph_attributes, renames);
  }

  // Every entry is taken out before any goes back, since a final name may be
  // another entry's present one. Entries keep their place in memory, so what
  // points to a name sees the final one.
  template <class Map>
  static void rename_keys(Map& map, const std::vector<std::pair<std::string, std::string>>& renames) {
    std::vector<std::pair<typename Map::node_type, const std::string*>> taken;
    for (const auto& [present, final_name] : renames) {
      auto found = map.find(present);
      if (found != map.end()) taken.emplace_back(map.extract(found), &final_name);
    }
    for (auto& [entry, final_name] : taken) {
      entry.key() = *final_name;
      map.insert(std::move(entry));
    }
  }

  static constexpr std::string_view generated_prefix = "___subgraph_";
  // After the prefix, what no generated number starts with.
  static constexpr char held_apart_mark = '~';

  dot_scanner& source_;
  progress_detail::phase_progress& progress_;
  std::optional<token> looked_at_;  // the token looked at but not taken yet, if any
  dot_document& document_;
  // Keyed by the document's names (root_scope_name for the root).
  std::map<std::string_view, scope_record> scope_table_;
  std::string_view current_scope_;  // scope_table_'s key
  scope_record* current_record_ = nullptr;      // scope_table_'s entry for current_scope_
  node_entry* last_node_ = nullptr;             // the node read_node_ref read last
  scope_record* last_subgraph_ = nullptr;       // the subgraph open_subgraph named last
  std::string_view last_subgraph_name_;
  chain_item chain_start_;                      // the first item of the edge chain being read
  statement_ref defaults_only_;  // the last statement with defaults alone
  std::int32_t anonymous_count_ = 0;
  std::uint32_t scope_count_ = 0;
  std::uint32_t walk_count_ = 0;
  std::int64_t nesting_depth_ = 0;  // subgraph bodies open around the statement
  std::unordered_map<node_pair, std::size_t, node_pair_hash> seen_pairs_;  // pair -> edge_list index
  std::vector<attribute_entry> list_read_;   // the list being read, reused
  std::optional<attribute_value> true_value_;
  std::vector<scope_record*> work_list_;     // for expansions and changes, reused
};

}  // namespace

void parse_dot(const std::string& text, const text_part& part, dot_document& document, bool want_directed) {
  dot_scanner scanner(text, part);
  progress_detail::phase_progress progress(graph_read_phase::parsing, progress_detail::bytes_per_report);
  if (progress.wanted()) progress.set_total(part.last - part.first);
  dot_parser parser(scanner, document, progress);
  parser.read_graph(want_directed);
  progress.finish();
}

}  // namespace vorlix::read_graphviz_detail
