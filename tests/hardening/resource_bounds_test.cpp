// Heap bounds of the readers over the worst inputs we know: the peak held
// during one read, as bytes per input byte on top of a fixed allowance, and
// for DOT also per recorded node, edge and attribute copy (its result). The
// caller's graphs here keep nothing, so the GraphML and DOT figures are the
// readers' own; the XML figures include the tree it returns. Each row prints
// its measured figures, which the guarantees document quotes.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/property_tree/xml_parser.hpp>
#include <vorlix/regex.hpp>

#include "hardening/heap_accounting.hpp"
#include "support/counting_graphs.hpp"
#include "support/repeated_text.hpp"
#include "support/small_stack_thread.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

using vorlix_test::repeated;
using vorlix::property_tree::tree_node;
using vorlix_test::counting_dot_graph;
using vorlix_test::heap::peak_scope;

// `count` units made by `unit(i)`, between `head` and `tail`.
std::string numbered(const std::string& head, const std::function<std::string(std::size_t)>& unit,
                     std::size_t count, const std::string& tail) {
  std::string text = head;
  for (std::size_t i = 0; i < count; ++i) text += unit(i);
  return text + tail;
}

// A stream buffer that announces nothing ahead, so the reader must grow its
// working buffer as the bytes come.
class trickling_buffer : public std::streambuf {
public:
  explicit trickling_buffer(const std::string& text) : text(text) {}

protected:
  int_type underflow() override {
    if (at == text.size()) return traits_type::eof();
    const std::size_t piece = std::min<std::size_t>(4096, text.size() - at);
    setg(const_cast<char*>(text.data()) + at, const_cast<char*>(text.data()) + at,
         const_cast<char*>(text.data()) + at + piece);
    at += piece;
    return traits_type::to_int_type(*gptr());
  }
  std::streamsize showmanyc() override { return 0; }

private:
  const std::string& text;
  std::size_t at = 0;
};

enum reader { xml_flags_0, xml_flags_1, xml_flags_6, xml_trickled, graphml };

struct bound_case {
  const char* name;
  std::function<std::string()> input;
  reader read;
  long long per_byte;  // the stated bound
};
void PrintTo(const bound_case& c, std::ostream* out) { *out << c.name; }

// Everything a small document needs at most: the reader's fixed blocks.
constexpr long long allowance = 256 << 10;
// The stated bound for markup of any shape (tree included for XML); texts
// without markup stay within a few bytes per byte.
constexpr long long markup_bound = 128;

long long peak_of(const std::string& text, reader read) {
  if (read == xml_trickled) {
    trickling_buffer source(text);
    std::istream in(&source);
    tree_node root;
    const peak_scope peak;
    vorlix::property_tree::xml_parser::read_xml_stream(in, root, 6);
    return peak.bytes();
  }
  std::istringstream in(text);
  if (read == graphml) {
    vorlix_test::counting_graphml_graph graph;
    const peak_scope peak;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    return peak.bytes();
  }
  tree_node root;
  const int flags = read == xml_flags_0 ? 0 : read == xml_flags_1 ? 1 : 6;
  const peak_scope peak;
  vorlix::property_tree::xml_parser::read_xml_stream(in, root, flags);
  return peak.bytes();
}

class HeapBound : public ::testing::TestWithParam<bound_case> {};

TEST_P(HeapBound, PeakStaysWithinItsMultipleOfTheInput) {
  const bound_case& c = GetParam();
  const std::string text = c.input();
  const long long peak = peak_of(text, c.read);
  std::printf("[ bound    ] %-28s %10zu input bytes, peak %11lld bytes: %6.1f per byte\n", c.name, text.size(),
              peak, static_cast<double>(peak) / static_cast<double>(text.size()));
  EXPECT_LE(peak, c.per_byte * static_cast<long long>(text.size()) + allowance);
}

#ifdef VORLIX_SANITIZED
constexpr std::size_t large = 100000;  // the sanitizers make each row slow
#else
constexpr std::size_t large = 1000000;
#endif

const std::string graphml_head =
    "<graphml><key id='w' for='edge' attr.name='w' attr.type='double'/>"
    "<graph id='G' edgedefault='directed'>";
const std::string graphml_tail = "</graph></graphml>";

INSTANTIATE_TEST_SUITE_P(
    WorstInputs, HeapBound,
    ::testing::Values(
        bound_case{"sibling_elements", [] { return "<g>" + repeated("<n/>", large) + "</g>"; }, xml_flags_6,
                   markup_bound},
        bound_case{"siblings_with_attribute", [] { return "<g>" + repeated("<n i=''/>", large) + "</g>"; },
                   xml_flags_6, markup_bound},
        bound_case{"attribute_heavy_elements",
                   [] {
                     std::string element = "<n ";
                     for (char c = 'a'; c <= 'z'; ++c) element += std::string(1, c) + "=''";
                     return "<g>" + repeated(element + "/>", large / 26) + "</g>";
                   },
                   xml_flags_6, markup_bound},
        bound_case{"distinct_attribute_names",
                   [] { return numbered("<g a", [](std::size_t i) { return std::to_string(i) + "='' a"; }, large / 4,
                                        "=''/>"); },
                   xml_flags_6, markup_bound},
        bound_case{"deep_nesting_repeated",
                   [] { return repeated(repeated("<a>", 1023) + repeated("</>", 1023), large / 2000); }, xml_flags_6,
                   markup_bound},
        bound_case{"text_between_elements", [] { return "<g>" + repeated("x<n/>", large) + "</g>"; }, xml_flags_0,
                   markup_bound},
        bound_case{"separate_texts", [] { return "<g>" + repeated("x<n/>", large) + "</g>"; }, xml_flags_1,
                   markup_bound},
        bound_case{"kept_comments", [] { return "<g>" + repeated("<!---->", large) + "</g>"; }, xml_flags_0,
                   markup_bound},
        bound_case{"line_feeds", [] { return "<g>" + std::string(10 * large, '\n') + "</g>"; }, xml_flags_6, 8},
        bound_case{"long_text", [] { return "<g>" + std::string(10 * large, 'x') + "</g>"; }, xml_flags_6, 4},
        bound_case{"unannounced_stream", [] { return "<g>" + std::string(10 * large, 'x') + "</g>"; }, xml_trickled,
                   4},
        bound_case{"graphml_foreign_elements", [] { return graphml_head + repeated("<n i=''/>", large) + graphml_tail; },
                   graphml, markup_bound},
        bound_case{"graphml_nodes",
                   [] { return numbered(graphml_head, [](std::size_t i) { return "<node id='n" + std::to_string(i) + "'/>"; },
                                        large, graphml_tail); },
                   graphml, markup_bound},
        bound_case{"graphml_edges",
                   [] { return numbered(graphml_head, [](std::size_t i) {
                       return "<edge source='" + std::to_string(i) + "' target='" + std::to_string(i + 1) + "'/>"; },
                                        large, graphml_tail); },
                   graphml, markup_bound},
        bound_case{"graphml_data",
                   [] { return numbered(graphml_head, [](std::size_t i) {
                       return "<node id='" + std::to_string(i) + "'><data key='w'>1</data></node>"; },
                                        large / 2, graphml_tail); },
                   graphml, markup_bound}),
    [](const ::testing::TestParamInfo<bound_case>& info) { return std::string(info.param.name); });

// What a DOT read delivered, as the bound's arithmetic counts it.
long long nodes_and_edges(const counting_dot_graph& graph) {
  return static_cast<long long>(graph.vertices + graph.edges);
}
long long attribute_copies(const counting_dot_graph& graph) {
  return static_cast<long long>(graph.properties);
}
long long attribute_bytes(const counting_dot_graph& graph) {
  return static_cast<long long>(graph.property_bytes);
}

struct dot_bound_case {
  const char* name;
  std::function<std::string()> input;
};
void PrintTo(const dot_bound_case& c, std::ostream* out) { *out << c.name; }

// The stated DOT bound: per input byte, per recorded node and edge, per
// attribute copy, and twice the copied attribute texts.
constexpr long long dot_per_byte = 256;
constexpr long long dot_per_node_or_edge = 1024;
constexpr long long dot_per_attribute_copy = 160;

class DotHeapBound : public ::testing::TestWithParam<dot_bound_case> {};

TEST_P(DotHeapBound, PeakStaysWithinItsMultiplesOfInputAndResult) {
  const dot_bound_case& c = GetParam();
  const std::string text = c.input();
  counting_dot_graph graph;
  long long peak;
  {
    const peak_scope scope;
    vorlix::detail::graph::read_graphviz_new(text, &graph);
    peak = scope.bytes();
  }
  const long long units = nodes_and_edges(graph);
  std::printf("[ bound    ] %-28s %9zu input bytes, %8lld nodes+edges, %8lld attributes, peak %11lld bytes\n",
              c.name, text.size(), units, attribute_copies(graph), peak);
  EXPECT_LE(peak, dot_per_byte * static_cast<long long>(text.size()) + dot_per_node_or_edge * units +
                      dot_per_attribute_copy * attribute_copies(graph) + 2 * attribute_bytes(graph) + allowance);
}

// One name written over and over in one list: what the reader holds stays
// about one attribute, not one entry per write (which took 74 MB here).
TEST(DotAttributeHeap, OneNameRewrittenInOneListHoldsOneAttribute) {
  const std::string text = "digraph{a[" + repeated("x=1,", large) + "x=2]}";
  counting_dot_graph graph;
  long long peak;
  {
    const peak_scope scope;
    vorlix::detail::graph::read_graphviz_new(text, &graph);
    peak = scope.bytes();
  }
  EXPECT_EQ(attribute_copies(graph), 1);
  EXPECT_LE(peak, allowance + (1 << 20));
}

// The parser recurses once per subgraph level; the deepest allowed nesting,
// reached through edge chains (the most frames a level) or subgraph
// statements, fits a 256 KiB stack.
TEST(DotStack, DeepestNestingFitsInAQuarterMebibyte) {
  std::string chains = "digraph{";
  std::string statements = "digraph{";
  for (int level = 0; level < 255; ++level) {
    chains += "a" + std::to_string(level) + "->{b" + std::to_string(level) + " ";
    statements += "subgraph s" + std::to_string(level) + "{b" + std::to_string(level) + " ";
  }
  chains += std::string(255, '}') + "}";
  statements += std::string(255, '}') + "}";
  counting_dot_graph from_chains;
  counting_dot_graph from_statements;
  vorlix_test::run_with_stack(vorlix_test::quarter_mebibyte_stack, [&] {
    vorlix::detail::graph::read_graphviz_new(chains, &from_chains);
    vorlix::detail::graph::read_graphviz_new(statements, &from_statements);
  });
  EXPECT_EQ(from_chains.vertices, 510u);
  EXPECT_EQ(from_chains.edges, 255u);  // a_i to b_i, the member of the subgraph after it
  EXPECT_EQ(from_statements.vertices, 255u);
  EXPECT_EQ(from_statements.edges, 0u);
}

// Edge statements naming a subgraph: one of `members` members written over
// and over, used `uses` times; or the last of a chain of `uses` subgraphs,
// each holding the one before.
std::string references_to_repeated_members(std::size_t members, std::size_t uses) {
  return "digraph{subgraph s{" + repeated("a ", members) + "}" + repeated("x->subgraph s;", uses) + "}";
}
std::string references_to_a_subgraph_chain(std::size_t uses) {
  return numbered("digraph{subgraph s0{a}", [](std::size_t i) {
           return "subgraph s" + std::to_string(i + 1) + "{subgraph s" + std::to_string(i) + "}"; }, uses,
                  "") +
         repeated("x->subgraph s" + std::to_string(uses) + ";", uses) + "}";
}

// Node n_i made under i node defaults: the calls delivered grow with the
// square of the text (as DOT says), the reader's own memory must not.
std::string growing_defaults(std::size_t nodes) {
  return numbered("digraph{", [](std::size_t i) {
    return "node[x" + std::to_string(i) + "=1];n" + std::to_string(i) + ";"; }, nodes, "}");
}

// Growing defaults: what the reader holds is linear in the text alone (a
// copy of the defaults per node took 574 MB for 82 KB here), whether the read
// delivers or fails at its last byte.
TEST(DotDefaultsHeap, GrowingDefaultsHoldMemoryLinearInTheText) {
  const std::string text = growing_defaults(4000);
  std::string failing = text;
  failing.back() = '[';
  for (const std::string* input : {&text, static_cast<const std::string*>(&failing)}) {
    counting_dot_graph graph;
    long long peak;
    bool failed = false;
    {
      const peak_scope scope;
      try {
        vorlix::detail::graph::read_graphviz_new(*input, &graph);
      } catch (const vorlix::bad_graphviz_syntax& error) {
        failed = true;
        EXPECT_STREQ(error.what(), "Invalid start token for statement (token is \"<left_bracket> '['\")");
      }
      peak = scope.bytes();
    }
    EXPECT_EQ(failed, input == &failing);
    EXPECT_EQ(attribute_copies(graph), failed ? 0 : 4000LL * 4001 / 2);
    std::printf("[ bound    ] growing_defaults%-12s %9zu input bytes, %8lld nodes+edges, %8lld attributes, peak %11lld bytes\n",
                failed ? "_failing" : "", input->size(), nodes_and_edges(graph), attribute_copies(graph), peak);
    EXPECT_LE(peak, dot_per_byte * static_cast<long long>(input->size()) +
                        dot_per_node_or_edge * static_cast<long long>(graph.vertices) +
                        allowance);
  }
}

std::string attribute_list(std::size_t count) {
  std::string list = "[";
  for (std::size_t i = 0; i < count; ++i) list += "a" + std::to_string(i) + "=1,";
  return list + "]";
}

std::string subgraph_of_nodes(std::size_t count) {
  std::string text = "{";
  for (std::size_t i = 0; i < count; ++i) text += "n" + std::to_string(i) + " ";
  return text + "}";
}

INSTANTIATE_TEST_SUITE_P(
    WorstInputs, DotHeapBound,
    ::testing::Values(
        // Every subgraph starts with the enclosing defaults, but shares them
        // (copies took 100 MB here).
        dot_bound_case{"subgraphs_under_large_defaults",
                       [] { return "digraph{node" + attribute_list(200) + repeated("{}", 5000) + "}"; }},
        dot_bound_case{"many_anonymous_subgraphs", [] { return "digraph{" + repeated("{a}", large / 10) + "}"; }},
        dot_bound_case{"nested_braces_near_the_limit",
                       [] { return "digraph{" + repeated(repeated("{", 255) + repeated("}", 255), large / 1000) + "}"; }},
        dot_bound_case{"long_edge_chain", [] { return "digraph{" + repeated("a->", large / 10) + "a}"; }},
        dot_bound_case{"edge_chain_with_defaults",
                       [] { return "digraph{edge" + attribute_list(20) + repeated("a->", large / 100) + "a}"; }},
        dot_bound_case{"subgraph_cross_product",
                       [] { return "digraph{" + subgraph_of_nodes(300) + "->" + subgraph_of_nodes(300) + "}"; }},
        dot_bound_case{"nodes_with_default_copies",
                       [] { return "digraph{node" + attribute_list(50) + numbered("", [](std::size_t i) {
                                     return "n" + std::to_string(i) + ";"; }, large / 100, "}"); }},
        dot_bound_case{"long_quoted_strings",
                       [] { return "digraph{a[label=\"" + std::string(10 * large, 'x') + "\"]}"; }},
        dot_bound_case{"references_to_repeated_members", [] { return references_to_repeated_members(10000, 10000); }},
        dot_bound_case{"references_to_repeated_members_10x",
                       [] { return references_to_repeated_members(100000, 100000); }},
        dot_bound_case{"references_to_a_subgraph_chain", [] { return references_to_a_subgraph_chain(2000); }},
        dot_bound_case{"references_to_a_subgraph_chain_10x", [] { return references_to_a_subgraph_chain(20000); }},
        dot_bound_case{"million_comment_lines_between_tokens",
                       [] { return "digraph{a" + repeated("// comment\n", 1000000) + "b}"; }}),
    [](const ::testing::TestParamInfo<dot_bound_case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct regex_bound_case {
  const char* name;
  std::function<std::string()> pattern;
  std::function<std::string()> subject;
};
void PrintTo(const regex_bound_case& c, std::ostream* out) { *out << c.name; }

// Compiling holds at most this much per pattern byte; a search adds at most
// the backtrack stack's 1025 blocks of 4 KiB (the extra ones come back
// before the search ends) and its result spans.
constexpr long long regex_per_pattern_byte = 1024;
constexpr long long backtrack_stack = 1025 * 4096;

class RegexHeapBound : public ::testing::TestWithParam<regex_bound_case> {};

TEST_P(RegexHeapBound, CompileAndSearchStayWithinTheirBounds) {
  const regex_bound_case& c = GetParam();
  const std::string pattern = c.pattern();
  const std::string subject = c.subject();
  long long compile_peak = 0;
  long long search_peak = 0;
  // The parser recurses once per group level; a 1 MiB stack holds the deepest.
  vorlix_test::run_with_stack(vorlix_test::one_mebibyte_stack, [&] {
    const peak_scope compiling;
    const vorlix::regex_object expression(pattern);
    compile_peak = compiling.bytes();
    vorlix::match_results found;
    const peak_scope searching;
    try {
      vorlix::search(subject.data(), subject.data() + subject.size(), found, expression);
    } catch (const vorlix::regex_error& error) {
      EXPECT_TRUE(error.code() == vorlix::regex_constants::out_of_stack ||
                  error.code() == vorlix::regex_constants::too_complex);
    }
    search_peak = searching.bytes();
  });
  std::printf("[ bound    ] %-28s %7zu pattern bytes: compile %9lld bytes (%6.1f per byte), search %9lld bytes\n",
              c.name, pattern.size(), compile_peak,
              static_cast<double>(compile_peak) / static_cast<double>(pattern.size()), search_peak);
  EXPECT_LE(compile_peak, regex_per_pattern_byte * static_cast<long long>(pattern.size()) + allowance);
  EXPECT_LE(search_peak, backtrack_stack + 16 * static_cast<long long>(pattern.size()) + allowance);
}

INSTANTIATE_TEST_SUITE_P(
    WorstPatterns, RegexHeapBound,
    ::testing::Values(
        regex_bound_case{"groups_near_nesting_limit", [] { return repeated("(", 399) + "a" + repeated(")", 399); },
                         [] { return std::string(1000, 'a'); }},
        regex_bound_case{"repeated_groups_near_nesting_limit",
                         [] { return repeated("(?:", 399) + "a" + repeated(")*", 399); },
                         [] { return std::string(1000, 'a') + "b"; }},
        regex_bound_case{"empty_alternatives", [] { return repeated("|", 20000); },
                         [] { return std::string(1000, 'b'); }},
        regex_bound_case{"many_alternatives", [] { return "x" + repeated("|a", 20000); },
                         [] { return std::string(1000, 'b'); }},
        regex_bound_case{"many_repeats", [] { return repeated("a*", 20000); }, [] { return std::string(100, 'a'); }},
        regex_bound_case{"many_sets", [] { return repeated("[a-z]", 10000); }, [] { return std::string(100, 'q'); }},
        regex_bound_case{"backtrack_stack_exhausted", [] { return std::string("(?:(a)|b)*c"); },
                         [] { return std::string(100000, 'a'); }},
        regex_bound_case{"effort_bound_reached", [] { return std::string("(a*)*b"); },
                         [] { return std::string(30, 'a'); }}),
    [](const ::testing::TestParamInfo<regex_bound_case>& info) { return std::string(info.param.name); });

}  // namespace
