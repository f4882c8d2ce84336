// simple_graph allocates in proportion to the logarithm of what it holds, not
// per element: a graph filled in any order makes few allocations. Counted with
// a replaced operator new that counts while a test asks it to.
#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {
bool counting = false;
std::size_t allocations = 0;
}  // namespace

// Sanitizers bring their own allocation functions; there the test is skipped.
#ifndef VORLIX_SANITIZED
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
#endif

namespace {

std::size_t allocations_of(void (*fill)(vorlix::simple_graph&)) {
  vorlix::simple_graph graph(true);
  allocations = 0;
  counting = true;
  fill(graph);
  counting = false;
  return allocations;
}

TEST(SimpleGraphAllocations, FewWhateverTheOrderOfAssignment) {
#ifdef VORLIX_SANITIZED
  GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
  constexpr int vertices = 2000;
  constexpr int columns = 8;
  // Column after column: every assignment but the first round moves a run.
  const std::size_t interleaved = allocations_of([](vorlix::simple_graph& graph) {
    for (int vertex = 0; vertex < vertices; ++vertex) graph.add_vertex("v" + std::to_string(vertex));
    const std::string names[columns] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const std::string& name : names)
      for (int vertex = 0; vertex < vertices; ++vertex)
        graph.set_vertex_property(static_cast<std::size_t>(vertex), name, "value");
  });
  // Element after element, as the readers fill it.
  const std::size_t in_order = allocations_of([](vorlix::simple_graph& graph) {
    const std::string names[columns] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int vertex = 0; vertex < vertices; ++vertex) {
      const std::size_t added = graph.add_vertex("v" + std::to_string(vertex));
      for (const std::string& name : names) graph.set_vertex_property(added, name, "value");
    }
  });
  // The vertex names are std::string temporaries that fit their inline buffer;
  // what remains is the doubling of a few vectors and the pool.
  EXPECT_LT(interleaved, 120u);
  EXPECT_LT(in_order, 120u);
}

}  // namespace
