// simple_graph's operations over its storage (graph_storage.hpp). A column
// lookup first tries the column after the last one found, since readers assign
// columns in the same order element after element, then a hash index; a value
// is found through value_index, so building is linear in what is delivered.
// A graph that was never changed (or was moved from) reads an empty storage.
#include "simple_graph/graph_storage.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vorlix {

namespace {

using simple_graph_detail::owner_key;
using simple_graph_detail::property_run;
using simple_graph_detail::stored_value;
using simple_graph_detail::text_ref;
using simple_graph_detail::value_index;

// The domain takes the top two bits of an owner key and the element the 62 below, so vertex 5 and
// edge 5 have different keys in the one value index. More than four domains would not fit.
constexpr int owner_domain_shift = 62;
// Column numbers run from 0 to max_columns - 1: key_index refuses to add one more, which leaves
// the value max_columns itself free to mark spare entries.
constexpr std::uint32_t max_columns = (1u << 29) - 1;
// Up to this many columns, key_index compares names one by one before it turns to the hash index.
constexpr std::uint32_t few_columns = 16;
// Edge records keep their ends in 32 bits. With the vertex count capped here, the casts in
// add_edge cannot lose bits.
constexpr std::size_t max_vertices = std::numeric_limits<std::uint32_t>::max();
// Fills the places of vertices without a parent. The cap on vertices keeps every real index below
// it.
constexpr std::size_t no_parent = static_cast<std::size_t>(-1);

// The element must be below 2^62, or it would spill into the domain's bits.
owner_key owner_of(property_domain domain, std::size_t element) noexcept {
  return (static_cast<owner_key>(domain) << owner_domain_shift) | static_cast<owner_key>(element);
}

// Room for `needed` entries, growing by half: the spare room and the peak of
// a reallocation (old and new held at once) stay smaller than with doubling,
// and appends stay amortised constant.
template <class Entry>
void grow_to(std::vector<Entry>& entries, std::size_t needed) {
  // With capacity 100, asking for 101 entries reserves 150, while asking for 400 reserves exactly
  // 400. At capacity 1 the half rounds down to nothing, and the maximum still gives the room
  // needed.
  if (needed > entries.capacity())
    entries.reserve(std::max<std::size_t>(needed, entries.capacity() + entries.capacity() / 2));
}

// An entry that belongs to no run: room a moved run keeps after itself.
constexpr std::uint32_t spare_column = max_columns;
// Members are stored by their index among vertices or subgraphs, and add_subgraph_member checks it
// against their number, so no real member comes near this value.
constexpr std::uint64_t spare_member = (std::uint64_t{1} << 63) - 1;

// The parameter only selects the overload, so that append_to_run can ask for a spare of whichever
// entry type it is working on.
stored_value spare_entry(const stored_value&) noexcept {
  stored_value spare;
  spare.column = spare_column;
  spare.shared = 0;
  spare.kind = 0;
  return spare;
}
bool is_spare(const stored_value& entry) noexcept { return entry.column == spare_column; }

simple_graph_detail::member_record spare_entry(const simple_graph_detail::member_record&) noexcept {
  simple_graph_detail::member_record spare;
  spare.index = spare_member;
  spare.is_subgraph = 0;
  return spare;
}
bool is_spare(const simple_graph_detail::member_record& entry) noexcept {
  return entry.index == spare_member;
}

// Makes room for one more entry of a run (and for moving it with as much
// room again), so that append_to_run cannot throw.
template <class Entry>
void reserve_for_run(std::vector<Entry>& entries, const property_run& run) {
  // Checked before anything grows, so that the count + 1 in append_to_run still fits the run's
  // count.
  if (run.count == property_run::max_count)
    throw std::length_error("simple_graph: too many entries on one element");
  // The worst case is a move: count entries copied, one added and count spares behind them. For a
  // run of 3 that is 7 more entries. Reserving less would let append_to_run reallocate, and a
  // failed allocation there would end the program, as it is noexcept.
  const std::uint64_t needed = entries.size() + 2 * run.count + 1;
  if (needed >= (std::uint64_t{1} << 40)) throw std::length_error("simple_graph: too many entries");
  grow_to(entries, static_cast<std::size_t>(needed));
}

// Gives back spare room of more than an eighth, once a read is done.
template <class Entry>
void trim(std::vector<Entry>& entries) {
  // With 800 entries in use, 100 unused places are kept and 101 are given back. The tolerance
  // avoids copying a whole vector to save a little memory.
  if (entries.capacity() - entries.size() > entries.size() / 8) entries.shrink_to_fit();
}

// Readers fill one element at a time, so its run is the last one and grows in
// place. A run that is not last grows into the spare room after it, or moves
// to the end taking as much spare room again as it holds: elements filled by
// turns (column after column) then cost amortised constant time per entry.
template <class Entry>
void append_to_run(std::vector<Entry>& entries, property_run& run, const Entry& entry) noexcept {
  // Call reserve_for_run on the same vector and run first, with no other append between. As an
  // example of a move, take a run of 2 at position 0 in a vector of 5: it goes to 5 and 6, the new
  // entry to 7, spares to 8 and 9. The next two appends fill those spares, and the run then ends
  // the vector and grows in place again.
  const std::uint64_t first = run.first;
  const std::uint64_t count = run.count;
  if (count == 0) {
    // An empty run has no place yet, so whatever its first held is replaced.
    run.first = entries.size();
  } else if (first + count != entries.size()) {
    // The run ends before the vector does, so this entry exists. It is either spare room or an
    // entry that must not be overwritten.
    if (is_spare(entries[first + count])) {
      entries[first + count] = entry;
      run.count = count + 1;
      return;
    }
    // The old entries are not erased or marked: positions of other runs must not shift. They stay
    // behind as entries that this run no longer refers to.
    run.first = entries.size();
    // Copying from the vector into itself works only because the room is already reserved; a
    // reallocation would invalidate the entry being read.
    for (std::uint64_t index = 0; index < count; ++index) entries.push_back(entries[first + index]);
    entries.push_back(entry);
    for (std::uint64_t index = 0; index < count; ++index) entries.push_back(spare_entry(entry));
    run.count = count + 1;
    return;
  }
  entries.push_back(entry);
  run.count = count + 1;
}

}  // namespace

// --- the storage's texts ---------------------------------------------------

simple_graph::storage::storage(const storage& other)
    : vertices(other.vertices),
      edges(other.edges),
      edge_ids(other.edge_ids),
      graph_values(other.graph_values),
      values(other.values),
      pool(other.pool),
      keys{other.keys[0], other.keys[1], other.keys[2], other.keys[3]},
      columns{other.columns[0], other.columns[1], other.columns[2], other.columns[3]},
      recent{other.recent[0], other.recent[1], other.recent[2], other.recent[3]},
      edge_ports(other.edge_ports),
      parents(other.parents),
      subgraphs(other.subgraphs),
      members(other.members),
      hyperedges(other.hyperedges),
      hyperedge_ends(other.hyperedge_ends),
      graph_name(other.graph_name),
      graph_name_kind(other.graph_name_kind),
      strict(other.strict) {}

// A short text keeps its size in the reference. A long one has its size written in the eight bytes
// before it and the reference holds the marker long_size instead. Appended at offset 40, a short
// text gets offset 40 and a long one 48, so the offset points at characters in both cases.
text_ref simple_graph::storage::store_text(std::string_view text) {
  const bool long_text = text.size() >= text_ref::long_size;
  const std::uint64_t size = text.size();
  std::uint64_t offset;
  if (long_text) {
    offset = pool.append(reinterpret_cast<const char*>(&size), sizeof size, text.data(), text.size()) +
             sizeof size;
  } else {
    offset = pool.append(text.data(), text.size(), nullptr, 0);
  }
  return text_ref(offset, long_text ? text_ref::long_size : static_cast<std::uint32_t>(size));
}

// Only for a text that no other entry refers to, since the bytes may be rewritten where they lie.
// "blue" replaced by "red" keeps its offset and gets size 3; "red" replaced by "green" is stored
// anew, and the old bytes stay unused in the pool until clear().
void simple_graph::storage::replace_text(text_ref& ref, std::string_view text) {
  const std::string_view old = this->text(ref);
  const bool stays_short = text.size() < text_ref::long_size;
  // An overwrite that fits takes the old text's place; a long text keeps its
  // size prefix, so only one that stays short may shrink into a short one's place.
  if (text.size() <= old.size() && (stays_short || ref.size() == text_ref::long_size)) {
    char* place = pool.at(ref.offset());
    // A move rather than a copy, as the new text may be a view that overlaps the old one.
    std::char_traits<char>::move(place, text.data(), text.size());
    if (ref.size() == text_ref::long_size) {
      const std::uint64_t size = text.size();
      // The reference still says long_size, even if the new text is short, so the true length has
      // to go into the prefix in front of the characters.
      std::memcpy(place - sizeof size, &size, sizeof size);
    } else {
      ref.set_size(static_cast<std::uint32_t>(text.size()));
    }
    return;
  }
  ref = store_text(text);
}

// Stores a value, or finds it among the last two different short texts of its column. After "yes"
// and "no", another "yes" costs no pool space; after "yes", "no" and "maybe", "yes" is stored
// again. The flag tells the caller whether other entries may use the same bytes, in which case
// they must never be overwritten in place.
text_ref simple_graph::storage::value_text(int domain, std::uint32_t column, std::string_view text,
                                           bool& shared) {
  if (text.size() > simple_graph_detail::shared_text_limit) {
    shared = false;
    return store_text(text);
  }
  std::vector<simple_graph_detail::recent_texts>& columns_seen = recent[domain];
  if (columns_seen.size() <= column) columns_seen.resize(column + 1);
  simple_graph_detail::recent_texts& seen = columns_seen[column];
  shared = true;
  // Sizes first: most texts that differ differ in length.
  const auto size = static_cast<std::uint32_t>(text.size());
  if (seen.last.size() == size && this->text(seen.last) == text) return seen.last;
  if (seen.before.size() == size && this->text(seen.before) == text) {
    // The text just found becomes the most recent, so the next new text pushes out the other one.
    std::swap(seen.last, seen.before);
    return seen.last;
  }
  const text_ref fresh = store_text(text);
  seen.before = seen.last;
  seen.last = fresh;
  return fresh;
}

// --- life cycle ------------------------------------------------------------

simple_graph::simple_graph(bool directed, bool allow_parallel_edges)
    : directed_(directed), allow_parallel_edges_(allow_parallel_edges) {}

// Copies and moves take the data only: adapters refer to their own graph and
// are made again on first use.
simple_graph::simple_graph(const simple_graph& other)
    : directed_(other.directed_),
      allow_parallel_edges_(other.allow_parallel_edges_),
      keep_data_whitespace_(other.keep_data_whitespace_),
      read_graphics_(other.read_graphics_),
      storage_(other.storage_ ? std::make_unique<storage>(*other.storage_) : nullptr) {}

// The source is left without storage but keeps its settings, so it reads as an empty graph and can
// be filled again.
simple_graph::simple_graph(simple_graph&& other) noexcept
    : directed_(other.directed_),
      allow_parallel_edges_(other.allow_parallel_edges_),
      keep_data_whitespace_(other.keep_data_whitespace_),
      read_graphics_(other.read_graphics_),
      storage_(std::move(other.storage_)) {
  if (storage_) {
    // The adapter still refers to the graph moved from. Dropping it makes graphml_builder() create
    // one for this graph, and ends the validity of builder references taken from the source.
    storage_->graphml.reset();
    storage_->graphviz.reset();
  }
}

simple_graph& simple_graph::operator=(const simple_graph& other) {
  // The copy is made completely before this graph is touched: if it throws, the old contents are
  // still here. The move that follows cannot throw.
  if (this != &other) *this = simple_graph(other);
  return *this;
}

simple_graph& simple_graph::operator=(simple_graph&& other) noexcept {
  if (this == &other) return *this;
  directed_ = other.directed_;
  allow_parallel_edges_ = other.allow_parallel_edges_;
  keep_data_whitespace_ = other.keep_data_whitespace_;
  read_graphics_ = other.read_graphics_;
  // Frees this graph's former storage together with its adapters, so builder references taken from
  // either graph are no longer valid.
  storage_ = std::move(other.storage_);
  if (storage_) {
    storage_->graphml.reset();
    storage_->graphviz.reset();
  }
  return *this;
}

// Defined here because deleting the storage through its unique_ptr needs the complete type.
simple_graph::~simple_graph() = default;

// One object serves all graphs without storage, and its initialisation is thread-safe. It is
// handed out as const because a change to it would show up in each of those graphs.
const simple_graph::storage& simple_graph::storage::empty() {
  static const storage nothing;
  return nothing;
}

// Directedness and the other settings of the graph itself stay; only what the storage holds goes.
// The vectors keep their capacity, which a second read of the same document can use again.
void simple_graph::clear() noexcept {
  if (!storage_) return;
  // The adapters stay (the reader interfaces handed out remain valid), emptied.
  std::unique_ptr<graphml_adapter> graphml = std::move(storage_->graphml);
  std::unique_ptr<graphviz_adapter> graphviz = std::move(storage_->graphviz);
  std::unique_ptr<simple_graph_detail::lookup_caches> caches = std::move(storage_->caches);
  storage& kept = *storage_;
  kept.vertices.clear();
  kept.edges.clear();
  kept.edge_ids.clear();
  kept.graph_values = property_run();
  kept.values.clear();
  kept.pool.clear();
  for (int domain = 0; domain < simple_graph_detail::domain_count; ++domain) {
    kept.keys[domain].clear();
    // The hints are column numbers, so they start over along with the columns.
    kept.key_hint[domain] = 0;
    kept.columns[domain].clear();
    kept.recent[domain].clear();
  }
  kept.value_positions.clear();
  kept.edge_ports.clear();
  kept.parents.clear();
  kept.subgraphs.clear();
  kept.members.clear();
  kept.hyperedges.clear();
  kept.hyperedge_ends.clear();
  kept.graph_name.clear();
  kept.graph_name_kind = value_kind::quoted;
  kept.strict = false;
  // The GraphML adapter counts the edges it already knows. Left as it was, it would skip the first
  // edges of the next contents when looking for repeated pairs.
  if (graphml) graphml->clear();
  if (graphviz) graphviz->clear();
  if (caches) {
    caches->names.clear();
    caches->names_indexed = 0;
    // No edge count equals this, so the next adjacency lookup must rebuild. Without it, a graph of
    // 3 vertices and 2 edges that is cleared and refilled with as many would be taken for
    // unchanged and answer with the old rows.
    caches->edges_indexed = static_cast<std::size_t>(-1);
  }
  kept.graphml = std::move(graphml);
  kept.graphviz = std::move(graphviz);
  kept.caches = std::move(caches);
}

// Positions and contents stay the same, but pointers into these vectors may not survive. Running
// it after the read rather than during it avoids giving back room that the next append would ask
// for again.
void simple_graph::storage::trim_after_read() noexcept {
  // shrink_to_fit may fail to allocate; the graph is whole either way.
  try {
    trim(vertices);
    trim(edges);
    trim(edge_ids);
    trim(values);
    trim(members);
  } catch (...) {
  }
}

void simple_graph::reserve_text(std::size_t bytes) {
  data().pool.reserve(bytes);
}

// --- reading ---------------------------------------------------------------

std::size_t simple_graph::vertex_count() const noexcept { return data().vertices.size(); }
std::size_t simple_graph::edge_count() const noexcept { return data().edges.size(); }

std::string_view simple_graph::vertex_name(std::size_t vertex) const {
  const storage& stored = data();
  return stored.text(stored.vertices.at(vertex).name);
}

std::size_t simple_graph::edge_source(std::size_t edge) const { return data().edges.at(edge).source; }
std::size_t simple_graph::edge_target(std::size_t edge) const { return data().edges.at(edge).target; }

std::string_view simple_graph::edge_id(std::size_t edge) const {
  const storage& stored = data();
  if (edge >= stored.edges.size()) throw std::out_of_range("simple_graph: no such edge");
  // Ids reach only as far as the last edge that was given one. If edge 3 alone has an id out of 10
  // edges, the vector has 4 entries: edge 7 gives an empty text, and edge 10 throws above.
  return edge < stored.edge_ids.size() ? stored.text(stored.edge_ids[edge]) : std::string_view();
}

property_list simple_graph::graph_properties() const noexcept {
  const property_run& run = data().graph_values;
  return property_list(*this, property_domain::graph, run.first, run.count);
}

// The list carries the run's place and length as they are now. Setting a property later can
// lengthen the run or move it, so take a fresh list after a change.
property_list simple_graph::vertex_properties(std::size_t vertex) const {
  const property_run& run = data().vertices.at(vertex).properties;
  return property_list(*this, property_domain::vertex, run.first, run.count);
}

property_list simple_graph::edge_properties(std::size_t edge) const {
  const property_run& run = data().edges.at(edge).properties;
  return property_list(*this, property_domain::edge, run.first, run.count);
}

const std::vector<property_key>& simple_graph::keys(property_domain domain) const noexcept {
  return data().keys[static_cast<int>(domain)];
}

namespace {

// Unchecked: the entry must lie inside a run of this domain, never on spare room, whose column
// number has no key. The result points into the key vector, so adding a column to the domain can
// leave it dangling.
inline property_ref property_of(const simple_graph::storage& stored, property_domain domain,
                                std::uint64_t entry) noexcept {
  const stored_value& value = stored.values[entry];
  return property_ref{value.column, &stored.keys[static_cast<int>(domain)][value.column],
                      stored.text(value.text), static_cast<value_kind>(value.kind)};
}

}  // namespace

property_ref simple_graph::property_at(property_domain domain, std::uint64_t entry) const {
  return property_of(data(), domain, entry);
}

property_ref property_list::iterator::operator*() const {
  // The iterator reaches the graph through its list, so the list must outlive it. Staying before
  // the end is up to the caller, unlike at(), which checks.
  return property_of(list->graph->data(), list->domain, list->first + position);
}

property_ref property_list::at(std::size_t position) const {
  if (position >= count) throw std::out_of_range("simple_graph: no such property");
  return graph->property_at(domain, first + position);
}

// Walks the run in the order in which the columns were first set on the element. Columns differ by
// name and type together, so a name can occur twice with different types; the first one is
// returned.
std::optional<property_ref> property_list::find_property(std::string_view name) const noexcept {
  const simple_graph::storage& stored = graph->data();
  const std::vector<property_key>& columns = stored.keys[static_cast<int>(domain)];
  for (std::uint64_t entry = first; entry < first + count; ++entry)
    if (columns[stored.values[entry].column].name == name) return graph->property_at(domain, entry);
  return std::nullopt;
}

// The caller provides room for the list's full count. The results point into the graph's keys and
// texts and are no longer reliable once the graph changes.
void property_list::copy_to(property_ref* out) const noexcept {
  // Leaves before any pointer is formed from vectors that may be empty.
  if (count == 0) return;
  // Locals, so that the stores through `out` do not make each step reload them.
  const simple_graph::storage& stored = graph->data();
  const stored_value* entries = stored.values.data() + first;
  const property_key* columns = stored.keys[static_cast<int>(domain)].data();
  for (std::size_t position = 0; position < count; ++position) {
    const stored_value value = entries[position];
    out[position] = property_ref{value.column, columns + value.column, stored.text(value.text),
                                 static_cast<value_kind>(value.kind)};
  }
}

std::optional<std::string_view> property_list::find(std::string_view name) const noexcept {
  const std::optional<property_ref> found = find_property(name);
  if (!found) return std::nullopt;
  return found->value;
}

// --- building --------------------------------------------------------------

std::size_t simple_graph::add_vertex(std::string_view name) {
  // Names are not compared with those present: adding "a" twice gives two vertices, and
  // find_vertex answers with the first. Indexes are handed out in order and never reused before
  // clear().
  storage& stored = data();
  if (stored.vertices.size() == max_vertices)
    throw std::length_error("simple_graph: too many vertices");
  simple_graph_detail::vertex_record record;
  // Stored before the vertex exists: if a later step throws, the pool has some unused bytes but
  // the vertex count is unchanged.
  record.name = stored.store_text(name);
  grow_to(stored.vertices, stored.vertices.size() + 1);
  stored.vertices.push_back(record);
  return stored.vertices.size() - 1;
}

// Self-loops and repeated pairs are accepted here whatever the graph's setting says; the GraphML
// adapter does its own check before it calls this.
std::size_t simple_graph::add_edge(std::size_t source, std::size_t target) {
  storage& stored = data();
  if (source >= stored.vertices.size() || target >= stored.vertices.size())
    throw std::out_of_range("simple_graph::add_edge: no such vertex");
  grow_to(stored.edges, stored.edges.size() + 1);
  stored.edges.push_back(simple_graph_detail::edge_record{
      static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(target), property_run()});
  return stored.edges.size() - 1;
}

void simple_graph::set_edge_id(std::size_t edge, std::string_view id) {
  storage& stored = data();
  if (edge >= stored.edges.size()) throw std::out_of_range("simple_graph: no such edge");
  if (stored.edge_ids.size() <= edge) {
    // Readers give ids edge after edge: grow like a vector, not one at a time.
    grow_to(stored.edge_ids, edge + 1);
    stored.edge_ids.resize(edge + 1);
  }
  // A second id for the same edge is appended to the pool too; the former text is not reused.
  stored.edge_ids[edge] = stored.store_text(id);
}

// Finds the column for a name and type, or adds it. With "weight" and "colour" set in turn on each
// vertex, "colour" is met by the hint at 1, which moves to 2, past the last column. The next
// "weight" is found by the scan at 0 and puts the hint back to 1.
std::uint32_t simple_graph::key_index(property_domain domain, std::string_view name,
                                      std::string_view type) {
  storage& stored = data();
  const int slot = static_cast<int>(domain);
  std::vector<property_key>& columns = stored.keys[slot];
  const auto count = static_cast<std::uint32_t>(columns.size());
  const std::uint32_t hint = stored.key_hint[slot];
  if (hint < count && columns[hint].name == name && columns[hint].type == type) {
    stored.key_hint[slot] = hint + 1;
    return hint;
  }
  // A few columns are scanned: cheaper than hashing the name.
  if (count <= few_columns)
    for (std::uint32_t at = 0; at < count; ++at)
      if (columns[at].name == name && columns[at].type == type) {
        stored.key_hint[slot] = at + 1;
        return at;
      }
  simple_graph_detail::column_index& index = stored.columns[slot];
  // Looked up even when the scan has just failed, because the probe also yields the hash that the
  // insertion needs. Each new column enters the index while there are still few, so the index is
  // complete when the scan is no longer used.
  const simple_graph_detail::column_index::probe known = index.find(columns, name, type);
  if (known.column != simple_graph_detail::column_index::npos) {
    stored.key_hint[slot] = known.column + 1;
    return known.column;
  }
  if (count == max_columns) throw std::length_error("simple_graph: too many columns");
  columns.push_back(property_key{std::string(name), std::string(type)});
  try {
    index.insert(columns, known.hash, count);
  } catch (...) {
    // The key list and the index must describe the same columns. A key left out of the index would
    // be missed once there are more than 16, and the column would be added a second time.
    columns.pop_back();
    throw;
  }
  stored.key_hint[slot] = count + 1;
  return count;
}

namespace {

// The position of a column's value in an element's run, or npos.
std::uint32_t value_position(simple_graph_detail::value_index& index, owner_key owner,
                             const std::vector<stored_value>& values, const property_run& run,
                             std::uint32_t column) {
  // The position returned counts from the start of the run, not of the vector, so it stays right
  // when append_to_run moves the run.
  const stored_value* entries = values.data() + run.first;
  const auto count = static_cast<std::uint32_t>(run.count);
  // Short runs are compared entry by entry, unless the index already follows this element.
  if (count <= value_index::scanned_run && !index.follows(owner)) {
    for (std::uint32_t at = 0; at < count; ++at)
      if (entries[at].column == column) return at;
    return value_index::npos;
  }
  const std::uint32_t position =
      index.find(owner, entries, count, column, run.first + run.count == values.size());
  // A position from the index is believed only if the run really has this column there; npos is
  // taken as it is.
  if (position == value_index::npos || (position < count && entries[position].column == column))
    return position;
  // Recorded before an append that failed: the run itself decides.
  for (std::uint32_t at = 0; at < count; ++at)
    if (entries[at].column == column) return at;
  return value_index::npos;
}

}  // namespace

// Sets one value of one element, replacing the value in that column or appending a new entry.
// Throws out_of_range for an element that does not exist; for the graph itself the element number
// is not used to find the run.
void simple_graph::set_value(property_domain domain, std::size_t element, std::uint32_t column,
                             std::string_view value, value_kind kind) {
  storage& stored = data();
  // The reference stays valid to the end, as nothing below adds vertices, edges or subgraphs.
  property_run& run = domain == property_domain::vertex ? stored.vertices.at(element).properties
                      : domain == property_domain::edge ? stored.edges.at(element).properties
                      : domain == property_domain::graph ? stored.graph_values
                                                         : stored.subgraphs.at(element).properties;
  const owner_key owner = owner_of(domain, element);
  if (run.count != 0) {
    const std::uint32_t position =
        value_position(stored.value_positions, owner, stored.values, run, column);
    if (position != value_index::npos) {
      stored_value& entry = stored.values[run.first + position];
      // A shared text may belong to other elements too: overwriting "red" in place for one vertex
      // would recolour the others. So the entry gets a text of its own choice from value_text, and
      // the old bytes stay.
      if (entry.shared) {
        bool shared = false;
        entry.text = stored.value_text(static_cast<int>(domain), column, value, shared);
        entry.shared = shared ? 1 : 0;
      } else {
        stored.replace_text(entry.text, value);
      }
      entry.kind = static_cast<std::uint32_t>(kind);
      return;
    }
  }
  // Everything that can throw comes before the append, so a failure leaves the run as it was. The
  // room has to be there before the value is recorded, since a recorded position without its entry
  // sends later lookups to the fallback scan.
  reserve_for_run(stored.values, run);
  stored_value entry;
  bool shared = false;
  entry.text = stored.value_text(static_cast<int>(domain), column, value, shared);
  entry.shared = shared ? 1 : 0;
  entry.column = column;
  entry.kind = static_cast<std::uint32_t>(kind);
  // Recorded first: the append below cannot fail.
  stored.value_positions.record(owner, column, static_cast<std::uint32_t>(run.count));
  append_to_run(stored.values, run, entry);
}

void simple_graph::set_graph_property(std::string_view name, std::string_view value,
                                      std::string_view type, value_kind kind) {
  set_value(property_domain::graph, 0, key_index(property_domain::graph, name, type), value, kind);
}

void simple_graph::set_vertex_property(std::size_t vertex, std::string_view name,
                                       std::string_view value, std::string_view type,
                                       value_kind kind) {
  // Tested before key_index runs: set_value would refuse the vertex as well, but only after a new
  // column had been added for nothing.
  if (vertex >= data().vertices.size()) throw std::out_of_range("simple_graph: no such vertex");
  set_value(property_domain::vertex, vertex, key_index(property_domain::vertex, name, type), value,
            kind);
}

void simple_graph::set_edge_property(std::size_t edge, std::string_view name,
                                     std::string_view value, std::string_view type,
                                     value_kind kind) {
  // As for vertices, a wrong edge must not leave a new column behind.
  if (edge >= data().edges.size()) throw std::out_of_range("simple_graph: no such edge");
  set_value(property_domain::edge, edge, key_index(property_domain::edge, name, type), value, kind);
}

// --- ports, parents, subgraphs, hyperedges ---------------------------------

namespace {

using ports_iterator = std::vector<simple_graph_detail::edge_ports_record>::const_iterator;

// Needs the records sorted by edge, and returns the first one not below the wanted edge. With
// records for edges 2, 5 and 9, asking for 6 returns that of 9, so callers must compare the edge
// as well as test for the end.
ports_iterator ports_at(const std::vector<simple_graph_detail::edge_ports_record>& ports,
                        std::size_t edge) {
  return std::lower_bound(ports.begin(), ports.end(), edge,
                          [](const simple_graph_detail::edge_ports_record& entry, std::size_t wanted) {
                            return entry.edge < wanted;
                          });
}

}  // namespace

// An edge number out of range gives false, where the functions that return a port throw.
bool simple_graph::edge_has_ports(std::size_t edge) const noexcept {
  const auto& ports = data().edge_ports;
  const auto at = ports_at(ports, edge);
  return at != ports.end() && at->edge == edge;
}

namespace {

// The texts in the result are views of stored ones, not copies. set_edge_ports has limited the
// number of parts to two.
edge_port port_of(const simple_graph::storage& stored, const simple_graph_detail::port_record& record) {
  edge_port port;
  port.location_count = record.location_count;
  for (std::uint32_t part = 0; part < record.location_count; ++part)
    port.location[part] = stored.text(record.location[part]);
  port.angle = stored.text(record.angle);
  return port;
}

}  // namespace

edge_port simple_graph::edge_source_port(std::size_t edge) const {
  if (edge >= edge_count()) throw std::out_of_range("simple_graph: no such edge");
  const storage& stored = data();
  const auto at = ports_at(stored.edge_ports, edge);
  // No record means no port at either end. A record with a port at the target only gives an empty
  // port here.
  return at != stored.edge_ports.end() && at->edge == edge ? port_of(stored, at->source) : edge_port();
}

edge_port simple_graph::edge_target_port(std::size_t edge) const {
  if (edge >= edge_count()) throw std::out_of_range("simple_graph: no such edge");
  const storage& stored = data();
  const auto at = ports_at(stored.edge_ports, edge);
  return at != stored.edge_ports.end() && at->edge == edge ? port_of(stored, at->target) : edge_port();
}

void simple_graph::set_edge_ports(std::size_t edge, const edge_port& source,
                                  const edge_port& target) {
  if (edge >= edge_count()) throw std::out_of_range("simple_graph: no such edge");
  // Refused before anything is stored, as the count drives the loops that fill and read the parts.
  if (source.location_count > 2 || target.location_count > 2)
    throw std::invalid_argument("simple_graph: a port has at most two parts");
  storage& stored = data();
  auto& ports = stored.edge_ports;
  // Turns the constant iterator of ports_at into one that can be written through. It stays valid
  // while the texts are stored below, because they go to the pool and not to this vector.
  const auto at = ports.begin() + (ports_at(ports, edge) - ports.cbegin());
  const bool known = at != ports.end() && at->edge == edge;
  // Records exist only for edges with a port at one end or both, so setting two empty ports
  // removes the record if there is one.
  if (source.empty() && target.empty()) {
    if (known) ports.erase(at);
    return;
  }
  const auto store_port = [&stored](const edge_port& port) {
    simple_graph_detail::port_record record;
    record.location_count = static_cast<std::uint32_t>(port.location_count);
    for (std::size_t part = 0; part < port.location_count; ++part)
      record.location[part] = stored.store_text(port.location[part]);
    record.angle = stored.store_text(port.angle);
    return record;
  };
  // Readers set ports right after creating the edge: mostly an append.
  const simple_graph_detail::edge_ports_record record{edge, store_port(source), store_port(target)};
  if (known) *at = record;
  else ports.insert(at, record);
}

std::optional<std::size_t> simple_graph::vertex_parent(std::size_t vertex) const {
  const storage& stored = data();
  if (vertex >= stored.vertices.size()) throw std::out_of_range("simple_graph: no such vertex");
  // The vector reaches only to the highest vertex that was given a parent, so a vertex beyond it
  // has none, just like one holding the marker.
  if (vertex >= stored.parents.size() || stored.parents[vertex] == no_parent) return std::nullopt;
  return stored.parents[vertex];
}

bool simple_graph::has_vertex_parents() const noexcept { return !data().parents.empty(); }

void simple_graph::set_vertex_parent(std::size_t vertex, std::size_t parent) {
  if (vertex >= vertex_count() || parent >= vertex_count())
    throw std::out_of_range("simple_graph::set_vertex_parent: no such vertex");
  std::vector<std::size_t>& parents = data().parents;
  // Giving vertex 5 the first parent makes six entries, with 0 to 4 marked as having none. A graph
  // without nesting spends no memory on parents.
  if (parents.size() <= vertex) parents.resize(vertex + 1, no_parent);
  parents[vertex] = parent;
}

std::string_view simple_graph::graph_name() const noexcept { return data().graph_name; }
value_kind simple_graph::graph_name_kind() const noexcept { return data().graph_name_kind; }

void simple_graph::set_graph_name(std::string_view name, value_kind kind) {
  storage& stored = data();
  stored.graph_name.assign(name.data(), name.size());
  stored.graph_name_kind = kind;
}

bool simple_graph::is_strict() const noexcept { return data().strict; }
void simple_graph::set_strict(bool strict) { data().strict = strict; }

std::size_t simple_graph::subgraph_count() const noexcept { return data().subgraphs.size(); }

std::string_view simple_graph::subgraph_name(std::size_t subgraph) const {
  const storage& stored = data();
  return stored.text(stored.subgraphs.at(subgraph).name);
}

property_list simple_graph::subgraph_properties(std::size_t subgraph) const {
  const property_run& run = data().subgraphs.at(subgraph).properties;
  return property_list(*this, property_domain::subgraph, run.first, run.count);
}

std::size_t simple_graph::subgraph_member_count(std::size_t subgraph) const {
  // Counts real members only; the spare room behind a moved run is not included.
  return data().subgraphs.at(subgraph).members.count;
}

// A name already in use makes another subgraph; the index returned is what tells them apart.
std::size_t simple_graph::add_subgraph(std::string_view name) {
  storage& stored = data();
  simple_graph_detail::subgraph_record record;
  record.name = stored.store_text(name);
  stored.subgraphs.push_back(record);
  return stored.subgraphs.size() - 1;
}

void simple_graph::set_subgraph_property(std::size_t subgraph, std::string_view name,
                                         std::string_view value, value_kind kind) {
  // Keeps a wrong subgraph from adding a column before set_value could refuse it.
  if (subgraph >= subgraph_count()) throw std::out_of_range("simple_graph: no such subgraph");
  set_value(property_domain::subgraph, subgraph, key_index(property_domain::subgraph, name, {}),
            value, kind);
}

void simple_graph::add_subgraph_member(std::size_t subgraph, subgraph_member member) {
  storage& stored = data();
  // The limit depends on the kind of member: with 10 vertices and 2 subgraphs, index 5 is valid as
  // a vertex but not as a subgraph. A member added twice is listed twice.
  if (member.index >= (member.is_subgraph ? stored.subgraphs.size() : stored.vertices.size()))
    throw std::out_of_range("simple_graph::add_subgraph_member: no such member");
  property_run& run = stored.subgraphs.at(subgraph).members;
  // Must come directly before the append, which relies on this room. Members of several subgraphs
  // share one vector, so filling subgraphs by turns moves their runs as it does for values.
  reserve_for_run(stored.members, run);
  simple_graph_detail::member_record entry;
  entry.index = member.index;
  entry.is_subgraph = member.is_subgraph ? 1 : 0;
  append_to_run(stored.members, run, entry);
}

subgraph_member simple_graph::subgraph_member_at(std::size_t subgraph,
                                                 std::size_t position) const {
  const storage& stored = data();
  const property_run& run = stored.subgraphs.at(subgraph).members;
  // Compared with the run and not with the vector, because the entry after the run can be spare
  // room or a member of another subgraph.
  if (position >= run.count) throw std::out_of_range("simple_graph: no such subgraph member");
  const simple_graph_detail::member_record& entry = stored.members[run.first + position];
  return subgraph_member{static_cast<std::size_t>(entry.index), entry.is_subgraph != 0};
}

std::size_t simple_graph::hyperedge_count() const noexcept { return data().hyperedges.size(); }

std::size_t simple_graph::hyperedge_size(std::size_t hyperedge) const {
  return static_cast<std::size_t>(data().hyperedges.at(hyperedge).count);
}

std::size_t simple_graph::add_hyperedge(const std::vector<hyperedge_end>& ends) {
  storage& stored = data();
  // All ends are checked first, so a wrong vertex in the last one stores nothing.
  for (const hyperedge_end& end : ends)
    if (end.vertex >= stored.vertices.size())
      throw std::out_of_range("simple_graph::add_hyperedge: no such vertex");
  // Ends left by a failure below are unused gaps.
  const simple_graph_detail::hyperedge_record record{stored.hyperedge_ends.size(), ends.size()};
  for (const hyperedge_end& end : ends)
    stored.hyperedge_ends.push_back(
        simple_graph_detail::hyperedge_end_record{end.vertex, stored.store_text(end.port)});
  // Added last, so the hyperedge becomes visible only when all its ends are in place.
  stored.hyperedges.push_back(record);
  return stored.hyperedges.size() - 1;
}

hyperedge_end simple_graph::hyperedge_end_at(std::size_t hyperedge, std::size_t position) const {
  const storage& stored = data();
  const simple_graph_detail::hyperedge_record& record = stored.hyperedges.at(hyperedge);
  // The ends of all hyperedges lie in one vector, so a position past the count could otherwise
  // return an end of the next one.
  if (position >= record.count) throw std::out_of_range("simple_graph: no such hyperedge end");
  const auto& end = stored.hyperedge_ends[record.first + position];
  return hyperedge_end{end.vertex, stored.text(end.port)};
}

// The adapter is made on the first call and then reused. The reference stays valid through
// clear(), which a directedness retry relies on, but not once the graph is moved from, assigned to
// or destroyed.
mutate_graph& simple_graph::graphml_builder() {
  storage& stored = data();
  if (!stored.graphml) stored.graphml = std::make_unique<graphml_adapter>(*this);
  return *stored.graphml;
}

detail::graph::mutate_graph& simple_graph::graphviz_builder() {
  storage& stored = data();
  // The adapter is bound to this graph object itself, not just to its storage, which is why a move
  // has to drop it.
  if (!stored.graphviz) stored.graphviz = std::make_unique<graphviz_adapter>(*this);
  return *stored.graphviz;
}

}  // namespace vorlix
