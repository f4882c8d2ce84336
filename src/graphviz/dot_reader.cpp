// The parse of a whole DOT text (the reader over the library's own scanner),
// and the name order in which the nodes of a document are delivered.
// The scanner and the reader live only for this call; the document outlives them.
#include "graphviz/dot_reader.hpp"

#include "hash/keyed_hash.hpp"

#include <algorithm>
#include <functional>

namespace vorlix::read_graphviz_detail {

void parse_dot(const std::string& text, dot_document& document, bool want_directed) {
  dot_scanner scanner(text);
  dot_reader<dot_scanner> reader(scanner, document);
  reader.read_graph(want_directed);
}

// Stable throughout, so among equal names the later write comes last and is
// the one kept.
void attribute_list::normalize() {
  if (sorted_ == entries_.size()) return;
  const auto by_name = [](const attribute_entry& a, const attribute_entry& b) {
    return a.name < b.name;
  };
  const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  std::stable_sort(middle, entries_.end(), by_name);
  std::inplace_merge(entries_.begin(), middle, entries_.end(), by_name);
  std::size_t kept = 0;
  for (std::size_t at = 0; at < entries_.size(); ++at) {
    if (kept > 0 && entries_[kept - 1].name == entries_[at].name) {
      entries_[kept - 1].value = std::move(entries_[at].value);
    } else {
      if (kept != at) entries_[kept] = std::move(entries_[at]);
      ++kept;
    }
  }
  entries_.resize(kept);
  sorted_ = kept;
}

void attribute_list::assign_all(std::vector<attribute_entry>& written) {
  if (!entries_.empty()) {
    for (attribute_entry& entry : written) assign(std::move(entry.name), std::move(entry.value));
    written.clear();
    return;
  }
  // Sorted through indices so that each entry moves once; stable, so the last
  // of equal names is the latest write.
  // A short list (the usual) is sorted on the stack.
  constexpr std::size_t short_list = 32;
  std::uint32_t on_stack[short_list];
  std::vector<std::uint32_t> on_heap;
  std::uint32_t* order = on_stack;
  const std::size_t count = written.size();
  if (count > short_list) {
    on_heap.resize(count);
    order = on_heap.data();
  }
  for (std::uint32_t at = 0; at < count; ++at) order[at] = at;
  const auto by_name = [&](std::uint32_t a, std::uint32_t b) {
    return written[a].name < written[b].name;
  };
  if (count <= short_list) {
    for (std::size_t at = 1; at < count; ++at) {
      const std::uint32_t moving = order[at];
      std::size_t to = at;
      for (; to > 0 && by_name(moving, order[to - 1]); --to) order[to] = order[to - 1];
      order[to] = moving;
    }
  } else {
    std::stable_sort(order, order + count, by_name);
  }
  entries_.reserve(count);
  for (std::size_t at = 0; at < count; ++at) {
    if (at + 1 < count && written[order[at]].name == written[order[at + 1]].name) continue;
    entries_.push_back(std::move(written[order[at]]));
  }
  sorted_ = entries_.size();
  written.clear();
}

namespace {
std::size_t hash_of(std::string_view name) { return hashing::keyed_hash(name); }
}  // namespace

node_entry* node_table_type::find_entry(std::string_view name) {
  if (slots_.empty()) return nullptr;
  const std::size_t hash = hash_of(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask; slots_[at].entry != nullptr; at = (at + 1) & mask) {
    if (slots_[at].hash == hash && slots_[at].entry->first == name) return slots_[at].entry;
  }
  return nullptr;
}

node_entry& node_table_type::add(std::string name, node_attributes attributes) {
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    std::vector<slot> old(std::max<std::size_t>(16, slots_.size() * 2), slot{0, nullptr});
    old.swap(slots_);
    for (const slot& kept : old) {
      if (kept.entry != nullptr) place(kept.hash, kept.entry);
    }
  }
  const std::size_t hash = hash_of(name);
  node_entry& entry = entries_.emplace_back(std::move(name), std::move(attributes));
  place(hash, &entry);
  return entry;
}

void node_table_type::place(std::size_t hash, node_entry* entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].entry != nullptr) at = (at + 1) & mask;
  slots_[at] = slot{hash, entry};
}

std::vector<const node_entry*> nodes_in_name_order(const dot_document& document) {
  std::vector<const node_entry*> entries;
  entries.reserve(document.node_table.size());
  for (const node_entry& entry : document.node_table) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const node_entry* a, const node_entry* b) { return a->first < b->first; });
  return entries;
}

}  // namespace vorlix::read_graphviz_detail
