// The two ways value_index finds a value: the table of the element being
// filled, and open addressing over (owner, column) pairs for long runs met
// again, at most three quarters full. The pairs are small integers a document
// can arrange but not choose freely; they are mixed with a per-process seed so
// that no arrangement lines them up.
#include "simple_graph/value_index.hpp"

#include "hash/keyed_hash.hpp"

#include <algorithm>

namespace vorlix::simple_graph_detail {

namespace {

constexpr std::size_t first_slot_count = 64;
constexpr std::uint32_t first_column_count = 16;

std::uint64_t process_seed() noexcept {
  static const std::uint64_t seed = hashing::keyed_hash("simple_graph value index");
  return seed;
}

// The finaliser of a 64-bit mixing generator: every input bit moves every output bit.
std::uint64_t mixed(std::uint64_t bits) noexcept {
  bits ^= bits >> 30;
  bits *= 0xBF58476D1CE4E5B9ull;
  bits ^= bits >> 27;
  bits *= 0x94D049BB133111EBull;
  return bits ^ (bits >> 31);
}

}  // namespace

void value_index::filling::reserve(std::uint32_t count) {
  if (count <= stamped.size()) return;
  const std::size_t size = std::max<std::size_t>({count, 2 * stamped.size(), first_column_count});
  position.resize(size);
  stamped.resize(size, 0);
}

void value_index::filling::start(owner_key next) noexcept {
  owner = next;
  if (++stamp == 0) {
    // Stamps wrapped: forget every old one.
    std::fill(stamped.begin(), stamped.end(), 0);
    stamp = 1;
  }
}

void value_index::record_long(owner_key owner, std::uint32_t column, std::uint32_t position) {
  filling& current = filled[owner >> domain_shift];
  if (current.owner == owner) {
    current.reserve(column + 1);
    current.set(column, position);
  } else if (position > scanned_run && indexed_find(owner, indexed_mark) != npos) {
    indexed_insert(owner, column, position);
  }
}

void value_index::clear() noexcept {
  for (filling& current : filled) current = filling();
  slots.clear();
  used = 0;
}

std::size_t value_index::home(owner_key owner, std::uint32_t column) const noexcept {
  return static_cast<std::size_t>(mixed(mixed(owner ^ process_seed()) + column)) & (slots.size() - 1);
}

std::uint32_t value_index::indexed_find(owner_key owner, std::uint32_t column) const noexcept {
  if (slots.empty()) return npos;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = home(owner, column);; at = (at + 1) & mask) {
    const slot& candidate = slots[at];
    if (candidate.owner == no_owner) return npos;
    if (candidate.owner == owner && candidate.column == column) return candidate.position;
  }
}

void value_index::indexed_insert(owner_key owner, std::uint32_t column, std::uint32_t position) {
  if (4 * (used + 1) > 3 * slots.size()) grow();
  const std::size_t mask = slots.size() - 1;
  std::size_t at = home(owner, column);
  while (slots[at].owner != no_owner) at = (at + 1) & mask;
  slots[at] = slot{owner, column, position};
  ++used;
}

void value_index::grow() {
  std::vector<slot> old(slots.empty() ? first_slot_count : 2 * slots.size());
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const slot& entry : old) {
    if (entry.owner == no_owner) continue;
    std::size_t at = home(entry.owner, entry.column);
    while (slots[at].owner != no_owner) at = (at + 1) & mask;
    slots[at] = entry;
  }
}

}  // namespace vorlix::simple_graph_detail
