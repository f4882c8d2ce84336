// DOT findings: each graph of the text is parsed by the reader's own parser,
// whose syntax error (if any) is the "syntax" finding; then the same tokens are
// walked again by a light pass over the grammar that knows, for every
// attribute, the kind of element it sits on, and finds what the reader takes
// silently. The walk stops where the syntax error is, so it never reports what
// follows a point the reader could not pass.
#include "validate/format_checks.hpp"

#include "graph_file/dot_graph_spans.hpp"
#include "graphviz/dot_document.hpp"
#include "graphviz/dot_parser.hpp"
#include "graphviz/dot_scanner.hpp"
#include "validate/graphviz_attributes.hpp"
#include "validate/html_label_check.hpp"
#include "validate/value_forms.hpp"

#include <vorlix/graph/exceptions.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlix::validate_detail {

namespace {

using read_graphviz_detail::dot_scanner;
using read_graphviz_detail::token;
using read_graphviz_detail::token_kind;
using value_kind = detail::graph::value_kind;

constexpr finding_severity error = finding_severity::error;
constexpr finding_severity warning = finding_severity::warning;

// Line starts of one text, so that a position costs a binary search.
class line_index {
public:
  // Starts ascend because the scan runs forward, which the binary search in position() needs.
  // After a final newline the remaining length is zero, so memchr finds nothing and the loop ends.
  // For "a\nbc" the starts are 0 and 2.
  explicit line_index(std::string_view text) {
    starts.push_back(0);
    for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(
                                             at, '\n', static_cast<std::size_t>(text.data() + text.size() - at))));
         ++at)
      starts.push_back(static_cast<std::size_t>(at - text.data()) + 1);
  }
  text_position position(std::size_t offset) const {
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - starts.begin());
    return {line, offset - starts[line - 1] + 1};
  }
  // The inverse of position(). A line outside the text gives the largest offset, which as a stop
  // means "never stop"; column 0 is taken as column 1.
  std::size_t offset(std::uint64_t line, std::uint64_t column) const {
    if (line == 0 || line > starts.size()) return std::numeric_limits<std::size_t>::max();
    return starts[line - 1] + (column == 0 ? 0 : column - 1);
  }

private:
  std::vector<std::size_t> starts;
};

// Levenshtein distance without regard to letter case, given up above `limit`.
std::size_t distance(std::string_view a, std::string_view b, std::size_t limit) {
  // Only ASCII letters are folded, so the result does not depend on the locale.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The distance is at least the difference in length, so such a pair can be refused without
  // filling the table.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  // One row stands for the whole table: before step i it holds the distances from the first i - 1
  // letters of `a` to each prefix of `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, since the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  // This may exceed `limit` by more than one, so callers may only compare it with the limit.
  return row[b.size()];
}

// The attribute a misspelt name most likely means, among those of `kinds`.
const graphviz_attribute* closest_attribute(std::string_view name, unsigned kinds) {
  constexpr std::size_t farthest = 2;
  // Short names get less slack, or they would match almost anything: 5 letters allow one edit, 6
  // allow two, and 12 still only two.
  const std::size_t limit = std::min(farthest, std::max<std::size_t>(1, name.size() / 3));
  const graphviz_attribute* best = nullptr;
  // Starting one above the limit makes the comparison below refuse every candidate that is too far
  // away; on a tie the earlier table entry stays.
  std::size_t best_distance = limit + 1;
  for (const graphviz_attribute& candidate : graphviz_attributes()) {
    if ((candidate.used_by & kinds) == 0) continue;
    const std::size_t d = distance(name, candidate.name, limit);
    if (d < best_distance) {
      best = &candidate;
      best_distance = d;
    }
  }
  return best;
}

std::string kinds_text(unsigned kinds) {
  std::string text;
  const auto add = [&](unsigned bit, const char* word) {
    if ((kinds & bit) == 0) return;
    if (!text.empty()) text += ", ";
    text += word;
  };
  add(used_by_graph, "graphs");
  add(used_by_node, "nodes");
  add(used_by_edge, "edges");
  add(used_by_subgraph, "subgraphs");
  add(used_by_cluster, "clusters");
  return text;
}

bool is_cluster_name(std::string_view name) {
  constexpr std::string_view prefix = "cluster";
  return name.size() >= prefix.size() && equals_ignoring_case(name.substr(0, prefix.size()), prefix);
}

// Graphviz's truth values: true, false, yes, no (any case) or an integer.
bool is_graphviz_truth(std::string_view text) {
  return equals_ignoring_case(text, "true") || equals_ignoring_case(text, "false") ||
         equals_ignoring_case(text, "yes") || equals_ignoring_case(text, "no") ||
         is_integer(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

// Text that is no truth value at all counts as not true. "yes" and "2" are true; "no", "0" and
// "maybe" are not.
bool is_graphviz_true(std::string_view text) {
  return is_graphviz_truth(text) && !equals_ignoring_case(text, "false") && !equals_ignoring_case(text, "no") &&
         !is_integer(text, 0, 0);
}

// What an attribute sits on: the word for messages and the kinds it may use.
struct element_place {
  const char* word;  // "a node", "an edge", "a graph", "a subgraph"
  // A set of used_by bits: an attribute fits here if it shares at least one of them.
  unsigned kinds;
};
constexpr element_place node_place{"a node", used_by_node};
constexpr element_place edge_place{"an edge", used_by_edge};
constexpr element_place root_place{"a graph", used_by_graph};
// Graph attributes set in a subgraph reach the clusters inside it, so any
// graph, subgraph or cluster attribute belongs there.
constexpr element_place subgraph_place{"a subgraph", used_by_graph | used_by_subgraph | used_by_cluster};

// A node written with a port in a subgraph's body, apart from an edge.
struct port_mention {
  std::string node;
  std::size_t offset;  // the ':' or '@'
};

// A subgraph body's record for the walk.
struct scope {
  bool root;
  // Stays empty for the root, which can't be the end of an edge.
  std::vector<port_mention> ports;
};

// The walk stopped: the rest of the text is the syntax finding's business.
struct walk_stopped {};

// A recursive descent with one token of lookahead. Statements check attributes as they pass, while
// subgraph names, cluster references and the compound setting are gathered for a last check after
// the walk. One object walks one graph, once.
class dot_walk {
public:
  // `lines` and `findings` are kept as references and must outlive the walk.
  dot_walk(const std::string& text, const line_index& lines, std::size_t stop, finding_list& findings)
      : scanner(text), lines(lines), stop(stop), findings(findings) {}

  // Both exceptions are a normal end here: check_syntax has already run and reports syntax errors
  // itself. Cluster references wait until the end because an edge may name a cluster, or rely on
  // compound, that appears further down.
  void run() {
    try {
      read_graph();
    } catch (const walk_stopped&) {
    } catch (const bad_graphviz_syntax&) {
    }
    check_cluster_references();
  }

private:
  // Every token enters through here, so this one test against `stop` bounds the whole walk,
  // however deeply the calls are nested.
  const token& look() {
    if (!looked) {
      looked = scanner.next_token();
      if (looked->offset >= stop) throw walk_stopped();
    }
    return *looked;
  }
  bool look_is(token_kind kind) { return look().kind == kind; }
  token take() {
    look();
    token taken = std::move(*looked);
    // Moving from the token leaves the optional engaged, so without the reset look() would hand
    // out the emptied token again.
    looked.reset();
    return taken;
  }
  void expect(token_kind kind) {
    if (!look_is(kind)) throw walk_stopped();
    take();
  }
  bool edge_operator_follows() { return look_is(token_kind::dash_dash) || look_is(token_kind::dash_greater); }
  text_position at(std::size_t offset) const { return lines.position(offset); }

  void read_graph() {
    if (look_is(token_kind::strict)) take();
    if (!look_is(token_kind::graph) && !look_is(token_kind::digraph)) throw walk_stopped();
    take();
    if (look_is(token_kind::identifier)) take();
    expect(token_kind::left_brace);
    // Only the root scope carries the flag that lets an attribute set `compound`.
    scope root{true, {}};
    read_statements(root);
  }

  // The caller has taken the opening brace; the closing one is taken here. Semicolons between
  // statements are optional.
  void read_statements(scope& here) {
    while (!look_is(token_kind::right_brace)) {
      read_statement(here);
      if (look_is(token_kind::semicolon)) take();
    }
    take();
  }

  void read_statement(scope& here) {
    // The same attribute is judged differently by depth: in a subgraph, cluster attributes are
    // accepted too.
    const element_place graph_place = here.root ? root_place : subgraph_place;
    switch (look().kind) {
      case token_kind::graph: take(); return read_attribute_lists(graph_place, here.root);
      case token_kind::node: take(); return read_attribute_lists(node_place, false);
      case token_kind::edge: take(); return read_attribute_lists(edge_place, false);
      case token_kind::subgraph:
      case token_kind::left_brace: {
        scope body = read_subgraph();
        // The body's port mentions matter only if the subgraph turns out to be an edge's end,
        // which is known only after its closing brace; otherwise they are discarded.
        if (edge_operator_follows()) read_edge_chain(&body);
        return;
      }
      case token_kind::identifier: break;
      default: throw walk_stopped();
    }
    // An identifier may begin an assignment, an edge or a node statement, so it is held until the
    // token after it, and after its ports, decides.
    token first = take();
    if (look_is(token_kind::equal)) {
      take();
      if (!look_is(token_kind::identifier)) throw walk_stopped();
      const token value = take();
      return check_attribute(first, &value, graph_place, here.root);
    }
    const std::optional<std::size_t> port = read_ports();
    if (edge_operator_follows()) return read_edge_chain(nullptr);
    // Reached only when no edge follows: in "a:p -> b" the port is used by that edge, while in "{
    // a:p } -> b" it is remembered here for the chain to report.
    if (port && !here.root) here.ports.push_back({first.text, *port});
    if (look_is(token_kind::left_bracket)) read_attribute_lists(node_place, false);
  }

  // Where the node reference's first port mark is, if it has one.
  std::optional<std::size_t> read_ports() {
    // Only the first mark is kept, for the finding's position: for "a:p:n" it is the offset of the
    // first colon, though both parts are consumed.
    std::optional<std::size_t> first;
    for (;;) {
      if (look_is(token_kind::colon)) {
        if (!first) first = look().offset;
        take();
        if (look_is(token_kind::left_paren)) {
          while (!look_is(token_kind::right_paren)) take();
          take();
        } else {
          expect(token_kind::identifier);
          if (look_is(token_kind::colon)) {
            take();
            expect(token_kind::identifier);
          }
        }
      } else if (look_is(token_kind::at)) {
        if (!first) first = look().offset;
        take();
        expect(token_kind::identifier);
      } else {
        return first;
      }
    }
  }

  scope read_subgraph() {
    std::string name;
    // The token taken is either the keyword or the opening brace of an anonymous subgraph; in the
    // second case the body follows directly.
    if (take().kind == token_kind::subgraph) {
      if (look_is(token_kind::identifier)) name = take().text;
      // A subgraph named without a body has no statements here, so it adds neither ports nor a
      // name.
      if (!look_is(token_kind::left_brace)) return scope{false, {}};
      take();
    }
    // Recorded before the body is read, so the name is known even if the walk stops inside it.
    // Whether it is a cluster is judged later.
    if (!name.empty()) subgraph_names.emplace(name, true);
    scope body{false, {}};
    read_statements(body);
    return body;
  }

  // `first`: the subgraph that starts the chain (null: a node, already read).
  void read_edge_chain(scope* first) {
    // Each subgraph in the chain is reported, wherever it stands: "{a:p} -> b -> {c:q}" gives two
    // findings.
    if (first != nullptr) report_dropped_ports(*first);
    while (edge_operator_follows()) {
      take();
      if (look_is(token_kind::subgraph) || look_is(token_kind::left_brace)) {
        scope body = read_subgraph();
        report_dropped_ports(body);
      } else {
        expect(token_kind::identifier);
        // Ports on a node that is itself an edge's end are in order, so the result is dropped.
        read_ports();
      }
    }
    if (look_is(token_kind::left_bracket)) read_attribute_lists(edge_place, false);
  }

  void report_dropped_ports(const scope& subgraph) {
    for (const port_mention& mention : subgraph.ports)
      findings.add(warning, at(mention.offset), "edge-to-subgraph-port",
                   "the port of node " + quoted(mention.node) +
                       " is dropped: an edge to a subgraph reaches its nodes without ports");
  }

  // "[a=1, b] [c=2]": one list for duplicates, as the statement's attributes.
  void read_attribute_lists(const element_place& place, bool root_graph) {
    // Lives across all bracket pairs of the statement, so "[a=1][a=2]" is a duplicate as well.
    // Names are compared exactly, case included.
    std::unordered_map<std::string, bool> seen;
    while (look_is(token_kind::left_bracket)) {
      take();
      while (!look_is(token_kind::right_bracket)) {
        if (!look_is(token_kind::identifier)) throw walk_stopped();
        const token name = take();
        std::optional<token> value;
        if (look_is(token_kind::equal)) {
          take();
          if (!look_is(token_kind::identifier)) throw walk_stopped();
          value = take();
        }
        if (!seen.emplace(name.text, true).second)
          findings.add(warning, at(name.offset), "duplicate-attribute",
                       quoted(name.text) + " is given twice in one attribute list; the last value wins");
        // A name without a value is passed as null: the name is still checked, the value is not.
        check_attribute(name, value ? &*value : nullptr, place, root_graph);
        if (look_is(token_kind::comma) || look_is(token_kind::semicolon)) take();
      }
      take();
    }
  }

  // The order matters: markup is checked even for unknown attributes, and a name that doesn't fit
  // the place ends the checks, so its value is not judged by a form.
  void check_attribute(const token& name, const token* value, const element_place& place, bool root_graph) {
    const graphviz_attribute* known = graphviz_attribute_named(name.text);
    if (value != nullptr && value->written_as == value_kind::html) {
      // The problem's offset counts from the start of the value, hence the sum.
      if (const std::optional<html_problem> problem = html_label_problem(value->text))
        findings.add(error, at(value->offset + problem->offset), "bad-html",
                     "HTML-like value of " + quoted(name.text) + ": " + problem->message);
    }
    if (known == nullptr || (known->used_by & place.kinds) == 0) {
      report_unknown(name, known, place);
      return;
    }
    if (value == nullptr) return;
    const std::string_view text = value->text;
    // Later settings overwrite earlier ones, so the graph's last one decides.
    if (root_graph && name.text == "compound") compound = is_graphviz_true(text);
    // Collected before the HTML return below, so a reference is checked however its value was
    // written.
    if (name.text == "lhead" || name.text == "ltail") cluster_references.push_back({std::string(text), value->offset, name.text});
    if (value->written_as == value_kind::html) return;
    // Stays null when the value has the wanted form; otherwise it completes the message.
    const char* wanted = nullptr;
    switch (known->form) {
      case attribute_form::real: wanted = is_real(text) ? nullptr : "a number"; break;
      case attribute_form::integer:
        wanted = is_integer(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())
                     ? nullptr
                     : "an integer";
        break;
      case attribute_form::truth: wanted = is_graphviz_truth(text) ? nullptr : "a truth value (true, false, yes, no)"; break;
      case attribute_form::any: break;
    }
    if (wanted != nullptr)
      findings.add(warning, at(value->offset), "bad-value",
                   "the value " + quoted(text) + " of " + quoted(name.text) + " is not " + wanted +
                       "; Graphviz ignores it");
  }

  void report_unknown(const token& name, const graphviz_attribute* known, const element_place& place) {
    std::string message = quoted(name.text) + " is not " + place.word + " attribute of Graphviz";
    // An attribute known for other kinds was probably misplaced, not misspelt, so the message
    // names those kinds and makes no suggestion.
    if (known != nullptr) {
      message += " (Graphviz uses it for " + kinds_text(known->used_by) + ")";
    } else if (const graphviz_attribute* close = closest_attribute(name.text, place.kinds)) {
      message += "; did you mean " + quoted(close->name) + "?";
    }
    findings.add(warning, at(name.offset), "unknown-attribute", std::move(message));
  }

  void check_cluster_references() {
    for (const cluster_reference& reference : cluster_references) {
      // The name must match a subgraph's exactly, but its "cluster" prefix may be in any case.
      // Each reference gives at most one finding, and the compound check is reached only if the
      // cluster exists.
      if (subgraph_names.count(reference.cluster) == 0 || !is_cluster_name(reference.cluster))
        findings.add(warning, at(reference.offset), "unknown-cluster",
                     reference.attribute + " " + quoted(reference.cluster) +
                         " names no cluster (a subgraph whose name starts with \"cluster\"); Graphviz ignores it");
      else if (!compound)
        findings.add(warning, at(reference.offset), "no-compound",
                     reference.attribute + " has no effect unless the graph sets compound=true");
    }
  }

  struct cluster_reference {
    std::string cluster;
    std::size_t offset;
    // "lhead" or "ltail", kept for the message.
    std::string attribute;
  };

  dot_scanner scanner;
  const line_index& lines;
  const std::size_t stop;
  finding_list& findings;
  // The token seen but not yet taken; empty when the next look() must scan.
  std::optional<token> looked;
  // Used as a set: the mapped value is not read.
  std::unordered_map<std::string, bool> subgraph_names;
  std::vector<cluster_reference> cluster_references;
  bool compound = false;
};

// The reader's parse of one graph; its syntax error, if any, becomes a finding
// and says where the walk must stop.
std::size_t check_syntax(const std::string& text, const line_index& lines, finding_list& findings) {
  // The text's kind of graph is not known beforehand, so it is parsed as undirected first; a
  // graph-kind error leads to the second round, as directed. The document is new each time, so
  // nothing of a refused parse is left in it.
  for (const bool directed : {false, true}) {
    read_graphviz_detail::dot_document document;
    try {
      read_graphviz_detail::parse_dot(text, document, directed);
      return std::numeric_limits<std::size_t>::max();
    } catch (const directed_graph_error&) {
    } catch (const undirected_graph_error&) {
    } catch (const bad_graphviz_syntax& failure) {
      findings.add(error, {failure.line(), failure.column()}, "syntax", failure.what());
      // The parser gives a line and column, while the walk compares token offsets.
      return lines.offset(failure.line(), failure.column());
    }
  }
  return std::numeric_limits<std::size_t>::max();
}

}  // namespace

void check_dot(const std::string& text, finding_list& findings) {
  for (const graph_file_detail::text_span& span : graph_file_detail::dot_graph_spans(text)) {
    const std::string graph_text = graph_file_detail::text_of_span(text, span);
    const line_index lines(graph_text);
    // Must come before the walk, which needs the stop. Both passes and `lines` work on this
    // graph's own text, so their offsets agree.
    const std::size_t stop = check_syntax(graph_text, lines, findings);
    dot_walk(graph_text, lines, stop, findings).run();
  }
}

}  // namespace vorlix::validate_detail
