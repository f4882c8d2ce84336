// Read time over worst-case shapes at growing sizes: every reader's time must
// grow linearly with its input (the fitted complexity is printed as O(N) and
// the time per byte stays flat). Input shapes are those of the heap bounds.
// (DOT edge statements between subgraphs are the exception the guarantees
// state: their ends cost the members reachable from them.)
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include <benchmark/benchmark.h>

#include "../tests/support/discarding_graph.hpp"

#include <functional>
#include <sstream>
#include <string>

namespace {

using vorlix::property_tree::tree_node;

std::string repeated(const std::string& unit, std::size_t count) {
  std::string text;
  text.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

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
  vorlix_test::discarding_graph graph;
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

class counting_dot_graph : public vorlix::detail::graph::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  void create_node(const std::string&) override { ++calls; }
  void create_edge(const vorlix::detail::graph::edge_id&, const std::string&, const std::string&) override { ++calls; }
  void assign_node_property(const std::string&, const std::string&, const std::string&) override { ++calls; }
  void assign_edge_property(const std::string&, const vorlix::detail::graph::edge_id&, const std::string&) override {
    ++calls;
  }
  void assign_graph_property(const std::string&, const std::string&) override { ++calls; }
  void graph_done() override {}
  long calls = 0;
};

void measure_dot(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    counting_dot_graph graph;
    vorlix::detail::graph::read_graphviz_new(text, &graph);
    benchmark::DoNotOptimize(graph.calls);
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

}  // namespace

BENCHMARK(dot_edge_chain)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(dot_anonymous_subgraphs)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(dot_nested_braces)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(dot_quoted_and_html)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);
BENCHMARK(xml_sibling_attributes)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(xml_deep_nesting)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(xml_references)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(graphml_foreign_defaults)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
