// The DOT parser over the library's own scanner: statements, attribute lists,
// node references with ports, subgraph scopes and edge chains, read into the
// document. The scanner and the parser live only for one parse_dot call; the
// document outlives them.
#include "graphviz/dot_parser.hpp"

#include "graphviz/dot_scanner.hpp"

#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorlix::read_graphviz_detail {

namespace {

// A node an edge end stands for: its name in the node table and its ports
// (null: none, the same as empty ones).
struct node_ref {
  const std::string* name;
  const end_ports* ports;
};

// By name, then angle, then location.
bool operator<(const node_ref& a, const node_ref& b) {
  if (int order = a.name->compare(*b.name)) return order < 0;
  static const end_ports none;
  const end_ports& a_ports = a.ports != nullptr ? *a.ports : none;
  const end_ports& b_ports = b.ports != nullptr ? *b.ports : none;
  if (int order = a_ports.angle.compare(b_ports.angle)) return order < 0;
  return a_ports.location < b_ports.location;
}

struct scope_record {
  // Changed in place while nothing else holds them, else replaced by a copy.
  std::shared_ptr<attribute_list> node_defaults;
  std::shared_ptr<attribute_list> edge_defaults;
  attribute_list* graph_attributes = nullptr;  // the document's entry, once written
  // What edge expansion follows: node statements and subgraph statements only,
  // statement order, repeats allowed.
  std::vector<subgraph_member> member_list;
  std::uint32_t number = 0;                     // 1, 2, ... in order of creation; root 0
  std::uint32_t last_member_of = 0;             // as node_attributes::last_member_of
  // Every node and subgraph mentioned in the body, once each (the root: none):
  // the document's list.
  std::vector<subgraph_member>* mentions = nullptr;
  const std::string* document_name = nullptr;        // the document's key
  // Built for a long list once a name comes back after another subgraph listed it.
  std::unique_ptr<std::unordered_set<const std::string*>> mentioned;
};

// One item of an edge chain: a node with its ports (null: none) or a
// subgraph, named by the node table or the parser's scope table.
struct chain_item {
  bool names_subgraph = false;
  const std::string* name = nullptr;
  std::unique_ptr<end_ports> ports;
};

// Subgraph bodies nest at most this deep; deeper is a syntax error.
constexpr std::int64_t deepest_nesting = 255;
// An attribute list is folded into its target every so many entries, so that
// one name written over and over holds no more than this many copies.
constexpr std::size_t longest_unfolded_list = 4096;

class dot_parser {
public:
  dot_parser(dot_scanner& source, dot_document& document) : source_(source), document_(document) {
    auto root = scope_table_.emplace(root_scope_name, scope_record()).first;
    current_scope_ = &root->first;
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
      current_record_->graph_attributes = &document_.graph_attributes[*current_scope_];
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
      ++anonymous_count_;
      name = "___subgraph_" + to_text(anonymous_count_);
    }
    auto found = scope_table_.lower_bound(name);
    if (found == scope_table_.end() || found->first != name) {
      scope_record fresh;
      fresh.node_defaults = current_record_->node_defaults;
      fresh.edge_defaults = current_record_->edge_defaults;
      fresh.number = ++subgraph_count_;
      auto listed = document_.subgraphs.emplace(name, std::vector<subgraph_member>()).first;
      fresh.mentions = &listed->second;
      fresh.document_name = &listed->first;
      found = scope_table_.emplace_hint(found, name, std::move(fresh));
    }
    // The root scope, named as a subgraph, is no member of anything.
    if (current_record_->mentions != nullptr && found->second.document_name != nullptr)
      mention(found->second.last_member_of, subgraph_member{true, found->second.document_name});
    if (!anonymous && !look_is(token_kind::left_brace)) return &found->first;

    const std::string* enclosing = current_scope_;
    scope_record* enclosing_record = current_record_;
    if (nesting_depth_ >= deepest_nesting) syntax_fail("Exceeded maximum subgraph nesting level");
    ++nesting_depth_;
    current_scope_ = &found->first;
    current_record_ = &found->second;
    if (first == token_kind::subgraph) take();
    read_statements();
    take();
    current_scope_ = enclosing;
    current_record_ = enclosing_record;
    --nesting_depth_;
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
        auto found = scope_table_.find(*next.name);
        if (found == scope_table_.end()) continue;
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
      if (!seen_pairs_.emplace(source.name, target.name).second) return;
    }
    document_.edge_list.push_back(
        edge_record{end_of(source), end_of(target), attributes.defaults, attributes.own});
  }

  static edge_end end_of(const node_ref& end) {
    edge_end result{end.name, nullptr};
    if (end.ports != nullptr) result.ports = std::make_unique<const end_ports>(*end.ports);
    return result;
  }

  dot_scanner& source_;
  std::optional<token> looked_at_;  // the token looked at but not taken yet, if any
  dot_document& document_;
  std::map<std::string, scope_record, std::less<>> scope_table_;
  const std::string* current_scope_ = nullptr;  // scope_table_'s key
  scope_record* current_record_ = nullptr;     // scope_table_'s entry for current_scope_
  node_entry* last_node_ = nullptr;            // the node read_node_ref read last
  std::int32_t anonymous_count_ = 0;
  std::uint32_t subgraph_count_ = 0;
  std::int64_t nesting_depth_ = 0;  // subgraph bodies open around the statement
  std::set<std::pair<const std::string*, const std::string*>> seen_pairs_;
  std::vector<attribute_entry> list_read_;  // the list being read, reused
};

}  // namespace

void parse_dot(const std::string& text, dot_document& document, bool want_directed) {
  dot_scanner scanner(text);
  dot_parser parser(scanner, document);
  parser.read_graph(want_directed);
}

}  // namespace vorlix::read_graphviz_detail
