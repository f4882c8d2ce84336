// Read time over worst-case shapes at growing sizes: every reader's time must
// grow linearly with its input (the fitted complexity is printed as O(N) and
// the time per byte stays flat). Input shapes are those of the heap bounds.
// DOT edge statements naming subgraphs cost the edges they make: a subgraph's
// members are expanded once and kept until its member lists change.
// The simple_graph rows fit the time against the properties delivered.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/property_tree/xml_parser.hpp>
#include <vorlix/regex.hpp>

#include <benchmark/benchmark.h>

#include "../tests/support/counting_graphs.hpp"
#include "../tests/support/property_name_inputs.hpp"
#include "../tests/support/repeated_text.hpp"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix_test::repeated;
using vorlix::property_tree::tree_node;

void measure(benchmark::State& state, const std::string& text, const std::function<void(std::istream&)>& read) {
  for (auto _ : state) {
    std::istringstream in(text);
    read(in);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

void read_xml(std::istream& in) {
  tree_node root;
  vorlix::property_tree::xml_parser::read_xml_stream(in, root, 6);
  benchmark::DoNotOptimize(root.size());
}

void read_graph(std::istream& in) {
  vorlix_test::counting_graphml_graph graph;
  vorlix::read_graphml(in, graph, vorlix::all_graphs);
}

void xml_sibling_attributes(benchmark::State& state) {
  measure(state, "<g>" + repeated("<n i=''/>", static_cast<std::size_t>(state.range(0))) + "</g>", read_xml);
}

void xml_deep_nesting(benchmark::State& state) {
  const std::string block = repeated("<a>", 1023) + repeated("</>", 1023);
  measure(state, repeated(block, static_cast<std::size_t>(state.range(0)) / 1000), read_xml);
}

void xml_references(benchmark::State& state) {
  measure(state, "<g a='" + repeated("&amp;&#x10FFFF;", static_cast<std::size_t>(state.range(0))) + "'>" +
                     repeated("&lt; \n\t&#65;", static_cast<std::size_t>(state.range(0))) + "</g>",
          read_xml);
}

// Many keys whose defaults belong to edges, and many nodes: no vertex may pay
// for the keys of another domain.
void graphml_foreign_defaults(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string text = "<graphml>";
  for (std::size_t i = 0; i < count / 20; ++i)
    text += "<key id='k" + std::to_string(i) + "' for='edge'><default>1</default></key>";
  text += "<graph edgedefault='directed'>";
  for (std::size_t i = 0; i < count; ++i) text += "<node id='" + std::to_string(i) + "'/>";
  measure(state, text + "</graph></graphml>", read_graph);
}

void measure_dot(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    vorlix_test::counting_dot_graph graph;
    vorlix::detail::graph::read_graphviz_new(text, &graph);
    benchmark::DoNotOptimize(graph.edges);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

void dot_edge_chain(benchmark::State& state) {
  measure_dot(state, "digraph{" + repeated("a->", static_cast<std::size_t>(state.range(0))) + "a}");
}

void dot_anonymous_subgraphs(benchmark::State& state) {
  measure_dot(state, "digraph{" + repeated("{a}", static_cast<std::size_t>(state.range(0))) + "}");
}

void dot_nested_braces(benchmark::State& state) {
  const std::string block = repeated("{", 255) + repeated("}", 255);
  measure_dot(state, "digraph{" + repeated(block, static_cast<std::size_t>(state.range(0)) / 500) + "}");
}

void dot_quoted_and_html(benchmark::State& state) {
  measure_dot(state, "digraph{" + repeated("a[l=\"x\\\"y\"+\"z\",h=<<b>t</b>>];",
                                           static_cast<std::size_t>(state.range(0))) + "}");
}

// One read into simple_graph per iteration; N is the properties it delivers.
void measure_simple_graph(benchmark::State& state, const std::string& text, bool graphml,
                          std::int64_t properties) {
  for (auto _ : state) {
    vorlix::simple_graph graph(true);
    if (graphml) {
      std::istringstream in(text);
      vorlix::read_graphml(in, graph);
    } else {
      vorlix::read_graphviz(text, graph);
    }
    benchmark::DoNotOptimize(graph.vertex_count());
  }
  state.SetItemsProcessed(state.iterations() * properties);
  state.SetComplexityN(properties);
}

void simple_graph_dot_names_on_one_node(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  measure_simple_graph(state, vorlix_test::dot_names_on_one_node(count), false, state.range(0));
}

void simple_graph_dot_names_on_many_nodes(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  measure_simple_graph(state, vorlix_test::dot_names_on_many_nodes(count), false, state.range(0));
}

void simple_graph_graphml_keys_on_one_node(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  measure_simple_graph(state, vorlix_test::graphml_keys_on_one_node(count), true, state.range(0));
}

// range(0) keys over range(0) nodes: the properties grow as its square.
void simple_graph_graphml_defaults_over_nodes(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(state.range(0));
  measure_simple_graph(state, vorlix_test::graphml_defaults_over_nodes(side, side), true,
                       state.range(0) * state.range(0));
}

// N/16 uses of a subgraph holding one member written N/16 times.
void dot_references_to_repeated_members(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0)) / 16;
  measure_dot(state, "digraph{subgraph s{" + repeated("a ", count) + "}" + repeated("x->subgraph s;", count) + "}");
}

// N/48 uses of the last of a chain of N/48 subgraphs, each holding the one before.
void dot_references_to_a_subgraph_chain(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0)) / 48;
  std::string text = "digraph{subgraph s0{a}";
  for (std::size_t i = 0; i < count; ++i)
    text += "subgraph s" + std::to_string(i + 1) + "{subgraph s" + std::to_string(i) + "}";
  measure_dot(state, text + repeated("x->subgraph s" + std::to_string(count) + ";", count) + "}");
}

// Compiling a pattern is linear in its length, also when it holds many
// numbers (bounds, condition group numbers).
void measure_compile(benchmark::State& state, const std::string& unit) {
  const std::string pattern = "(a)" + repeated(unit, static_cast<std::size_t>(state.range(0)) / unit.size());
  for (auto _ : state) {
    vorlix::regex_object expression(pattern);
    benchmark::DoNotOptimize(expression.mark_count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pattern.size()));
  state.SetComplexityN(static_cast<std::int64_t>(pattern.size()));
}

void regex_compile_repeated_bounds(benchmark::State& state) { measure_compile(state, "a{2}"); }

void regex_compile_repeated_conditions(benchmark::State& state) {
  measure_compile(state, "(?(1)a|b)");
}

// Built by hand column after column (as from a table of columns): range(0)
// columns over range(0) vertices, N the properties set.
void simple_graph_filled_by_columns(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> names;
  for (std::size_t column = 0; column < side; ++column) names.push_back("c" + std::to_string(column));
  for (auto _ : state) {
    vorlix::simple_graph graph(true);
    for (std::size_t vertex = 0; vertex < side; ++vertex) graph.add_vertex("v" + std::to_string(vertex));
    for (const std::string& name : names)
      for (std::size_t vertex = 0; vertex < side; ++vertex) graph.set_vertex_property(vertex, name, "1");
    benchmark::DoNotOptimize(graph.vertex_count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
  state.SetComplexityN(state.range(0) * state.range(0));
}

}  // namespace

BENCHMARK(dot_references_to_repeated_members)->RangeMultiplier(4)->Range(1 << 12, 1 << 22)->Complexity(benchmark::oN);
BENCHMARK(dot_references_to_a_subgraph_chain)->RangeMultiplier(4)->Range(1 << 12, 1 << 22)->Complexity(benchmark::oN);
BENCHMARK(regex_compile_repeated_bounds)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(regex_compile_repeated_conditions)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(dot_edge_chain)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(dot_anonymous_subgraphs)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(dot_nested_braces)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(dot_quoted_and_html)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);
BENCHMARK(xml_sibling_attributes)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(xml_deep_nesting)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(xml_references)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(graphml_foreign_defaults)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(simple_graph_dot_names_on_one_node)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(simple_graph_dot_names_on_many_nodes)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(simple_graph_graphml_keys_on_one_node)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(simple_graph_graphml_defaults_over_nodes)->RangeMultiplier(2)->Range(1 << 6, 1 << 11)->Complexity(benchmark::oN);
BENCHMARK(simple_graph_filled_by_columns)->RangeMultiplier(2)->Range(1 << 6, 1 << 11)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
