// The GraphML loader's vertices by node id: open addressing over 32-byte slots,
// each with the id's keyed hash (so that ids cannot be chosen to collide), its
// length, its bytes (inline up to 8, else a pointer into the document, which
// outlives the table) and the caller's handle. A lookup touches one slot and,
// for a longer id, the document. Slots move only in make_room.
#ifndef VORLIX_SRC_GRAPHML_VERTEX_TABLE_HPP
#define VORLIX_SRC_GRAPHML_VERTEX_TABLE_HPP

#include <vorlix/exception/any.hpp>

#include "hash/keyed_hash.hpp"
#include "property_tree/detail/huge_pages.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>
#include <algorithm>

namespace vorlix::graphml_detail {

class vertex_table {
public:
  // Where an id is, or where it would go: `handle` is null when it is absent.
  struct place {
    std::size_t slot;
    std::uint64_t hash;
    any* handle;
  };

  // Room for `more` ids beyond those held, so that that many inserts move
  // no slot (and every handle reference taken meanwhile stays valid).
  void make_room(std::size_t more) {
    const std::size_t wanted = held + more;
    if (wanted * load_denominator <= capacity * load_numerator) return;
    std::size_t grown = capacity == 0 ? smallest_capacity : capacity;
    while (wanted * load_denominator > grown * load_numerator) grown *= 2;
    rehash(grown);
  }

  // Needs room for one more id (make_room) when it may insert.
  place find(std::string_view id) noexcept { return find(id, hashing::keyed_hash(id)); }
  // With the id's keyed hash computed beforehand.
  place find(std::string_view id, std::uint64_t hash) noexcept {
    if (capacity == 0) return {0, hash, nullptr};
    const std::size_t mask = capacity - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
      slot& s = slots.get()[at];
      if (!s.used) return {at, hash, nullptr};
      if (s.hash == hash && s.length == id.size() && same_bytes(s, id)) return {at, hash, &s.handle};
    }
  }

  // Brings the slot an id of this hash starts at towards the cache.
  void prefetch(std::uint64_t hash) const noexcept {
    if (capacity != 0) __builtin_prefetch(slots.get() + (static_cast<std::size_t>(hash) & (capacity - 1)));
  }

  // Ids longer than the inline bytes are copied from now on, not pointed at.
  void copy_ids() noexcept { copies_ids = true; }

  // Puts the id at the place find gave for it, which must still be free.
  // Throws only bad_alloc, when it copies the id, before changing anything.
  any& insert(const place& where, std::string_view id, any&& handle) {
    const char* long_id = id.size() > inline_bytes ? (copies_ids ? copied(id) : id.data()) : nullptr;
    slot& s = slots.get()[where.slot];
    s.used = true;
    s.hash = where.hash;
    s.length = static_cast<std::uint32_t>(id.size());
    if (long_id == nullptr) std::memcpy(s.bytes.inline_id, id.data(), id.size());
    else s.bytes.pointer = long_id;
    s.handle = std::move(handle);
    ++held;
    return s.handle;
  }

private:
  static constexpr std::size_t inline_bytes = 8;
  static constexpr std::size_t id_block_bytes = std::size_t{64} << 10;
  static constexpr std::size_t smallest_capacity = 64;
  // At most three quarters full.
  static constexpr std::size_t load_numerator = 3;
  static constexpr std::size_t load_denominator = 4;

  struct slot {
    std::uint64_t hash = 0;
    std::uint32_t length = 0;
    bool used = false;
    union {
      char inline_id[inline_bytes];
      const char* pointer;
    } bytes{};
    any handle;
  };

  static bool same_bytes(const slot& s, std::string_view id) noexcept {
    const char* held_bytes = id.size() <= inline_bytes ? s.bytes.inline_id : s.bytes.pointer;
    return std::memcmp(held_bytes, id.data(), id.size()) == 0;
  }

  // Large tables ask for huge pages before their first touch: lookups land
  // anywhere in them, and a small page per lookup costs a TLB miss each.
  struct slots_deleter {
    std::size_t count;
    void operator()(slot* first) const noexcept {
      for (std::size_t i = 0; i < count; ++i) first[i].~slot();
      ::operator delete(static_cast<void*>(first));
    }
  };
  using slot_array = std::unique_ptr<slot, slots_deleter>;

  static slot_array make_slots(std::size_t count) {
    const std::size_t bytes = count * sizeof(slot);
    char* const raw = static_cast<char*>(::operator new(bytes));
    if (bytes >= property_tree::detail::huge_page_bytes) property_tree::detail::advise_huge_pages(raw, bytes);
    slot* const first = reinterpret_cast<slot*>(raw);
    for (std::size_t i = 0; i < count; ++i) new (first + i) slot();
    return slot_array(first, slots_deleter{count});
  }

  // A lasting copy of a long id, from blocks that never move.
  const char* copied(std::string_view id) {
    if (static_cast<std::size_t>(id_block_end - id_free) < id.size()) {
      const std::size_t size = std::max(id_block_bytes, id.size());
      id_blocks.emplace_back(new char[size]);
      id_free = id_blocks.back().get();
      id_block_end = id_free + size;
    }
    char* const at = id_free;
    std::memcpy(at, id.data(), id.size());
    id_free += id.size();
    return at;
  }

  void rehash(std::size_t grown) {
    slot_array old = std::move(slots);
    const std::size_t old_capacity = capacity;
    slots = make_slots(grown);
    capacity = grown;
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < old_capacity; ++i) {
      slot& from = old.get()[i];
      if (!from.used) continue;
      std::size_t at = static_cast<std::size_t>(from.hash) & mask;
      while (slots.get()[at].used) at = (at + 1) & mask;
      slot& to = slots.get()[at];
      to.used = true;
      to.hash = from.hash;
      to.length = from.length;
      to.bytes = from.bytes;
      to.handle = std::move(from.handle);
    }
  }

  slot_array slots{nullptr, slots_deleter{0}};
  std::size_t capacity = 0;
  std::size_t held = 0;
  bool copies_ids = false;
  std::vector<std::unique_ptr<char[]>> id_blocks;
  char* id_free = nullptr;
  char* id_block_end = nullptr;
};

}  // namespace vorlix::graphml_detail

#endif
