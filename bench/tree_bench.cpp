// Appending N children to one node and finding each by key: the cost per child
// must stay flat from 10^4 to 10^6 (logarithmic index, no quadratic walk).
#include <vorlix/property_tree/ptree.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vorlix::property_tree::tree_node;

// range(1) == 0: every key distinct, in scrambled order (the index's worst
// case); 1: the children of a GraphML graph element, runs of "node" then "edge"
// with a "data" here and there.
std::vector<std::string> keys_for(const benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (state.range(1) == 0) keys.push_back("n" + std::to_string((i * 7919) % count));
    else keys.push_back(i % 97 == 0 ? "data" : i < count / 2 ? "node" : "edge");
  }
  return keys;
}

void append_children(benchmark::State& state) {
  const auto keys = keys_for(state);
  for (auto _ : state) {
    tree_node root;
    for (const std::string& key : keys) root.append_child(key, tree_node());
    benchmark::DoNotOptimize(root.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void find_children(benchmark::State& state) {
  const auto keys = keys_for(state);
  tree_node root;
  for (const std::string& key : keys) root.append_child(key, tree_node());
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::string& key : keys) found += root.find_child(key) != root.end();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void copy_tree(benchmark::State& state) {
  const auto keys = keys_for(state);
  tree_node root;
  for (const std::string& key : keys) root.append_child(key, tree_node("text"));
  for (auto _ : state) {
    tree_node copy(root);
    benchmark::DoNotOptimize(copy.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define VORLIX_SIZES ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)
BENCHMARK(append_children)->VORLIX_SIZES;
BENCHMARK(find_children)->VORLIX_SIZES;
BENCHMARK(copy_tree)->VORLIX_SIZES;

}  // namespace

BENCHMARK_MAIN();
