// GraphML findings: the document is parsed as read_graphml parses it, then its
// records are walked in three passes (keys; every graph's node ids and ports;
// everything that refers to them), each finding placed at the '<' of its
// element or the first byte of its attribute's name. Node ids share one
// namespace across graphs, as in the reader; a duplicate is one within a graph.
#include "validate/format_checks.hpp"

#include "graphml/graphml_loader.hpp"
#include "property_tree/detail/xml_document.hpp"
#include "validate/value_forms.hpp"

#include <vorlix/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorlix::validate_detail {

namespace {

namespace inplace = property_tree::detail::inplace_xml;
using node = inplace::parsed_node;
using attribute = inplace::parsed_attribute;

constexpr finding_severity error = finding_severity::error;
constexpr finding_severity warning = finding_severity::warning;
constexpr finding_severity note = finding_severity::note;

// The domains a key's for attribute names, and where each data element sits.
enum class domain { graph, node, edge, hyperedge, port, endpoint, all, graphml };
// Spelling of one domain as it must appear in a key's for attribute; read_keys compares it
// exactly, so "Node" matches nothing and is reported as bad-domain.
struct domain_name {
  std::string_view text;
  domain value;
};
constexpr domain_name domain_names[] = {
    {"graph", domain::graph}, {"node", domain::node},         {"edge", domain::edge},
    {"hyperedge", domain::hyperedge}, {"port", domain::port}, {"endpoint", domain::endpoint},
    {"all", domain::all},     {"graphml", domain::graphml}};

// What a message calls an element of each domain.
const char* element_word(domain where) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when a domain is added; the return after the switch covers a value outside the enumerators.
  switch (where) {
    case domain::graph: return "a graph";
    case domain::node: return "a node";
    case domain::edge: return "an edge";
    case domain::hyperedge: return "a hyperedge";
    case domain::port: return "a port";
    case domain::endpoint: return "an endpoint";
    case domain::all: return "anything";
    case domain::graphml: return "the graphml element";
  }
  return "an element";
}

// The value types GraphML defines and the list types graph-tool and igraph
// write; "T[]" is a list of a scalar type T.
enum class value_type { boolean, int32, int64, real, text, list, unknown };

// The match is exact and case-sensitive. A scalar name gives its own type, float and double both
// giving real. Otherwise one list marker is stripped and what is left must be a scalar name:
// "vector_int" and "int[]" both leave "int" and give list. Just one marker comes off, so
// "vector_int[]" leaves "int[]" and is unknown, as are "vector_" and "[]".
value_type type_named(std::string_view name) {
  struct type_name {
    std::string_view text;
    value_type type;
  };
  static constexpr type_name scalars[] = {{"boolean", value_type::boolean}, {"int", value_type::int32},
                                          {"long", value_type::int64},      {"float", value_type::real},
                                          {"double", value_type::real},     {"string", value_type::text}};
  for (const type_name& scalar : scalars)
    if (name == scalar.text) return scalar.type;
  std::string_view element = name;
  constexpr std::string_view vector_prefix = "vector_";
  // The size is compared before the suffix is cut out, since size() minus the suffix length would
  // wrap for a one-byte name and substr would throw.
  constexpr std::string_view list_suffix = "[]";
  if (element.substr(0, vector_prefix.size()) == vector_prefix) {
    element.remove_prefix(vector_prefix.size());
    // "bool" is accepted behind the prefix alone: by itself, or as "bool[]", it matches no scalar
    // and comes out unknown.
    if (element == "bool") return value_type::list;
  } else if (element.size() > list_suffix.size() &&
             element.substr(element.size() - list_suffix.size()) == list_suffix) {
    element.remove_suffix(list_suffix.size());
  } else {
    return value_type::unknown;
  }
  for (const type_name& scalar : scalars)
    if (element == scalar.text) return value_type::list;
  return value_type::unknown;
}

// Why a value does not convert to its type; null when it does (or when the
// type is not checked: text, lists, unknown types).
const char* value_problem(value_type type, std::string_view text) {
  // The result is a string literal that completes the sentence check_value builds, so a new text
  // has to read on after the quoted value.
  switch (type) {
    case value_type::boolean: return is_truth_value(text) ? nullptr : "is not a boolean (true or false)";
    case value_type::int32:
      // is_integer parses in 64 bits and then compares, so 2147483648 parses but exceeds the
      // maximum of 2147483647 and is reported for an int, though it passes as a long.
      return is_integer(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
                 ? nullptr
                 : "is not an int (a whole number of 32 bits)";
    case value_type::int64:
      return is_integer(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())
                 ? nullptr
                 : "is not a long (a whole number of 64 bits)";
    case value_type::real: return is_real(text) ? nullptr : "is not a number";
    default: return nullptr;
  }
}

// What the later passes need from a key element. The defaults describe a key without for or
// attr.type: it fits any element, and its values pass unchecked because value_problem returns null
// for text.
struct key_info {
  std::string id;
  // Stays all when for holds an unknown word as well, so that one bad-domain finding is not
  // followed by a key-domain warning at each use.
  domain applies_to = domain::all;
  std::string domain_text;
  value_type type = value_type::text;
  std::string type_text;
  text_position declared;
};

// One entry stands for a node id across the whole document; the ports of repeated declarations, in
// the same graph or another, are gathered in one set.
struct node_info {
  std::unordered_set<std::string> ports;
};

// Walks one parsed document through run(). The records, names and attribute values it handles
// point into the document, and findings go to the caller's list by reference, so both have to
// outlive the walk. The early passes fill keys, graphs and nodes, and the later ones read them.
class graphml_walk {
public:
  graphml_walk(const property_tree::detail::xml_document& document, finding_list& findings)
      : document(document), findings(findings) {}

  // The order of the calls is a chain of dependencies. collect_nodes checks the data of ports, so
  // the keys must be read first; an edge may name a node of a later graph, so the nodes of all
  // collected graphs are gathered before check_graph looks at an edge. Merging the two loops would
  // report such forward references as undeclared.
  void run() {
    node graphml;
    node first_element;
    for (node child = document.records().root().first_child(); child; child = child.next()) {
      if (child.kind() != inplace::element_node) continue;
      // Remembered for the case without a graphml element: the finding then names the first
      // element and is placed there, or sits at 1:1 when there is none.
      if (!first_element) first_element = child;
      if (name_of(child) == "graphml") {
        graphml = child;
        break;
      }
    }
    if (!graphml) {
      const text_position at = first_element ? position(first_element) : text_position{1, 1};
      findings.add(error, at, "missing-element",
                   first_element ? "no graphml element: the document's root is " + quoted(name_of(first_element))
                                 : std::string("no graphml element: the document holds no element"));
      return;
    }
    read_keys(graphml);
    collect_graphs(graphml);
    for (const node graph : graphs) collect_nodes(graph);
    check_data_of(graphml, domain::graphml);
    for (const node graph : graphs) check_graph(graph);
  }

private:
  // Built from pointer and length, so these views do not rely on a terminating zero after a name
  // or value.
  static std::string_view name_of(node element) { return {element.name(), element.name_length()}; }
  static std::string_view name_of(attribute a) { return {a.name(), a.name_length()}; }
  static std::string_view value_of(attribute a) { return {a.value(), a.value_length()}; }

  // Works because names point into the document's own text: the byte before an element's name is
  // its '<', as XML allows no space between the two.
  text_position position(node element) const {
    const auto at = document.position_of(element.name() - 1);  // the '<'
    return {at.line, at.column};
  }
  text_position position(attribute a) const {
    const auto at = document.position_of(a.name());
    return {at.line, at.column};
  }

  // The first match wins; when there is none, the default-constructed attribute tests false, which
  // callers take as the sign of absence.
  static attribute attribute_named(node element, std::string_view name) {
    for (attribute a = element.first_attribute(); a; a = a.next())
      if (name_of(a) == name) return a;
    return attribute();
  }

  // Visits direct children alone, so the data elements of a node are not taken for those of the
  // graph around it.
  template <class Visit>
  static void for_each_child(node element, std::string_view name, Visit&& visit) {
    for (node child = element.first_child(); child; child = child.next())
      if (child.kind() == inplace::element_node && name_of(child) == name) visit(child);
  }

  static bool has_child(node element, std::string_view name) {
    bool found = false;
    for_each_child(element, name, [&](node) { found = true; });
    return found;
  }

  // The attribute, or a missing-attribute error at the element.
  attribute required(node element, std::string_view name, const char* what) {
    // The caller gets the empty attribute back after the finding is added, and it has to be tested
    // before its value is read.
    const attribute found = attribute_named(element, name);
    if (!found)
      findings.add(error, position(element), "missing-attribute",
                   std::string(what) + " has no " + std::string(name) + " attribute");
    return found;
  }

  // Turns the key elements into key_info entries. A key with a bad for or attr.type is still
  // entered, so that data elements naming it are not reported as undeclared too.
  void read_keys(node graphml) {
    for_each_child(graphml, "key", [&](node key) {
      const attribute id = attribute_named(key, "id");
      const std::string key_id(id ? value_of(id) : std::string_view());
      key_info info;
      info.id = key_id;
      info.declared = position(key);
      if (!id) findings.add(error, position(key), "missing-attribute", "key element has no id attribute");
      else if (key_id.empty()) findings.add(error, position(id), "empty-id", "key id is empty");
      if (const attribute for_domain = attribute_named(key, "for")) {
        const std::string_view text = value_of(for_domain);
        info.domain_text = text;
        bool known = false;
        for (const domain_name& d : domain_names)
          if (d.text == text) {
            info.applies_to = d.value;
            known = true;
          }
        if (!known)
          findings.add(error, position(for_domain), "bad-domain",
                       "Attribute for is not valid: " + std::string(text));
      } else {
        info.domain_text = "all";
      }
      // A key with yfiles.type is let off the checks for a missing attr.name or attr.type; an
      // unknown attr.type is reported either way.
      const bool graphics = static_cast<bool>(attribute_named(key, "yfiles.type"));
      const attribute type = attribute_named(key, "attr.type");
      if (type) {
        info.type_text = value_of(type);
        info.type = type_named(value_of(type));
        if (info.type == value_type::unknown)
          findings.add(warning, position(type), "unknown-type",
                       "attr.type " + quoted(value_of(type)) +
                           " is neither a GraphML type (boolean, int, long, float, double, string) nor a "
                           "list type (vector_int, int[], ...); its values are read as text");
      }
      if (!graphics) {
        if (!attribute_named(key, "attr.name"))
          findings.add(warning, position(key), "unnamed-key",
                       "key " + quoted(key_id) + " has no attr.name; its values are delivered with an empty name");
        else if (!type)
          findings.add(warning, position(key), "untyped-key",
                       "key " + quoted(key_id) + " has no attr.type; its values are read as strings");
      }
      // Has to come after attr.type is read, since check_value goes by info.type: a default of
      // "abc" under attr.type="int" is a bad-value at the default element.
      for_each_child(key, "default", [&](node value) { check_value(info, value, "default"); });
      // emplace leaves an existing entry as it is and hands it back, so the message can use the
      // earlier line before the entry is overwritten. Keys with no id share the empty string as
      // their map key; the test of id keeps a second one from counting as a duplicate.
      const auto [earlier, fresh] = keys.emplace(key_id, info);
      if (!fresh && id) {
        findings.add(error, position(key), "duplicate-key",
                     "key " + quoted(key_id) + " is declared again (first on line " +
                         std::to_string(earlier->second.declared.line) + "); this declaration replaces it");
        earlier->second = info;
      }
    });
  }

  void check_value(const key_info& key, node element, const char* what) {
    // joined is scratch storage shared by these calls; text is used up within this call, before
    // element_text is handed joined again.
    const std::string_view text = property_tree::detail::element_text(element, joined);
    if (const char* problem = value_problem(key.type, text))
      findings.add(error, position(element), "bad-value",
                   std::string(what) + " " + quoted(text) + " " + problem + ", as key " + quoted(key.id) +
                       " declares attr.type=\"" + key.type_text + "\"");
  }

  // Every graph element: those the reader lists (top-level ones and those
  // nested in them) and those inside nodes, which it reads on request.
  void collect_graphs(node graphml) {
    // Depth-first walk with an explicit stack, giving document order. With graph A (holding B and
    // C) and graph D at the top, pending starts as D, A; A is taken and C, B are pushed, so graphs
    // becomes A, B, C, D. Both reversals are needed for this, and the order matters because
    // check_graph lets an early graph set first_directed.
    std::vector<node> pending;
    for_each_child(graphml, "graph", [&](node graph) { pending.push_back(graph); });
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
      const node graph = pending.back();
      pending.pop_back();
      graphs.push_back(graph);
      std::vector<node> inner;
      for (node child = graph.first_child(); child; child = child.next()) {
        if (child.kind() != inplace::element_node) continue;
        if (name_of(child) == "graph") inner.push_back(child);
        if (name_of(child) == "node") for_each_child(child, "graph", [&](node nested) { inner.push_back(nested); });
      }
      pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
  }

  void collect_nodes(node graph) {
    // Local to the call, so the same id in two graphs is no duplicate. Its keys are views into the
    // document, which outlives the map.
    std::unordered_map<std::string_view, text_position> in_this_graph;
    for_each_child(graph, "node", [&](node vertex) {
      const attribute id = required(vertex, "id", "node element");
      if (!id) return;
      const std::string_view node_id = value_of(id);
      if (node_id.empty()) findings.add(error, position(id), "empty-id", "node id is empty");
      // The first position stays in the map, so a third declaration also names the line of the
      // first.
      const auto [earlier, fresh] = in_this_graph.emplace(node_id, position(vertex));
      if (!fresh)
        findings.add(error, position(vertex), "duplicate-node",
                     "node " + quoted(node_id) + " is declared again in this graph (first on line " +
                         std::to_string(earlier->second.line) + "); its data apply to the one vertex");
      // Entered even for an empty or repeated id; a repeat adds its ports to the existing entry.
      node_info& info = nodes[std::string(node_id)];
      collect_ports(vertex, info);
    });
  }

  // Ports nest; their names are the node's, whatever the depth.
  void collect_ports(node holder, node_info& info) {
    // The explicit stack keeps deep nesting off the call stack. A port b inside a port a ends up
    // beside it in info.ports, so an edge can name either; a port without a name is reported and
    // still searched for inner ones.
    std::vector<node> pending{holder};
    while (!pending.empty()) {
      const node at = pending.back();
      pending.pop_back();
      for_each_child(at, "port", [&](node port) {
        if (const attribute name = required(port, "name", "port element")) info.ports.emplace(value_of(name));
        // Port data are checked in this pass because check_graph does not descend into ports;
        // doing it there as well would report them twice.
        check_data_of(port, domain::port);
        pending.push_back(port);
      });
    }
  }

  // Checks one graph and its direct children. A nested graph is not entered from here, as
  // collect_graphs gave it its own place in graphs.
  void check_graph(node graph) {
    // Stays false when edgedefault is missing or holds another word, so the edges of such a graph
    // are compared against undirected.
    bool directed_by_default = false;
    if (const attribute edgedefault = required(graph, "edgedefault", "graph element")) {
      const std::string_view text = value_of(edgedefault);
      directed_by_default = text == "directed";
      if (!directed_by_default && text != "undirected")
        findings.add(error, position(edgedefault), "bad-value",
                     "edgedefault " + quoted(text) + " is neither directed nor undirected; edges are read as undirected");
      // The first graph decides the document's directedness for a reader
      // that builds one graph; a later graph with edges that disagrees mixes.
      if (!first_directed) first_directed = directed_by_default;
      else if (*first_directed != directed_by_default && has_child(graph, "edge"))
        findings.add(note, position(edgedefault), "mixed-direction",
                     std::string("graph is edgedefault=\"") + (directed_by_default ? "directed" : "undirected") +
                         "\" but the document's first graph is " + (*first_directed ? "directed" : "undirected"));
    }
    check_data_of(graph, domain::graph);
    for (node child = graph.first_child(); child; child = child.next()) {
      if (child.kind() != inplace::element_node) continue;
      const std::string_view name = name_of(child);
      if (name == "node") check_data_of(child, domain::node);
      else if (name == "edge") check_edge(child, directed_by_default);
      else if (name == "hyperedge") check_hyperedge(child);
    }
  }

  void check_edge(node edge, bool directed_by_default) {
    const attribute source = required(edge, "source", "edge element");
    const attribute target = required(edge, "target", "edge element");
    check_end(source, attribute_named(edge, "sourceport"), "edge source");
    check_end(target, attribute_named(edge, "targetport"), "edge target");
    if (const attribute id = attribute_named(edge, "id")) {
      // edge_ids spans the document, unlike the duplicate check for nodes: an edge e1 in each of
      // two graphs is reported at the second one. An edge without an id gives no finding.
      const auto [earlier, fresh] = edge_ids.emplace(std::string(value_of(id)), position(edge));
      if (!fresh)
        findings.add(error, position(id), "duplicate-edge-id",
                     "edge id " + quoted(value_of(id)) + " is used again (first on line " +
                         std::to_string(earlier->second.line) + ")");
    }
    if (const attribute directed = attribute_named(edge, "directed")) {
      // An empty value gives no finding. Otherwise directed="false" under edgedefault="directed"
      // yields the note, while directed="false" in a graph without edgedefault agrees with the
      // default of false and yields none.
      const std::string_view text = value_of(directed);
      if (!text.empty() && text != "true" && text != "false") {
        findings.add(error, position(directed), "bad-value",
                     "directed " + quoted(text) + " is neither true nor false; the edge is read as undirected");
      } else if (!text.empty() && (text == "true") != directed_by_default) {
        findings.add(note, position(directed), "mixed-direction",
                     "edge is directed=\"" + std::string(text) + "\" in a graph whose edgedefault is " +
                         (directed_by_default ? "directed" : "undirected"));
      }
    }
    check_data_of(edge, domain::edge);
  }

  // An edge or endpoint's node reference and the port it names, if any.
  void check_end(attribute reference, attribute port, const char* what) {
    // The call to required that produced this reference has already reported its absence.
    if (!reference) return;
    const std::string_view id = value_of(reference);
    if (id.empty()) {
      findings.add(error, position(reference), "empty-id", std::string(what) + " is empty");
      return;
    }
    const auto found = nodes.find(std::string(id));
    if (found == nodes.end()) {
      findings.add(error, position(reference), "undeclared-node",
                   std::string(what) + " " + quoted(id) +
                       " names no declared node; the reader creates it");
      // Without a declared node there are no ports to compare with, so the port attribute is not
      // looked at.
      return;
    }
    if (port && found->second.ports.count(std::string(value_of(port))) == 0)
      findings.add(error, position(port), "unknown-port",
                   "node " + quoted(id) + " declares no port " + quoted(value_of(port)));
  }

  void check_hyperedge(node hyperedge) {
    // Counts endpoint elements even when their node attribute is missing or wrong, so a fault in
    // one endpoint does not also make the hyperedge too small.
    std::size_t ends = 0;
    for_each_child(hyperedge, "endpoint", [&](node endpoint) {
      ++ends;
      check_end(required(endpoint, "node", "endpoint element"), attribute_named(endpoint, "port"), "endpoint node");
      check_data_of(endpoint, domain::endpoint);
    });
    constexpr std::size_t fewest_ends = 2;
    if (ends < fewest_ends)
      findings.add(error, position(hyperedge), "small-hyperedge",
                   "hyperedge has " + std::to_string(ends) + (ends == 1 ? " endpoint" : " endpoints") +
                       "; a hyperedge joins at least two");
    check_data_of(hyperedge, domain::hyperedge);
  }

  // Relies on read_keys having filled keys. One data element can give two findings, a key-domain
  // warning for where it sits and a bad-value error for its text, since the value is checked
  // whatever the domain.
  void check_data_of(node element, domain where) {
    for_each_child(element, "data", [&](node data) {
      const attribute key = required(data, "key", "data element");
      if (!key) return;
      const auto found = keys.find(std::string(value_of(key)));
      if (found == keys.end()) {
        findings.add(error, position(key), "undeclared-key",
                     "data names key " + quoted(value_of(key)) +
                         ", which no key element declares; its value is delivered with an empty name");
        return;
      }
      const key_info& info = found->second;
      if (info.applies_to != domain::all && info.applies_to != where)
        findings.add(warning, position(key), "key-domain",
                     "key " + quoted(value_of(key)) + " is declared for=\"" + info.domain_text +
                         "\" but used on " + element_word(where));
      check_value(info, data, "value");
    });
  }

  const property_tree::detail::xml_document& document;
  finding_list& findings;
  std::unordered_map<std::string, key_info> keys;
  // In document order, an outer graph ahead of those inside it.
  std::vector<node> graphs;
  std::unordered_map<std::string, node_info> nodes;
  std::unordered_map<std::string, text_position> edge_ids;
  // Empty until check_graph meets a graph with an edgedefault attribute; a value other than
  // "directed" sets it to false.
  std::optional<bool> first_directed;
  std::string joined;
};

}  // namespace

void check_graphml(std::istream& in, finding_list& findings) {
  // Owns what the walk's records point into, so it has to live until run() returns.
  property_tree::detail::xml_document document;
  try {
    document.read(in, graphml_detail::graphml_xml_flags(), std::string(), nullptr);
  } catch (const property_tree::xml_parser::xml_parser_error& failure) {
    // The exception supplies just a line, so the column is 0 unless document.failure() gives the
    // place where parsing stopped, from which line and column are both worked out.
    text_position at{failure.line_number(), 0};
    if (const char* stopped = document.failure()) {
      const auto where = document.position_of(stopped);
      at = {where.line, where.column};
    }
    findings.add(error, at, "syntax", failure.bare_message());
    return;
  }
  graphml_walk(document, findings).run();
}

}  // namespace vorlix::validate_detail
