// simple_graph's storage, private to the library. Texts are appended to a
// pool of blocks and referred to by 8-byte references (a text of 16 MiB or
// more keeps its size in the pool, before its bytes); property entries (and subgraph
// members) sit in runs in one vector each, a run moving to the end of its
// vector when it must grow and is not last. Vertices and edges are 16 bytes
// each; edge ids, ports, parents and hyperedges take room only in graphs that
// have them. The lookup indexes are built on first use, under a lock.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_GRAPH_STORAGE_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_GRAPH_STORAGE_HPP

#include <vorlix/graph/simple_graph.hpp>

#include "simple_graph/adapters.hpp"
#include "simple_graph/column_index.hpp"
#include "simple_graph/text_pool.hpp"
#include "simple_graph/value_index.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlix {

namespace simple_graph_detail {

constexpr int domain_count = 4;

// A text in the pool, in 8 bytes kept 4-aligned so that records pack tight.
struct text_ref {
  static constexpr std::uint32_t long_size = 0xFFFFFFu;  // the size is in the pool
  std::uint32_t offset_low = 0;
  std::uint32_t size_and_high = 0;  // the size (24 bits) over the offset's high 8 bits
  text_ref() = default;
  text_ref(std::uint64_t offset, std::uint32_t size) noexcept
      : offset_low(static_cast<std::uint32_t>(offset)),
        size_and_high((size << 8) | static_cast<std::uint32_t>(offset >> 32)) {}
  std::uint64_t offset() const noexcept {
    return (static_cast<std::uint64_t>(size_and_high & 0xFFu) << 32) | offset_low;
  }
  std::uint32_t size() const noexcept { return size_and_high >> 8; }
  // offset() split as the text pool reads it, without building it first.
  std::uint64_t block() const noexcept {
    return (static_cast<std::uint64_t>(size_and_high & 0xFFu) << (32 - text_pool::place_bits)) |
           (offset_low >> text_pool::place_bits);
  }
  std::uint32_t place() const noexcept {
    return offset_low & static_cast<std::uint32_t>(text_pool::place_mask);
  }
  void set_size(std::uint32_t size) noexcept { size_and_high = (size << 8) | (size_and_high & 0xFFu); }
};

// A value: its text, column and how it was written, in 12 bytes. A shared
// text may be another value's too, so it is never overwritten in place.
struct stored_value {
  text_ref text;
  std::uint32_t column : 29;
  std::uint32_t shared : 1;
  std::uint32_t kind : 2;  // a value_kind
};

// Short values are stored once per run of repeats in a column: the DOT
// defaults and GraphML key defaults every element receives, a colour or a
// flag repeated element after element. The column remembers its last two.
constexpr std::size_t shared_text_limit = 64;
struct recent_texts {
  text_ref last;
  text_ref before;
};

// Where an element's properties (or a subgraph's members) are: a run of
// entries in one vector, in 8 bytes.
struct property_run {
  static constexpr std::uint64_t max_count = (std::uint64_t{1} << 24) - 1;
  std::uint64_t first : 40;
  std::uint64_t count : 24;
  property_run() noexcept : first(0), count(0) {}
};

struct vertex_record {
  text_ref name;
  property_run properties;
};

// Vertex indices are 32 bits inside: 2^32 - 1 vertices at most.
struct edge_record {
  std::uint32_t source;
  std::uint32_t target;
  property_run properties;
};

struct port_record {
  text_ref location[2];
  text_ref angle;
  std::uint32_t location_count = 0;
};

// Only edges that have a port at either end have one, in edge order.
struct edge_ports_record {
  std::size_t edge;
  port_record source;
  port_record target;
};

struct subgraph_record {
  text_ref name;
  property_run properties;
  property_run members;
};

struct member_record {
  std::uint64_t index : 63;  // a vertex or a subgraph
  std::uint64_t is_subgraph : 1;
};

struct hyperedge_record {
  std::uint64_t first;  // into the end vector
  std::uint64_t count;
};

struct hyperedge_end_record {
  std::size_t vertex;
  text_ref port;
};

// Built from the graph when a lookup needs them, and again after it changed.
struct lookup_caches {
  std::mutex lock;
  vertex_name_index names;  // the first vertex of each name
  std::size_t names_indexed = 0;
  // Adjacency in compressed rows: the edges of vertex v are
  // edges[offsets[v] .. offsets[v + 1]); for undirected graphs out and in are one.
  std::size_t edges_indexed = static_cast<std::size_t>(-1);
  std::size_t vertices_indexed = 0;
  bool directed_indexed = false;
  std::vector<std::size_t> out_offsets, out_edges, in_offsets, in_edges;
};

}  // namespace simple_graph_detail

// Hidden: a member of an exported class would otherwise be exported too, and
// the storage is no part of the library's interface.
struct __attribute__((visibility("hidden"))) simple_graph::storage {
  using text_ref = simple_graph_detail::text_ref;
  using property_run = simple_graph_detail::property_run;
  using stored_value = simple_graph_detail::stored_value;

  std::vector<simple_graph_detail::vertex_record> vertices;
  std::vector<simple_graph_detail::edge_record> edges;
  std::vector<text_ref> edge_ids;  // empty, or one per edge up to the last with an id
  property_run graph_values;
  std::vector<stored_value> values;  // the runs of every element, with gaps left by moves
  simple_graph_detail::text_pool pool;  // every name, id and value text
  std::vector<property_key> keys[simple_graph_detail::domain_count];
  std::uint32_t key_hint[simple_graph_detail::domain_count] = {0, 0, 0, 0};  // the next column lookup starts here
  simple_graph_detail::column_index columns[simple_graph_detail::domain_count];
  std::vector<simple_graph_detail::recent_texts> recent[simple_graph_detail::domain_count];  // by column
  simple_graph_detail::value_index value_positions;
  std::vector<simple_graph_detail::edge_ports_record> edge_ports;  // by edge
  std::vector<std::size_t> parents;  // empty, or one per vertex up to the last with a parent
  std::vector<simple_graph_detail::subgraph_record> subgraphs;
  std::vector<simple_graph_detail::member_record> members;  // runs, as values
  std::vector<simple_graph_detail::hyperedge_record> hyperedges;
  std::vector<simple_graph_detail::hyperedge_end_record> hyperedge_ends;
  // The graph's own name and DOT strictness: set once per read, so kept apart
  // from the pool.
  std::string graph_name;
  value_kind graph_name_kind = value_kind::quoted;
  bool strict = false;

  // Not copied: a copy builds its own on first use.
  std::unique_ptr<simple_graph_detail::lookup_caches> caches =
      std::make_unique<simple_graph_detail::lookup_caches>();
  std::unique_ptr<graphml_adapter> graphml;
  std::unique_ptr<graphviz_adapter> graphviz;

  storage() = default;
  // The data of another graph, without its caches and adapters.
  explicit storage(const storage& other);
  // What a graph that was never changed (or was moved from) reads.
  static const storage& empty();

  std::string_view text(const text_ref& ref) const noexcept;
  text_ref store_text(std::string_view text);
  // Gives back the spare room of the big vectors: a read is done, and the
  // reader's own memory is gone, so the copies raise no peak.
  void trim_after_read() noexcept;
  // Replaces a stored text, in its old place when the new one fits there.
  void replace_text(text_ref& ref, std::string_view text);
  // The text of a value of this column: a recent one of the column when equal
  // (shared), else stored (shared when short enough to be met again).
  text_ref value_text(int domain, std::uint32_t column, std::string_view text, bool& shared);
};

inline std::string_view simple_graph::storage::text(const text_ref& ref) const noexcept {
  if (ref.size() == 0) return std::string_view();  // an empty pool has no block to point into
  const char* start = pool.at(ref.block(), ref.place());
  std::uint64_t size = ref.size();
  if (size == text_ref::long_size) std::memcpy(&size, start - sizeof size, sizeof size);
  return std::string_view(start, static_cast<std::size_t>(size));
}

inline simple_graph::storage& simple_graph::data() {
  if (!storage_) storage_ = std::make_unique<storage>();
  return *storage_;
}

inline const simple_graph::storage& simple_graph::data() const {
  return storage_ ? *storage_ : storage::empty();
}

}  // namespace vorlix

#endif
