// The columns of one property domain by (name, type): open addressing over
// column numbers, each slot holding a fragment of the keyed hash so that most
// probes that miss compare no text. Names are hashed under the process key, so
// a document cannot choose names that collide. The columns themselves stay in
// the graph's vector; the index only finds them.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_COLUMN_INDEX_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_COLUMN_INDEX_HPP

#include <vorlix/graph/simple_graph.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlix::simple_graph_detail {

class column_index {
public:
  static constexpr std::uint32_t npos = 0xFFFFFFFFu;
  struct probe {
    std::uint32_t column;  // npos when the pair has no column yet
    std::uint64_t hash;
  };

  probe find(const std::vector<property_key>& columns, std::string_view name,
             std::string_view type) const noexcept;
  // Records the column that find did not know, with the hash find gave.
  void insert(const std::vector<property_key>& columns, std::uint64_t hash, std::uint32_t column);
  void clear() noexcept;

private:
  struct slot {
    std::uint32_t column = npos;
    std::uint32_t tag = 0;  // the hash's high half
  };
  void grow(const std::vector<property_key>& columns);

  std::vector<slot> slots;
  std::size_t used = 0;
};

}  // namespace vorlix::simple_graph_detail

#endif
