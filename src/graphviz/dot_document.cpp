// The document's own structures: attribute lists folded into name order,
// defaults logs and their expansion, the node table's open-addressing index,
// and the name order in which the nodes of a document are delivered.
#include "graphviz/dot_document.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace vorlix::read_graphviz_detail {

// Keeps a parsed DOT document small by sharing its parts: names are interned to one address,
// values are packed into records, and defaults are held as snapshots of append-only logs. A
// scope's writes go through scope_defaults into a log, and defaults_expander later merges a
// snapshot with its chain of bases into one sorted list. The folding steps sort names by their
// bytes but recognise equal ones by address, so every name must come from the same document's
// intern. Nodes are found by probing an index, and a caller has to look a name up before adding
// it.
void attribute_list::push_back(attribute_entry entry) {
  if (size_ == capacity_) {
    const std::uint32_t grown = capacity_ == 0 ? 1 : capacity_ * 2;
    std::unique_ptr<attribute_entry[]> larger(new attribute_entry[grown]);
    std::copy(entries_.get(), entries_.get() + size_, larger.get());
    entries_ = std::move(larger);
    capacity_ = grown;
  }
  entries_[size_++] = entry;
}

// Rebuilds the list from its own entries. The old array is moved out and the counts zeroed first,
// because assign_all only takes its bulk sorting path on an empty list.
void attribute_list::normalize() {
  if (sorted_ == size_) return;
  const std::unique_ptr<attribute_entry[]> written = std::move(entries_);
  const std::size_t count = size_;
  size_ = capacity_ = sorted_ = 0;
  assign_all(written.get(), count);
}

// On an empty list this sorts and deduplicates in one go. On a filled one it assigns entry by
// entry, which can leave an unsorted tail, so normalize is still needed before iterating.
void attribute_list::assign_all(const attribute_entry* written, std::size_t count) {
  if (size_ != 0) {
    for (std::size_t at = 0; at < count; ++at) assign(written[at].name, written[at].value);
    return;
  }
  // Sorted through indices, a short list (the usual) on the stack; stable, so
  // that the last of equal names is the latest write.
  constexpr std::size_t short_list = 32;
  std::uint32_t on_stack[short_list];
  std::vector<std::uint32_t> on_heap;
  std::uint32_t* order = on_stack;
  if (count > short_list) {
    on_heap.resize(count);
    order = on_heap.data();
  }
  for (std::uint32_t at = 0; at < count; ++at) order[at] = at;
  const auto by_name = [&](std::uint32_t a, std::uint32_t b) {
    return *written[a].name < *written[b].name;
  };
  if (count <= short_list) {
    for (std::size_t at = 1; at < count; ++at) {
      const std::uint32_t moving = order[at];
      std::size_t to = at;
      // The strict comparison stops at an equal name, so repeated names stay in writing order.
      for (; to > 0 && by_name(moving, order[to - 1]); --to) order[to] = order[to - 1];
      order[to] = moving;
    }
  } else {
    // Ties broken by position: stable without a temporary buffer.
    std::sort(order, order + count, [&](std::uint32_t a, std::uint32_t b) {
      const int compared = written[a].name->compare(*written[b].name);
      return compared != 0 ? compared < 0 : a < b;
    });
  }
  // Keeps the last index of each run of one name. For color=red, shape=box, color=blue the order
  // is 0, 2, 1; index 0 is skipped and 2, 1 remain. Compacting in place works because unique never
  // passes at.
  std::size_t unique = 0;
  for (std::size_t at = 0; at < count; ++at) {
    if (at + 1 < count && written[order[at]].name == written[order[at + 1]].name) continue;
    order[unique++] = order[at];
  }
  if (unique == 0) return;
  entries_.reset(new attribute_entry[unique]);
  capacity_ = static_cast<std::uint32_t>(unique);
  for (std::size_t at = 0; at < unique; ++at) entries_[at] = written[order[at]];
  size_ = sorted_ = capacity_;
}

// A failed insert means the name is already in this log, so rewrites_ equals the entries minus the
// distinct names.
void defaults_log::append(attribute_entry entry) {
  entries_.push_back(entry);
  if (!names_.insert(entry.name).second) ++rewrites_;
}

bool defaults_log::mostly_rewritten() const {
  // Short logs are left alone: compacting them gains nothing.
  constexpr std::uint32_t shortest_compacted = 16;
  // With 16 entries, 8 rewrites are not enough but 9 are, and compaction then leaves 7. The result
  // is thus less than half the old length.
  return entries_.size() >= shortest_compacted && rewrites_ * 2 > entries_.size();
}

void defaults_log::compact_into(defaults_log& fresh) const {
  attribute_list last;
  for (const attribute_entry& entry : entries_) last.assign(entry.name, entry.value);
  last.normalize();
  for (const attribute_entry& entry : last) fresh.append(entry);
}

// The first write opens a log whose base is the inherited snapshot, so the enclosing scope's log
// is never touched. Logs live in a deque because growing it at the end leaves pointers to earlier
// logs valid.
void scope_defaults::write(attribute_entry entry, std::deque<defaults_log>& logs) {
  if (own_log_ == nullptr) {
    own_log_ = &logs.emplace_back(snapshot());
    log_ = own_log_;
  }
  own_log_->append(entry);
  if (own_log_->mostly_rewritten()) {
    // The new log takes the old one's base, not the old log itself, which would bring the
    // rewritten entries back into the chain. The old log stays in the deque for snapshots already
    // taken of it.
    defaults_log& fresh = logs.emplace_back(own_log_->base());
    own_log_->compact_into(fresh);
    own_log_ = &fresh;
    log_ = own_log_;
  }
  // Read after any compaction, since length_ must count entries of the log that log_ now points
  // to.
  length_ = own_log_->size();
}

// Log and length identify the result, as logs are only appended to. The returned pointers lead
// into the logs' vectors, so no log may grow while they are in use, and the next different
// snapshot overwrites the list.
const std::vector<const attribute_entry*>& defaults_expander::expand(const defaults_snapshot& snapshot) {
  if (expanded_once_ && snapshot.log == last_log_ && snapshot.length == last_length_)
    return expanded_;
  expanded_once_ = true;
  last_log_ = snapshot.log;
  last_length_ = snapshot.length;
  expanded_.clear();
  gathered_.clear();
  // Ranked base before own, so that sorting by (name, rank) puts the winning
  // entry of each name last.
  chain_.clear();
  for (const defaults_snapshot* level = &snapshot; level->log; level = &level->log->base())
    chain_.push_back(level);
  std::uint32_t rank = 0;
  for (auto level_at = chain_.rbegin(); level_at != chain_.rend(); ++level_at) {
    const defaults_snapshot* level = *level_at;
    // Stops at the snapshot's length, so writes made to that log after the snapshot was taken stay
    // out.
    for (std::uint32_t index = 0; index < level->length; ++index)
      gathered_.emplace_back(&level->log->entry(index), rank++);
  }
  std::sort(gathered_.begin(), gathered_.end(), [](const auto& a, const auto& b) {
    const int order = a.first->name->compare(*b.first->name);
    return order != 0 ? order < 0 : a.second < b.second;
  });
  // Only the highest rank of each name survives: with color=red in the base at rank 0 and
  // color=blue in the scope at rank 1, blue is kept.
  for (std::size_t index = 0; index < gathered_.size(); ++index) {
    if (index + 1 < gathered_.size() && gathered_[index + 1].first->name == gathered_[index].first->name)
      continue;
    expanded_.push_back(gathered_[index].first);
  }
  return expanded_;
}

namespace {
// Values of up to this many bytes share blocks of this size; longer ones get
// a block of their own.
constexpr std::size_t text_block_size = 64 * 1024;
// Caps a shared record at 8192 bytes, which also bounds the space abandoned at the end of a block
// to less than that.
constexpr std::size_t longest_shared_record = text_block_size / 8;
constexpr unsigned char length_continues = 0x80;  // lengths are written 7 bits a byte
constexpr unsigned length_bits_per_byte = 7;
}  // namespace

// Skips the kind byte, then gathers the length from its lowest 7 bits upwards. The bytes 0xAC 0x02
// give 44 + (2 << 7) = 300. There must be a record: has_value is not checked here.
std::string_view attribute_value::text() const {
  const unsigned char* at = record_ + 1;
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += length_bits_per_byte) {
    const unsigned char part = *at++;
    length |= static_cast<std::size_t>(part & (length_continues - 1)) << shift;
    if ((part & length_continues) == 0) break;
  }
  return std::string_view(reinterpret_cast<const char*>(at), length);
}

// Texts of up to 8 bytes are hashed whole; longer ones by their first and last 8, so beyond 16
// bytes the middle is ignored. Callers must therefore compare the texts after a match.
std::size_t quick_hash(std::string_view text) {
  constexpr std::size_t word = sizeof(std::uint64_t);
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::memcpy(&head, text.data(), std::min(word, text.size()));
  if (text.size() > word) std::memcpy(&tail, text.data() + text.size() - word, word);
  const std::uint64_t mixed = ((head * multiplier) ^ tail ^ text.size()) * multiplier;
  return static_cast<std::size_t>(mixed ^ (mixed >> 29));
}

const std::string* attribute_names::intern(std::string&& name) {
  const std::string*& recent = recent_[quick_hash(name) & (recent_names - 1)];
  // Inserting a name the set already holds returns the existing element, so a cache miss still
  // yields the same address.
  if (recent == nullptr || *recent != name) recent = &*names_.insert(std::move(name)).first;
  return recent;
}

// The returned record stays valid as long as the store, since blocks are never freed singly. A
// text pushed out of the cache is stored again when it returns, so equal values can have different
// records.
attribute_value text_store::store(std::string_view text, detail::graph::value_kind written_as) {
  // Values repeat (colours, shapes, numbers, one name rewritten over and over
  // in one list): one met lately is found by its hash and kept once.
  const std::size_t hash = quick_hash(text) ^ static_cast<std::size_t>(written_as);
  attribute_value& seen = recent_[hash & (recent_values - 1)];
  if (seen.has_value() && seen.written_as() == written_as && seen.text() == text) return seen;
  constexpr std::size_t longest_length_prefix = 10;
  // An upper bound: one kind byte, up to 10 length bytes (64 bits at 7 per byte) and the text.
  // Only the bytes really written are taken from a shared block.
  const std::size_t most = 1 + longest_length_prefix + text.size();
  unsigned char* record;
  if (most > longest_shared_record) {
    record = blocks_.emplace_back(new unsigned char[most]).get();
  } else {
    if (most > left_) {
      free_ = blocks_.emplace_back(new unsigned char[text_block_size]).get();
      left_ = text_block_size;
    }
    record = free_;
  }
  unsigned char* at = record;
  *at++ = static_cast<unsigned char>(written_as);
  std::size_t length = text.size();
  for (; length >= length_continues; length >>= length_bits_per_byte)
    *at++ = static_cast<unsigned char>(length | length_continues);
  *at++ = static_cast<unsigned char>(length);
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  // A record in a block of its own leaves free_ and left_ alone, so the current shared block goes
  // on being filled.
  if (record == free_) {
    left_ -= static_cast<std::size_t>(at - free_);
    free_ = at;
  }
  seen = attribute_value(record);
  return seen;
}

namespace {
std::size_t hash_of(std::string_view name) { return keyed_name_hash()(name); }
}  // namespace

// A probe ends at the first free slot, which exists because the index is at most half full. The
// stored hash only filters; the name comparison decides.
node_entry* node_table_type::find_entry(std::string_view name) {
  if (slots_.empty()) return nullptr;
  const auto hash = static_cast<std::uint32_t>(hash_of(name));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask; slots_[at].entry != 0; at = (at + 1) & mask) {
    if (slots_[at].hash != hash) continue;
    node_entry& entry = entries_[slots_[at].entry - 1];
    if (entry.first == name) return &entry;
  }
  return nullptr;
}

node_entry& node_table_type::add(std::string name, node_attributes attributes) {
  // Grows before the index would pass half full: 16 slots take 8 nodes, and the ninth doubles them
  // to 32. Stored hashes let the slots be placed again without reading names.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    std::vector<slot> old(std::max<std::size_t>(16, slots_.size() * 2), slot{0, 0});
    old.swap(slots_);
    for (const slot& kept : old) {
      if (kept.entry != 0) place(kept);
    }
  }
  // Hashed before the name is moved into the entry.
  const auto hash = static_cast<std::uint32_t>(hash_of(name));
  node_entry& entry = entries_.emplace_back(std::move(name), std::move(attributes));
  // The size after the append is the new entry's index plus one, which keeps 0 free to mark an
  // empty slot.
  place(slot{static_cast<std::uint32_t>(entries_.size()), hash});
  return entry;
}

// Compares no names, so a name added twice would take two slots.
void node_table_type::place(slot placed) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = placed.hash & mask;
  while (slots_[at].entry != 0) at = (at + 1) & mask;
  slots_[at] = placed;
}

// Sorts pointers rather than entries, leaving the table in order of first mention. They point into
// the document, which must outlive them.
std::vector<const node_entry*> nodes_in_name_order(const dot_document& document) {
  std::vector<const node_entry*> entries;
  entries.reserve(document.node_table.size());
  for (const node_entry& entry : document.node_table) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const node_entry* a, const node_entry* b) { return a->first < b->first; });
  return entries;
}

}  // namespace vorlix::read_graphviz_detail
