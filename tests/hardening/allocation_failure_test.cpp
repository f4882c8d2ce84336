// Allocation failure injected at every allocation of a read passes through as
// std::bad_alloc, leaves the target tree untouched and leaks nothing (the
// sanitizer build checks leaks at exit).
#include <vorlix/graph/graphml.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

namespace {
long allocations_until_failure = -1;  // negative: never fail
}

// The replacements pair malloc with free themselves; the compiler sees only
// the inlined halves and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (allocations_until_failure == 0) throw std::bad_alloc();
  if (allocations_until_failure > 0) --allocations_until_failure;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class counting_graph : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  vorlix::any create_vertex() override { return vorlix::any(vertices++); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any, vorlix::any) override {
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any, const std::string&,
                              const std::string&) override {}
  void assign_edge_property(const std::string&, vorlix::any, const std::string&,
                            const std::string&) override {}
  int vertices = 0;
  int edges = 0;
};

// Runs `attempt` with failure injected at the first, second, ... allocation
// until it succeeds; every failed run must end in bad_alloc.
template <class Attempt>
long fail_each_allocation_in_turn(Attempt attempt) {
  for (long failing_at = 0;; ++failing_at) {
    allocations_until_failure = failing_at;
    try {
      attempt();
      allocations_until_failure = -1;
      return failing_at;
    } catch (const std::bad_alloc&) {
      allocations_until_failure = -1;
    } catch (...) {
      allocations_until_failure = -1;
      ADD_FAILURE() << "not bad_alloc at allocation " << failing_at;
      return failing_at;
    }
  }
}

const char* const document =
    "<?xml version='1.0'?>\n<graphml><key id='k' for='node' attr.name='label'><default>d"
    "</default></key>\n<graph edgedefault='directed'><node id='a'><data key='k'>A</data></node>"
    "<node id='b'/><edge source='a' target='b'/><edge source='b' target='c'/></graph></graphml>";

TEST(AllocationFailure, GraphmlReadPassesBadAllocThrough) {
  const long allocations = fail_each_allocation_in_turn([] {
    std::istringstream in(document);
    counting_graph graph;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    EXPECT_EQ(graph.vertices, 3);
    EXPECT_EQ(graph.edges, 2);
  });
  EXPECT_GT(allocations, 10);
}

TEST(AllocationFailure, XmlTargetIsUntouched) {
  using namespace vorlix::property_tree;
  fail_each_allocation_in_turn([] {
    tree_node target("before");
    target.append_child("kept", tree_node("k"));
    std::istringstream in(document);
    try {
      xml_parser::read_xml_stream(in, target, 6);
    } catch (const std::bad_alloc&) {
      allocations_until_failure = -1;
      EXPECT_EQ(target.text(), "before");
      ASSERT_EQ(target.size(), 1u);
      EXPECT_EQ(target.begin()->key, "kept");
      throw;
    }
    EXPECT_EQ(target.begin()->key, "graphml");
  });
}

}  // namespace
