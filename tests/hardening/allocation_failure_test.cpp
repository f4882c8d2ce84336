// Allocation failure injected at every allocation of a read passes through as
// std::bad_alloc, leaves the target tree untouched and gives back every byte
// the read took (counted here; the sanitizer build also checks at exit).
#include <vorlix/graph/graphml.hpp>

#include "hardening/heap_accounting.hpp"
#include "support/counting_graphs.hpp"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>

namespace {

using vorlix_test::heap::fail_after;
using vorlix_test::heap::live_bytes;

// Runs `attempt` with failure injected at the first, second, ... allocation
// until it succeeds; every failed run must end in bad_alloc and give back
// every byte it took. One run without failure first builds what lives for
// the whole process (the reader's constant keys and paths).
template <class Attempt>
long fail_each_allocation_in_turn(Attempt attempt) {
  attempt();
  for (long failing_at = 0;; ++failing_at) {
    const long long held_before = live_bytes();
    fail_after(failing_at);
    try {
      attempt();
      fail_after(-1);
      return failing_at;
    } catch (const std::bad_alloc&) {
      fail_after(-1);
      EXPECT_EQ(live_bytes(), held_before) << "bytes kept after failing allocation " << failing_at;
    } catch (...) {
      fail_after(-1);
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
    vorlix_test::counting_graphml_graph graph;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    EXPECT_EQ(graph.vertices, 3u);
    EXPECT_EQ(graph.edges, 2u);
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
      fail_after(-1);
      EXPECT_EQ(target.text(), "before");
      ASSERT_EQ(target.size(), 1u);
      EXPECT_EQ(target.begin()->key, "kept");
      throw;
    }
    EXPECT_EQ(target.begin()->key, "graphml");
  });
}

}  // namespace
