// Where each column's value sits in an element's run, found in constant time
// however many properties the element has. Readers fill one element at a
// time: a short run is scanned; a long one being filled (the last run of its
// vector) is followed in a table by column (two words per column of its
// domain, no hashing); a long one met again later is indexed once in a hash
// table by (owner, column) and kept there. Positions are within the run, so they
// stay true when the run moves. Every answer is checked against the run by
// the caller: an entry recorded before a failed append is then ignored.
#ifndef VORLIX_SRC_SIMPLE_GRAPH_VALUE_INDEX_HPP
#define VORLIX_SRC_SIMPLE_GRAPH_VALUE_INDEX_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlix::simple_graph_detail {

// An element that holds properties: its domain (two bits) and index in one number.
using owner_key = std::uint64_t;

class value_index {
public:
  static constexpr std::uint32_t npos = 0xFFFFFFFFu;
  // Runs up to this many entries are scanned when their element is met again.
  static constexpr std::uint32_t scanned_run = 16;

  // The position of `column` in the run of `owner` (its entries
  // `entries[0..count)`, the last run of its vector or not), or npos.
  template <class Entry>
  std::uint32_t find(owner_key owner, const Entry* entries, std::uint32_t count, std::uint32_t column,
                     bool run_is_last);
  // Whether `owner` is the element followed in its domain's table.
  bool follows(owner_key owner) const noexcept { return filled[owner >> domain_shift].owner == owner; }
  // Records that `column` is about to be appended to `owner`'s run at `position`.
  void record(owner_key owner, std::uint32_t column, std::uint32_t position) {
    // A short run that is not followed needs nothing.
    if (position > scanned_run || filled[owner >> domain_shift].owner == owner)
      record_long(owner, column, position);
  }
  void clear() noexcept;

private:
  static constexpr owner_key no_owner = ~owner_key{0};
  static constexpr std::uint32_t indexed_mark = npos;  // the column of an owner's "indexed" entry
  static constexpr int domain_count = 4;
  static constexpr int domain_shift = 62;

  // The element being filled in one domain: its columns' positions, valid
  // where the stamp is the current one.
  struct filling {
    owner_key owner = no_owner;
    std::uint32_t stamp = 0;
    std::vector<std::uint32_t> position;
    std::vector<std::uint32_t> stamped;
    // Room for columns [0, count); the only step here that can fail.
    void reserve(std::uint32_t count);
    void start(owner_key next) noexcept;
    void set(std::uint32_t column, std::uint32_t at) noexcept {
      position[column] = at;
      stamped[column] = stamp;
    }
    std::uint32_t get(std::uint32_t column) const noexcept {
      return column < stamped.size() && stamped[column] == stamp ? position[column] : npos;
    }
  };
  struct slot {
    owner_key owner = no_owner;
    std::uint32_t column = 0;
    std::uint32_t position = 0;
  };

  void record_long(owner_key owner, std::uint32_t column, std::uint32_t position);
  std::uint32_t indexed_find(owner_key owner, std::uint32_t column) const noexcept;
  void indexed_insert(owner_key owner, std::uint32_t column, std::uint32_t position);
  std::size_t home(owner_key owner, std::uint32_t column) const noexcept;
  void grow();

  filling filled[domain_count];
  std::vector<slot> slots;
  std::size_t used = 0;
};

template <class Entry>
std::uint32_t value_index::find(owner_key owner, const Entry* entries, std::uint32_t count,
                                std::uint32_t column, bool run_is_last) {
  filling& current = filled[owner >> domain_shift];
  if (current.owner == owner) return current.get(column);
  if (count <= scanned_run) {
    for (std::uint32_t at = 0; at < count; ++at)
      if (entries[at].column == column) return at;
    return npos;
  }
  if (run_is_last && indexed_find(owner, indexed_mark) == npos) {
    // A long run being filled: follow this element from now on.
    std::uint32_t widest = column;
    for (std::uint32_t at = 0; at < count; ++at)
      if (entries[at].column > widest) widest = entries[at].column;
    current.reserve(widest + 1);
    current.start(owner);
    std::uint32_t found = npos;
    for (std::uint32_t at = 0; at < count; ++at) {
      current.set(entries[at].column, at);
      if (entries[at].column == column) found = at;
    }
    return found;
  }
  if (indexed_find(owner, indexed_mark) == npos) {
    for (std::uint32_t at = 0; at < count; ++at) indexed_insert(owner, entries[at].column, at);
    indexed_insert(owner, indexed_mark, 0);
  }
  return indexed_find(owner, column);
}

}  // namespace vorlix::simple_graph_detail

#endif
