// The allocation budget's GraphML and DOT documents. Every choice comes from
// one linear congruential sequence with a fixed start, so the bytes depend on
// the requested size alone.
#include "perf_guard/generated_documents.hpp"

#include <cstdint>

namespace vorlix_test {
namespace {

// Both generators build a fresh object and pass it by reference down through the helpers, so each
// draw depends on how many came before it. Adding, dropping or reordering a single draw, or
// changing the start value, alters the text from that point on, and with it the figures a budget
// was recorded from.
class choices {
public:
  // A number in [0, bound).
  std::size_t below(std::size_t bound) {
    // Unsigned overflow does the reduction modulo 2^64.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a sequence repeat after short periods, so the shift drops them and
    // keeps the upper 31. The bound must not be zero, and numbers from 2^31 up cannot come out.
    return static_cast<std::size_t>((state >> 33) % bound);
  }
  // Uses one draw whatever the answer; 0 never succeeds and 100 always does.
  bool percent(std::size_t chance) { return below(100) < chance; }

private:
  std::uint64_t state = 20261222;
};

// Plain lower-case letters only, so a word needs no escaping in XML text, in a DOT quoted string
// or inside a comment.
const char* const words[] = {
    "alpha", "beta", "gamma", "delta", "epsilon", "router", "switch", "server", "client",
    "gateway", "bridge", "relay", "hub", "node", "vertex", "edge", "link", "path", "north",
    "south", "central", "primary", "backup", "mirror", "cache", "proxy", "queue", "worker",
    "replica", "shard", "zone", "cluster", "host", "port", "stream", "packet", "signal",
    "the", "a", "of", "and", "to", "in", "is", "for", "on", "with", "lorem", "ipsum", "dolor"};
constexpr std::size_t word_count = sizeof words / sizeof *words;

// XML text with references and UTF-8 (left as written: they are already XML).
const char* const xml_specials[] = {"Z\xc3\xbcrich", "caf&#233;", "Fish &amp; Chips",
                                    "&lt;tag&gt;", "R&amp;D", "&#x263A;", "na\xc3\xafve",
                                    "\xe6\x9d\xb1\xe4\xba\xac", "don&apos;t"};
// DOT quoted-string contents with escapes.
const char* const dot_specials[] = {"\\\"quoted\\\"", "back\\\\slash", "line\\nbreak",
                                    "left\\l", "semi;colon", "a -> b", "50%",
                                    "Z\xc3\xbcrich"};
const char* const colours[] = {"#ff0000", "#00ff00", "#336699", "red", "green", "lightgrey",
                               "orange"};

// The bound is taken from the array's own type, so a list can grow without a count to update,
// though that changes the output.
template <std::size_t N>
const char* pick(choices& choose, const char* const (&from)[N]) {
  return from[choose.below(N)];
}

// Words are joined by blanks, with `wrap` in place of the blank before words 12, 24 and so on,
// counting from zero; a null `wrap` keeps it all on one line. With a special count of zero the 8%
// draw is skipped altogether, so `specials` may then be null.
void append_words(std::string& out, choices& choose, std::size_t count,
                  const char* const* specials, std::size_t special_count, const char* wrap) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += (wrap != nullptr && i % 12 == 0) ? wrap : " ";
    const bool special = special_count > 0 && choose.percent(8);
    out += special ? specials[choose.below(special_count)] : words[choose.below(word_count)];
  }
}

// Two statements keep the two draws in a fixed order, which operands of one + would not guarantee.
// Starting at 1000 gives four decimals without padding: draws of 3 and 42 give 3.1042.
void append_decimal(std::string& out, choices& choose) {
  out += std::to_string(choose.below(10));
  out += '.';
  out += std::to_string(1000 + choose.below(9000));
}

// ---- GraphML ---------------------------------------------------------------

struct graphml_key {
  const char* id;
  const char* domain;
  const char* name;
  const char* type;
  const char* default_value;  // null: none
};

// The ids must match the ones that the node and edge writers pass to open_data, and the domain
// must be the element they write them in.
const graphml_key graphml_keys[] = {
    {"g0", "graph", "name", "string", nullptr},      {"g1", "graph", "layout", "string", "spring"},
    {"d0", "node", "label", "string", nullptr},      {"d1", "node", "color", "string", "#cccccc"},
    {"d2", "node", "weight", "double", "1.0"},       {"d3", "node", "rank", "int", nullptr},
    {"d4", "node", "description", "string", nullptr}, {"d5", "node", "visible", "boolean", "true"},
    {"e0", "edge", "weight", "double", "1.0"},       {"e1", "edge", "label", "string", nullptr},
    {"e2", "edge", "kind", "string", "link"},        {"e3", "edge", "capacity", "long", nullptr}};

// Leaves the element open: the caller appends the value, already escaped for XML, and then the
// closing tag.
void open_data(std::string& out, const char* key) {
  out += "      <data key=\"";
  out += key;
  out += "\">";
}

void graphml_node(std::string& out, choices& choose, std::size_t index) {
  const std::string id = "n" + std::to_string(index);
  if (choose.percent(5)) {
    out += "    <node id=\"" + id + "\"/>\n";
    return;
  }
  out += "    <node id=\"" + id + "\">\n";
  if (choose.percent(90)) {
    open_data(out, "d0");
    out += words[choose.below(word_count)];
    out += ' ';
    out += std::to_string(index);
    out += "</data>\n";
  }
  if (choose.percent(50)) {
    open_data(out, "d1");
    out += pick(choose, colours);
    out += "</data>\n";
  }
  if (choose.percent(40)) {
    open_data(out, "d2");
    append_decimal(out, choose);
    out += "</data>\n";
  }
  if (choose.percent(40)) {
    open_data(out, "d3");
    // The cast comes before the subtraction because the drawn number is unsigned and would wrap
    // below zero. Ranks run from -1000 to 999.
    out += std::to_string(static_cast<long>(choose.below(2000)) - 1000);
    out += "</data>\n";
  }
  if (choose.percent(30)) {
    open_data(out, "d4");
    // From 5 to 59 words, so a long description spans up to five lines of text.
    append_words(out, choose, 5 + choose.below(55), xml_specials,
                 sizeof xml_specials / sizeof *xml_specials, "\n        ");
    out += ".</data>\n";
  }
  if (choose.percent(10)) {
    open_data(out, "d5");
    out += choose.percent(50) ? "true" : "false";
    out += "</data>\n";
  }
  out += "    </node>\n";
}

void graphml_edge(std::string& out, choices& choose, std::size_t index, std::size_t vertices) {
  // Half the ends are among the first few nodes (hubs), half near the source.
  const std::size_t source = choose.below(vertices);
  // With 1000 vertices the hubs are nodes 0 to 20; the other half land 1 to 20 places after the
  // source, wrapping past the last node to the first.
  std::size_t target = choose.percent(50) ? choose.below(1 + vertices / 50)
                                          : (source + 1 + choose.below(20)) % vertices;
  // Moves a self-loop on to the next node, which needs at least two vertices to work. Parallel
  // edges can still occur, and each one counts.
  if (target == source) target = (source + 1) % vertices;
  out += "    <edge";
  if (choose.percent(50)) out += " id=\"e" + std::to_string(index) + "\"";
  out += " source=\"n" + std::to_string(source) + "\" target=\"n" + std::to_string(target) + "\"";
  // All three are drawn before anything more is written, because the start tag has to be
  // self-closing when no data follows. That happens for about 0.5 * 0.8 * 0.8 = 32% of edges.
  const bool weight = choose.percent(50);
  const bool label = choose.percent(20);
  const bool kind = choose.percent(20);
  if (!weight && !label && !kind) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  if (weight) {
    open_data(out, "e0");
    append_decimal(out, choose);
    out += "</data>\n";
  }
  if (label) {
    open_data(out, "e1");
    append_words(out, choose, 1 + choose.below(4), xml_specials,
                 sizeof xml_specials / sizeof *xml_specials, nullptr);
    out += "</data>\n";
  }
  if (kind) {
    open_data(out, "e2");
    out += choose.percent(50) ? "flow" : "reference";
    out += "</data>\n";
  }
  out += "    </edge>\n";
}

// ---- DOT -------------------------------------------------------------------

std::string dot_name(std::size_t index) {
  // The spelling depends on the index alone, so an edge names a node exactly as its own statement
  // did, and different indexes never share a name. The order of the tests settles overlaps: 376
  // fits both the 13 and the 29 rule and becomes "v 376", while 28 stays a bare number.
  if (index % 101 == 100) return "\"node \\\"" + std::to_string(index) + "\\\"\"";
  if (index % 13 == 12) return "\"v " + std::to_string(index) + "\"";
  if (index % 29 == 28) return std::to_string(index);
  return "n" + std::to_string(index);
}

void dot_attributes(std::string& out, choices& choose, std::size_t index) {
  static const char* const separators[] = {", ", "; ", " "};
  // Drawn once, so a list uses the same separator throughout.
  const char* const separator = pick(choose, separators);
  out += " [label=\"";
  out += words[choose.below(word_count)];
  out += ' ';
  out += std::to_string(index);
  out += '"';
  const std::size_t more = choose.below(5);
  for (std::size_t i = 0; i < more; ++i) {
    out += separator;
    switch (choose.below(6)) {
      case 0: out += "shape=" + std::string(choose.percent(50) ? "box" : "ellipse"); break;
      // Gives .10 to .99, a number with no digit before the point.
      case 1: out += "width=."; out += std::to_string(10 + choose.below(90)); break;
      case 2: out += "fillcolor=\""; out += pick(choose, colours); out += '"'; break;
      case 3: out += "pos=\""; append_decimal(out, choose); out += ','; append_decimal(out, choose); out += "!\""; break;
      case 4:
        out += "tooltip=\"";
        // From 3 to 14 words, so only lists of 13 or 14 reach the wrap, a backslash and newline
        // that continue the quoted string on the next line.
        append_words(out, choose, 3 + choose.below(12), dot_specials,
                     sizeof dot_specials / sizeof *dot_specials, "\\\n");
        out += '"';
        break;
      default:
        out += "xlabel=\"";
        out += words[choose.below(word_count)];
        // Two quoted strings joined by +, which DOT reads as one value.
        out += "\" + \"";
        out += words[choose.below(word_count)];
        out += '"';
        break;
    }
  }
  out += ']';
}

void dot_node(std::string& out, choices& choose, std::size_t index, const char* indent) {
  out += indent;
  out += dot_name(index);
  if (choose.percent(75)) dot_attributes(out, choose, index);
  out += choose.percent(80) ? ";" : "";
  if (choose.percent(5)) out += " // node";
  // The newline also ends a // comment and separates the statement from the next when no semicolon
  // was written.
  out += '\n';
  if (choose.percent(2)) {
    out += indent;
    out += "/* ";
    append_words(out, choose, 4 + choose.below(8), nullptr, 0, nullptr);
    out += " */\n";
  }
}

// One edge statement; returns the edges it makes.
std::size_t dot_edge(std::string& out, choices& choose, std::size_t vertices) {
  const auto near = [&](std::size_t from) {
    std::size_t to = choose.percent(50) ? choose.below(1 + vertices / 50)
                                        : (from + 1 + choose.below(20)) % vertices;
    return to == from ? (from + 1) % vertices : to;
  };
  const std::size_t source = choose.below(vertices);
  std::size_t made = 0;
  out += "  ";
  out += dot_name(source);
  // Six in ten are single edges, one of those six with ports; two are chains and two are fan-outs.
  const std::size_t form = choose.below(10);
  if (form < 6) {  // a single edge, sometimes between ports
    if (form == 5) out += ":p" + std::to_string(choose.below(4));
    out += " -> " + dot_name(near(source));
    if (form == 5) out += ":p" + std::to_string(choose.below(4)) + ":n";
    made = 1;
  } else if (form < 8) {  // a chain
    std::size_t at = source;
    const std::size_t links = 2 + choose.below(3);
    for (std::size_t i = 0; i < links; ++i) {
      // Each link starts where the last one ended, so a chain of three links names four nodes and
      // makes three edges.
      at = near(at);
      out += " -> " + dot_name(at);
    }
    made = links;
  } else {  // a fan-out to a group
    out += " -> {";
    // The 2 to 4 ends lie within about twenty places of the source, so they stay distinct only if
    // the graph has more vertices than that. A repeated end would be one member of the group but
    // be counted as two edges.
    const std::size_t ends = 2 + choose.below(3);
    std::size_t last = source;
    for (std::size_t i = 0; i < ends; ++i) {
      // Distinct ends: each a step further from the source.
      last = (last + 1 + choose.below(5)) % vertices;
      if (last == source) last = (last + 1) % vertices;
      out += i == 0 ? "" : " ";
      out += dot_name(last);
    }
    out += '}';
    made = ends;
  }
  if (choose.percent(40)) {
    out += " [weight=";
    append_decimal(out, choose);
    if (choose.percent(30)) out += ", label=\"" + std::string(words[choose.below(word_count)]) + "\"";
    out += ']';
  }
  out += ";\n";
  // The # must be the first character of its line to be skipped as preprocessor output; the
  // newline just written ensures that.
  if (choose.percent(2)) out += "# a line for the preprocessor\n";
  return made;
}

}  // namespace

std::string generated_graphml(std::size_t bytes, document_shape& shape) {
  choices choose;
  std::string out;
  out.reserve(bytes + 4096);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated for the allocation budget -->\n";
  out += "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\"\n"
         "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
         "    xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
         "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
  for (const graphml_key& key : graphml_keys) {
    out += "  <key id=\"" + std::string(key.id) + "\" for=\"" + key.domain + "\" attr.name=\"" +
           key.name + "\" attr.type=\"" + key.type + "\"";
    if (key.default_value == nullptr) {
      out += "/>\n";
    } else {
      out += ">\n    <default>" + std::string(key.default_value) + "</default>\n  </key>\n";
    }
  }
  out += "  <graph id=\"G\" edgedefault=\"directed\">\n";
  out += "    <data key=\"g0\">generated graph</data>\n";
  // The counts double as the next node and edge numbers, so they must start from zero whatever the
  // caller passed in.
  shape = document_shape();
  // Header and nodes take the first 55% and edges the rest. The size must be large enough for
  // nodes to be written, since edges draw their ends from the vertex count and cannot draw from
  // zero.
  while (out.size() < bytes * 55 / 100) {
    if (shape.vertices % 50 == 49) out += "    <!-- more nodes follow -->\n";
    graphml_node(out, choose, shape.vertices++);
  }
  out += "    <!-- edges -->\n";
  while (out.size() < bytes) graphml_edge(out, choose, shape.edges++, shape.vertices);
  out += "  </graph>\n</graphml>\n";
  return out;
}

std::string generated_dot(std::size_t bytes, document_shape& shape) {
  choices choose;
  std::string out;
  out.reserve(bytes + 4096);
  out += "/* generated for the allocation budget */\ndigraph G {\n"
         "  graph [label=\"Generated \\\"G\\\"\", fontsize=12, rankdir=LR];\n"
         "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#eeeeee\"];\n"
         "  edge [color=\"#333333\", arrowsize=0.8];\n"
         "  ranksep = .75\n";
  shape = document_shape();
  std::size_t clusters = 0;
  while (out.size() < bytes * 45 / 100) {
    // Runs of nodes: plain, in a cluster (every other one with a nested
    // cluster), or in an anonymous rank group.
    const std::size_t run = 10 + choose.below(30);
    const std::size_t kind = choose.below(4);
    if (kind == 0) {
      out += "  subgraph cluster_" + std::to_string(clusters++) + " {\n    label = \"Cluster ";
      out += words[choose.below(word_count)];
      out += "\";\n    color=red; style=filled\n";
      for (std::size_t i = 0; i < run; ++i) dot_node(out, choose, shape.vertices++, "    ");
      // The counter has already moved past the outer cluster's number: cluster_0 leaves 1 and gets
      // no inner cluster, cluster_1 leaves 2 and holds cluster_2. Sharing one counter keeps the
      // names unique.
      if (clusters % 2 == 0) {
        out += "    subgraph cluster_" + std::to_string(clusters++) + " {\n      label=\"Inner\"\n";
        for (std::size_t i = 0; i < run / 2; ++i) dot_node(out, choose, shape.vertices++, "      ");
        out += "    }\n";
      }
      out += "  }\n";
    } else if (kind == 1) {
      out += "  { rank=same;\n";
      for (std::size_t i = 0; i < run; ++i) dot_node(out, choose, shape.vertices++, "    ");
      out += "  }\n";
    } else {
      for (std::size_t i = 0; i < run; ++i) dot_node(out, choose, shape.vertices++, "  ");
    }
  }
  // Replaces the edge colour set at the top for the edges that follow. They name only nodes
  // already written, so the vertex count is final here.
  out += "  edge [color=navy]\n";
  while (out.size() < bytes) shape.edges += dot_edge(out, choose, shape.vertices);
  out += "}\n";
  return out;
}

}  // namespace vorlix_test
