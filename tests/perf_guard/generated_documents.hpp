// Inputs for the allocation budget: a GraphML and a DOT document shaped like
// real ones, generated from a fixed seed. The same size always gives the same
// bytes, so what a read allocates over them is the same on every run.
#ifndef VORLIX_TESTS_PERF_GUARD_GENERATED_DOCUMENTS_HPP
#define VORLIX_TESTS_PERF_GUARD_GENERATED_DOCUMENTS_HPP

#include <cstddef>
#include <string>

namespace vorlix_test {

// What a generated document holds, for checking that a read saw all of it.
struct document_shape {
  std::size_t vertices = 0;
  std::size_t edges = 0;
};

// Keys of all three domains with and without defaults, nodes with a varying
// set of data (short labels, numbers, long descriptions with entity and
// character references and UTF-8 text), some empty nodes, comments, then edges
// with and without ids and data. Directed; at least `bytes` long.
std::string generated_graphml(std::size_t bytes, document_shape& shape);

// A digraph with default statements, clusters (one nested), nodes with
// attribute lists (quoted strings with escapes, numbers, bare words), quoted
// node names, comments of every kind, then single edges, chains, fan-outs to
// groups and ports. No HTML strings. At least `bytes` long. The vertex count
// is of distinct node names.
std::string generated_dot(std::size_t bytes, document_shape& shape);

}  // namespace vorlix_test

#endif
