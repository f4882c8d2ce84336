// Column lookup by (name, type) in expected constant time, at most three
// quarters full; growth rehashes from the columns' own texts.
#include "simple_graph/column_index.hpp"

#include "hash/keyed_hash.hpp"

namespace vorlix::simple_graph_detail {

namespace {

// A power of two, and growth only doubles it, so `hash & (size - 1)` reaches every slot.
constexpr std::size_t first_slot_count = 16;

// The type is mixed in so that one name under several types spreads out.
std::uint64_t column_hash(std::string_view name, std::string_view type) noexcept {
  const std::uint64_t hash = hashing::keyed_hash(name);
  // The multiplier keeps equal name and type hashes from cancelling to zero, and keeps a swapped
  // pair from hashing alike.
  return type.empty() ? hash : hash ^ (hashing::keyed_hash(type) * 0x9E3779B97F4A7C15ull);
}

std::uint32_t tag_of(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

column_index::probe column_index::find(const std::vector<property_key>& columns,
                                       std::string_view name, std::string_view type) const noexcept {
  const std::uint64_t hash = column_hash(name, type);
  if (slots.empty()) return {npos, hash};
  const std::size_t mask = slots.size() - 1;
  const std::uint32_t tag = tag_of(hash);
  // Ends at an empty slot at the latest, since insert leaves at least a quarter of them empty.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& candidate = slots[at];
    if (candidate.column == npos) return {npos, hash};
    if (candidate.tag != tag) continue;
    const property_key& column = columns[candidate.column];
    if (column.name == name && column.type == type) return {candidate.column, hash};
  }
}

// Does not look for duplicates, so the pair must be one that find has just missed.
void column_index::insert(const std::vector<property_key>& columns, std::uint64_t hash,
                          std::uint32_t column) {
  // With 16 slots, 12 columns fit; the 13th gives 52 > 48 and doubles the table first. An empty
  // table grows here too.
  if (4 * (used + 1) > 3 * slots.size()) grow(columns);
  const std::size_t mask = slots.size() - 1;
  std::size_t at = hash & mask;
  while (slots[at].column != npos) at = (at + 1) & mask;
  slots[at] = slot{column, tag_of(hash)};
  ++used;
}

void column_index::grow(const std::vector<property_key>& columns) {
  std::vector<slot> old(slots.empty() ? first_slot_count : 2 * slots.size());
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const slot& entry : old) {
    if (entry.column == npos) continue;
    const property_key& key = columns[entry.column];
    // Slots keep only the hash's high half, while positions need the low bits, so indexed columns
    // must keep their name and type.
    std::size_t at = column_hash(key.name, key.type) & mask;
    while (slots[at].column != npos) at = (at + 1) & mask;
    slots[at] = entry;
  }
}

void column_index::clear() noexcept {
  // With no slots left, find misses at once and the next insert starts again at first_slot_count.
  slots.clear();
  used = 0;
}

}  // namespace vorlix::simple_graph_detail
