// Program storage, the state-building operations and the finishing pass that
// turns byte distances into references and computes start maps, the restart
// kind, specialised repeats and lookbehind widths. Nothing here runs after a
// program is finished: matchers only read it.
#include "regex/program.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string_view>

namespace vorlix::re_detail_500 {
namespace {

// Tells whether a state can be viewed as repeat_state. All five kinds share that layout, the
// general loop and the four single-state ones, so code that reads id, min or max must test this
// first.
bool is_repeat_kind(state_kind kind) noexcept {
  switch (kind) {
    case state_kind::repeat:
    case state_kind::any_char_repeat:
    case state_kind::char_repeat:
    case state_kind::byte_set_repeat:
    case state_kind::wide_set_repeat:
      return true;
    default:
      return false;
  }
}

// True only for the four kinds whose body is one single-character state. The general repeat is
// left out because its body can be a whole chain of states.
bool is_specialised_repeat(state_kind kind) noexcept {
  return kind != state_kind::repeat && is_repeat_kind(kind);
}

// An unchecked downcast: the caller must have established the kind beforehand. Viewing a state as
// one of its bases is also allowed, which is how a repeat is read as an alternative_state or a
// jump_state.
template <class T>
T* as(program_state* state) noexcept {
  return static_cast<T*>(state);
}
template <class T>
const T* as(const program_state* state) noexcept {
  return static_cast<const T*>(state);
}

// The kind a general repeat takes when its body is one state and the jump back.
state_kind specialised_kind(const repeat_state* repeat) noexcept {
  // Follows next and target as pointers, so it may run only after fix_references. It also expects
  // bypass_plain_groups to have run, since a group state left between the repeat and its body
  // would hide a one-state body.
  const program_state* body = repeat->next.state;
  if (body == nullptr || body->next.state == nullptr) return state_kind::repeat;
  const program_state* after = body->next.state;
  // The body is a single state only if the state after it jumps straight back to this same repeat.
  // Anything else there means a longer body, which keeps the general kind.
  if (after->kind != state_kind::jump || as<jump_state>(after)->target.state != repeat)
    return state_kind::repeat;
  switch (body->kind) {
    case state_kind::literal:
      // A literal holds a run of characters, so only a run of length 1 is a one-character body. A
      // body of ab is one state but two characters, and stays a general repeat.
      return as<literal_state>(body)->length == 1 ? state_kind::char_repeat : state_kind::repeat;
    case state_kind::any_char:
      return state_kind::any_char_repeat;
    case state_kind::byte_set:
      return state_kind::byte_set_repeat;
    case state_kind::wide_set:
      // A set that holds digraphs may consume two characters in one step, so it cannot stand for a
      // repeat of exactly one character at a time.
      return as<wide_set_state>(body)->single_character ? state_kind::wide_set_repeat
                                                         : state_kind::repeat;
    default:
      return state_kind::repeat;
  }
}

// Three-way comparison of a key with a NUL-terminated element string.
int compare_key(std::string_view key, const char* element) noexcept {
  // The element ends at its first NUL. Bytes compare as unsigned values and a proper prefix sorts
  // first, which is the order append_wide_set uses when it checks the two ends of a range.
  return key.compare(std::string_view(element));
}

}  // namespace

void named_group_table::insert(std::int32_t index, std::uint32_t hash) {
  // Keeps entries sorted by hash, which the binary search in find depends on. upper_bound places
  // an equal hash after those already present, so groups sharing a name stay in insertion order.
  auto position = std::upper_bound(
      entries.begin(), entries.end(), hash,
      [](std::uint32_t key, const named_group& entry) { return key < entry.hash; });
  entries.insert(position, named_group{index, hash});
}

std::int32_t named_group_table::find(std::uint32_t hash) const {
  // lower_bound stops at the first entry with this hash, so of several groups with the same hash
  // the one inserted first is found. With entries (1, h) and (3, h) the answer is 1.
  auto position = std::lower_bound(
      entries.begin(), entries.end(), hash,
      [](const named_group& entry, std::uint32_t key) { return entry.hash < key; });
  // An absent hash gives -1. Callers treat a negative result as a missing group, so a real index
  // must not be negative.
  if (position == entries.end() || position->hash != hash) return -1;
  return position->index;
}

// The block is raw memory from operator new. States in it are never destroyed one by one, so they
// must not own resources of their own.
program_storage::~program_storage() { ::operator delete(begin_); }

void program_storage::reserve(std::size_t n) {
  // Capacity only grows here. When growth happens the block moves, and each pointer into the old
  // one becomes invalid; this is why the building code remembers states by offset.
  if (n <= capacity_) return;
  // Doubles from the present capacity, or from 1024 for an empty store: a first request for 3000
  // bytes goes 1024, 2048, 4096. A nonzero start is needed, because doubling zero would never end.
  std::size_t capacity = capacity_ != 0 ? capacity_ : 1024;
  while (capacity < n) capacity *= 2;
  capacity = round_up(capacity);
  // The new block is obtained before the old one is released, so if the allocation throws, the
  // storage still holds its old contents and size.
  auto* block = static_cast<unsigned char*>(::operator new(capacity));
  if (size_ != 0) std::memcpy(block, begin_, size_);
  ::operator delete(begin_);
  begin_ = block;
  capacity_ = capacity;
}

void program_storage::resize(std::size_t n) {
  reserve(n);
  // New bytes are zeroed, and the building code counts on it: the map of a new byte set and the
  // fields that append_state does not set start at zero. Shrinking leaves the capacity alone.
  if (n > size_) std::memset(begin_ + size_, 0, n - size_);
  size_ = n;
}

// Returns the start of the added bytes. The pointer holds only until the storage grows again.
unsigned char* program_storage::extend(std::size_t n) {
  const std::size_t old = size_;
  resize(old + n);
  return begin_ + old;
}

// Opens a zeroed gap of n bytes at offset, which must not exceed the present size. With 64 bytes
// in use, offset 16 and n 24, the 48 bytes from 16 move to 40. Distances stored in states are not
// touched here; insert_state sets the ones it needs.
unsigned char* program_storage::insert(std::size_t offset, std::size_t n) {
  const std::size_t old = size_;
  resize(old + n);
  // Source and destination overlap whenever the tail is longer than the gap, so this has to be
  // memmove. The address is taken after resize, which may have moved the block.
  std::memmove(begin_ + offset + n, begin_ + offset, old - offset);
  std::memset(begin_ + offset, 0, n);
  return begin_ + offset;
}

const char* match_wide_set(const wide_set_state& set, const char* position, const char* end,
                           const cpp_regex_traits& traits, bool icase, bool locale_collation) {
  // Returning position unchanged is the sign for no match, so a negated set fails at the end of
  // the text too: there is no character for it to consume.
  if (position == end) return position;
  // The strings lie in the order append_wide_set wrote them: singles, then a low and a high string
  // per range, then the equivalents' primary keys. The walk must pass over one section completely
  // to find the next.
  const char* element = set.data();
  for (std::uint32_t i = 0; i < set.singles; ++i) {
    const std::size_t length = std::strlen(element);
    bool matched;
    std::size_t consumed = length;
    // An empty string stands for the NUL character, which cannot be written inside a
    // NUL-terminated list. It has length 0 but consumes one character.
    if (length == 0) {
      matched = *position == '\0';
      consumed = 1;
    } else {
      // The remaining text is measured before characters are compared, so a digraph is not read
      // past end. The element was folded when stored, so only the text side is translated here.
      matched = static_cast<std::size_t>(end - position) >= length;
      for (std::size_t k = 0; matched && k < length; ++k)
        matched = traits.translate(position[k], icase) == element[k];
    }
    // A hit on a single decides the result at once. A digraph consumes both of its characters,
    // while for a negated set the same hit means failure.
    if (matched) return set.negated ? position : position + consumed;
    element += length + 1;
  }
  const char c = traits.translate(*position, icase);
  bool matched = false;
  if (set.ranges != 0) {
    std::string collated;
    std::string_view key(&c, 1);
    // Under locale collation the stored range ends are sort keys, so the character must be turned
    // into its sort key as well. Otherwise it is compared directly as a one-character string.
    if (locale_collation) {
      collated = traits.sort_key(&c, &c + 1);
      key = collated;
    }
    for (std::uint32_t i = 0; i < set.ranges; ++i) {
      const char* low = element;
      const char* high = low + std::strlen(low) + 1;
      element = high + std::strlen(high) + 1;
      // The loop does not stop at a hit; it only skips further comparisons. For an unmatched
      // character, element must end just behind the last range, where the equivalents begin.
      if (!matched && compare_key(key, low) >= 0 && compare_key(key, high) <= 0) matched = true;
    }
  }
  if (!matched && set.equivalents != 0) {
    const std::string primary = traits.primary_sort_key(&c, &c + 1);
    for (std::uint32_t i = 0; i < set.equivalents && !matched; ++i) {
      matched = compare_key(primary, element) == 0;
      element += std::strlen(element) + 1;
    }
  }
  if (!matched) {
    // A zero negated mask means that the set has no negated class. Without the test for zero, a
    // character would count as being outside an empty class, and the set would accept it.
    matched = traits.is_class(c, set.class_mask) ||
              (set.negated_class_mask != 0 && !traits.is_class(c, set.negated_class_mask));
  }
  // Ranges, equivalents and classes are tested on one character, so from here on a match consumes
  // exactly one, and so does a negated set that found nothing.
  if (matched) return set.negated ? position : position + 1;
  return set.negated ? position + 1 : position;
}

// Starts the target afresh and caches the class masks used during building. target.traits must
// already be set, since the reference to it is bound before the body runs. The word mask is also
// copied into the program data.
basic_regex_creator::basic_regex_creator(basic_regex_implementation& target)
    : data_(target), traits_(*target.traits) {
  data_.storage.clear();
  data_.status = 0;
  const auto lookup = [this](std::string_view name) {
    return traits_.lookup_class_name(name.data(), name.data() + name.size());
  };
  word_mask_ = lookup("w");
  space_mask_ = lookup("s");
  lower_mask_ = lookup("lower");
  upper_mask_ = lookup("upper");
  alpha_mask_ = lookup("alpha");
  data_.word_mask = word_mask_;
}

// Adds a state at the end and links the previous one to it. size may exceed the fixed part of the
// state, for characters or strings stored behind it. The returned pointer holds only until the
// storage next grows.
program_state* basic_regex_creator::append_state(state_kind kind, std::size_t size) {
  // Padding comes first so that program_end is the real start of the new state. If the alignment
  // is 8 and the last state runs from 0 to 25, the new one starts at 32 and the link must be 32,
  // not 25.
  data_.storage.align();
  if (last_state_ >= 0) state_at(last_state_)->next.offset = program_end() - last_state_;
  const std::ptrdiff_t offset = program_end();
  data_.storage.extend(size);
  program_state* state = state_at(offset);
  state->kind = kind;
  // A distance of 0 marks the end of the chain. It stays so until the next append writes the real
  // distance, and fix_references turns a remaining 0 into a null pointer.
  state->next.offset = 0;
  last_state_ = offset;
  if (kind == state_kind::backreference) has_backreferences_ = true;
  if (kind == state_kind::backreference || kind == state_kind::condition_test ||
      kind == state_kind::recurse_into_group)
    data_.reads_groups = true;
  return state;
}

program_state* basic_regex_creator::insert_state(std::ptrdiff_t offset, state_kind kind,
                                                 std::size_t size) {
  // The end is aligned before the offset is checked against it, so that a position taken at the
  // padded end is accepted.
  data_.storage.align();
  assert(offset >= 0 && offset <= program_end());
  if (offset < 0 || offset > program_end()) {
    // A parser fault; refuse the pattern rather than write outside the program.
    internal_error();
    offset = program_end();
  }
  if (last_state_ >= 0) state_at(last_state_)->next.offset = program_end() - last_state_;
  data_.storage.insert(static_cast<std::size_t>(offset), size);
  program_state* state = state_at(offset);
  state->kind = kind;
  // The state that stood at offset has moved up by size, so this distance leads to it. The
  // preceding state's link still names offset, and so now reaches the inserted state without being
  // changed.
  state->next.offset = static_cast<std::ptrdiff_t>(size);
  // If the last state lies at or behind the gap, it was moved too. Without this shift the next
  // append would write its link into the wrong bytes.
  if (last_state_ >= offset) last_state_ += static_cast<std::ptrdiff_t>(size);
  return state;
}

// Joins consecutive characters into one literal: a then b gives a single state of length 2. The
// character is stored already folded when case is ignored, so later comparisons need to fold only
// the text.
literal_state* basic_regex_creator::append_literal(char c) {
  const char stored = traits_.translate(c, icase_);
  program_state* last = last_state();
  if (last != nullptr && last->kind == state_kind::literal) {
    const std::ptrdiff_t offset = last_state_;
    data_.storage.extend(1);
    // The state is looked up again from its offset because extend may have moved the block, which
    // leaves the pointer in last dangling.
    auto* literal = as<literal_state>(state_at(offset));
    literal->chars()[literal->length++] = stored;
    return literal;
  }
  auto* literal = as<literal_state>(append_state(state_kind::literal, sizeof(literal_state) + 1));
  literal->length = 1;
  literal->chars()[0] = stored;
  return literal;
}

// When case is ignored, a class that includes lower or upper must accept letters of both cases, so
// alpha is added. The whole lower or upper mask has to be present, since a class may consist of
// several bits and a partial overlap is not enough.
char_class_mask basic_regex_creator::widen_for_case(char_class_mask mask) const {
  if (icase_ && mask != 0 &&
      ((mask & lower_mask_) == lower_mask_ || (mask & upper_mask_) == upper_mask_))
    mask |= alpha_mask_;
  return mask;
}

program_state* basic_regex_creator::append_set(const set_description& set) {
  // A byte map has one entry per character and cannot express a two-character element, so digraphs
  // force the wide form.
  if (set.has_digraphs) return append_wide_set(set);
  auto* state = as<byte_set_state>(append_state(state_kind::byte_set, sizeof(byte_set_state)));
  bool refused = false;
  fill_byte_set(state, set, refused);
  // A null result means that a range ran backwards. The half-filled state is already in the
  // program by then, so the caller has to give up the pattern.
  return refused ? nullptr : state;
}

// Calls visit for each character between low and high, and returns false without visiting anything
// if the ends are reversed. Order means byte value, or sort key when locale collation is set.
template <class Visit>
bool basic_regex_creator::for_each_in_range(char low, char high, Visit&& visit) const {
  if ((data_.flags & regex_constants::locale_collation) == 0) {
    // Going through unsigned char puts bytes from 128 up above the ASCII ones. The unsigned
    // counter lets a range ending at 255 finish, where a char counter would wrap round and loop
    // forever.
    const unsigned from = static_cast<unsigned char>(low);
    const unsigned to = static_cast<unsigned char>(high);
    if (to < from) return false;
    for (unsigned i = from; i <= to; ++i) visit(static_cast<char>(i));
    return true;
  }
  const std::string low_key = traits_.sort_key(&low, &low + 1);
  const std::string high_key = traits_.sort_key(&high, &high + 1);
  if (high_key < low_key) return false;
  // Characters near each other in collation order need not have neighbouring codes, so all 256
  // keys are tested. Visits therefore come in code order, not in sort order.
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const std::string key = traits_.sort_key(&c, &c + 1);
    if (low_key <= key && key <= high_key) visit(c);
  }
  return true;
}

// Builds the union of the set's parts in map, then inverts it if the set is negated. The map must
// be zero on entry, which holds for a state fresh from append_state.
void basic_regex_creator::fill_byte_set(byte_set_state* state, const set_description& set,
                                        bool& refused) {
  std::uint8_t* map = state->map;
  const auto code = [](int i) { return static_cast<char>(i); };
  for (const set_char& single : set.singles) {
    const char wanted = traits_.translate(single.first, icase_);
    if (!icase_) {
      map[static_cast<unsigned char>(wanted)] = 1;
      continue;
    }
    // wanted is folded, so each byte with the same fold is entered: K and k both set their entries
    // when case is ignored.
    for (int i = 0; i < 256; ++i)
      if (traits_.translate(code(i), icase_) == wanted) map[i] = 1;
  }
  for (const auto& range : set.ranges) {
    // A range is checked and walked on its written ends; each member enters
    // with its case fold, so [W-c] takes w to z and a to c as well.
    if (!for_each_in_range(range.first.first, range.second.first, [&](char c) {
          map[static_cast<unsigned char>(traits_.translate(c, icase_))] = 1;
        })) {
      // The map is left incomplete here. append_set answers with null, so the partial contents
      // must not be used.
      refused = true;
      return;
    }
  }
  if (const char_class_mask mask = widen_for_case(set.class_mask)) {
    for (int i = 0; i < 256; ++i)
      if (traits_.is_class(code(i), mask)) map[i] = 1;
  }
  if (const char_class_mask mask = widen_for_case(set.negated_class_mask)) {
    for (int i = 0; i < 256; ++i)
      if (!traits_.is_class(code(i), mask)) map[i] = 1;
  }
  for (const set_char& equivalent : set.equivalents) {
    const char text[2] = {equivalent.first, equivalent.second};
    // Equivalents are compared by primary sort key. A byte enters the map when its own key equals
    // that of the element, which may itself be a pair.
    const std::string key = traits_.primary_sort_key(text, text + (equivalent.pair ? 2 : 1));
    for (int i = 0; i < 256; ++i) {
      const char c = code(i);
      if (traits_.primary_sort_key(&c, &c + 1) == key) map[i] = 1;
    }
  }
  // Inversion must come last, once each part has been entered. Ranges mark only folded characters,
  // so for [^a-c] without regard to case the entry for A stays 1 while that for a is 0; a lookup
  // has to fold its character first.
  if (set.negated) {
    for (int i = 0; i < 256; ++i) map[i] = map[i] ? 0 : 1;
  }
}

program_state* basic_regex_creator::append_wide_set(const set_description& set) {
  const bool collation = (data_.flags & regex_constants::locale_collation) != 0;
  // The strings are gathered here before any state is appended. That gives the exact size to ask
  // for, and a reversed range can be refused with null while the program is still unchanged.
  std::string elements;
  const auto put_chars = [&](const set_char& c) {
    // A NUL character writes nothing but its terminator. match_wide_set reads that empty string as
    // the NUL character.
    if (c.first != '\0') elements.push_back(traits_.translate(c.first, icase_));
    if (c.pair) elements.push_back(traits_.translate(c.second, icase_));
    elements.push_back('\0');
  };
  std::uint32_t singles = static_cast<std::uint32_t>(set.singles.size());
  std::uint32_t ranges = 0;
  for (const set_char& single : set.singles) put_chars(single);
  for (const auto& range : set.ranges) {
    if (icase_ && !range.first.pair && !range.second.pair) {
      // As in a byte set: every member of the written range, case-folded,
      // enters as a single.
      const bool ordered = for_each_in_range(range.first.first, range.second.first, [&](char c) {
        put_chars(set_char{traits_.translate(c, true), 0, false});
        // The count must equal the number of strings written, because match_wide_set uses it to
        // find where the ranges start. Ignoring case, a-c adds three singles and no range.
        ++singles;
      });
      if (!ordered) return nullptr;
    }
  }
  // A second pass is needed because the first may still add singles, and those must lie together
  // in front of the first range.
  for (const auto& range : set.ranges) {
    // These ranges were expanded into singles above. What remains is ranges with a digraph at an
    // end, and ranges that keep case.
    if (icase_ && !range.first.pair && !range.second.pair) continue;
    ++ranges;
    const char low[2] = {traits_.translate(range.first.first, icase_),
                         traits_.translate(range.first.second, icase_)};
    const char high[2] = {traits_.translate(range.second.first, icase_),
                          traits_.translate(range.second.second, icase_)};
    const std::string_view low_text(low, range.first.pair ? 2 : 1);
    const std::string_view high_text(high, range.second.pair ? 2 : 1);
    // The ends are stored in the form match_wide_set compares with: sort keys under locale
    // collation, plain text otherwise. The order check uses that same form, so an accepted range
    // is in order when matching too.
    if (collation) {
      const std::string low_key = traits_.sort_key(low_text.data(), low_text.data() + low_text.size());
      const std::string high_key =
          traits_.sort_key(high_text.data(), high_text.data() + high_text.size());
      if (high_key < low_key) return nullptr;
      elements.append(low_key).push_back('\0');
      elements.append(high_key).push_back('\0');
    } else {
      if (high_text < low_text) return nullptr;
      elements.append(low_text).push_back('\0');
      elements.append(high_text).push_back('\0');
    }
  }
  for (const set_char& equivalent : set.equivalents) {
    const char text[2] = {equivalent.first, equivalent.second};
    elements.append(traits_.primary_sort_key(text, text + (equivalent.pair ? 2 : 1)))
        .push_back('\0');
  }
  auto* state = as<wide_set_state>(
      append_state(state_kind::wide_set, sizeof(wide_set_state) + elements.size()));
  state->singles = singles;
  state->ranges = ranges;
  state->equivalents = static_cast<std::uint32_t>(set.equivalents.size());
  state->class_mask = widen_for_case(set.class_mask);
  state->negated_class_mask = widen_for_case(set.negated_class_mask);
  state->negated = set.negated;
  state->single_character = !set.has_digraphs;
  // Copies the strings directly behind the fixed part, in the space append_state was asked for.
  // The state must not be copied by its type alone, as the strings would be left behind.
  std::memcpy(state + 1, elements.data(), elements.size());
  return state;
}

// Records the error unless an earlier one is already kept, then throws if exceptions are on. With
// no_exceptions it returns, so callers must still leave things in order themselves.
void basic_regex_creator::internal_error() {
  if (data_.status == 0) data_.status = regex_constants::unknown_error;
  if ((data_.flags & regex_constants::no_exceptions) == 0)
    throw_without_location(regex_error(internal_error_text, regex_constants::unknown_error, 0));
}

// Reports a pattern that parsed but cannot be finished. The expression is cleared and the failure
// flag set before the throw, so the state is the same whether the caller gets an exception or a
// normal return.
void basic_regex_creator::finishing_error(const char* message) {
  if (data_.status == 0) data_.status = regex_constants::bad_pattern;
  data_.expression = nullptr;
  data_.expression_length = 0;
  finishing_failed_ = true;
  if ((data_.flags & regex_constants::no_exceptions) == 0)
    throw_without_location(regex_error(message, regex_constants::bad_pattern, 0));
}

// Completes the program in a fixed order: append the end state and the pattern text, turn
// distances into pointers, resolve calls, bypass plain groups, then compute maps. From the second
// step on the storage must not grow, since a move would break the pointers.
void basic_regex_creator::finalize(const char* first, const char* last) {
  append_state(state_kind::match_found, sizeof(program_state));
  // Measured before the pattern text is added, so fix_references refuses a link that would lead
  // into the text instead of to a state.
  const std::ptrdiff_t program_size = program_end();
  const std::size_t length = static_cast<std::size_t>(last - first);
  data_.storage.align();
  // The pattern is kept behind the states in the same block, with a terminating NUL. That extend
  // may move the block, so it has to happen before any address is stored.
  unsigned char* copy = data_.storage.extend(length + 1);
  if (length != 0) std::memcpy(copy, first, length);
  copy[length] = 0;
  data_.expression = reinterpret_cast<const char*>(copy);
  data_.expression_length = length;
  data_.status = 0;

  if (!fix_references(program_size)) return;
  data_.has_recursion = has_recursion_;
  data_.has_backreferences = has_backreferences_;
  // One entry per marked group, plus entry 0, which stands for the whole pattern.
  if (has_recursion_) recursion_marks_.assign(data_.mark_count + 1, 0);
  if (has_recursion_ && !resolve_recursions()) return;
  bypass_plain_groups();
  if (!compute_all_start_maps()) return;

  program_state* first_state = state_at(0);
  // Earlier steps leave icase_ at whatever they last used, so it is put back to the pattern's own
  // flag before the walk from the first state. The visited repeats and recursion marks are reset
  // for the same reason.
  icase_ = (data_.flags & regex_constants::ignore_case) != 0;
  visited_repeats_ = 0;
  std::fill(recursion_marks_.begin(), recursion_marks_.end(), 0);
  compute_start_map(first_state, data_.start_map, &data_.can_be_null,
                    first_branch_bit | second_branch_bit);
  if (finishing_failed_) return;
  data_.start_map[0] |= map_ready_bit;

  // Group states consume nothing and would hide a leading anchor: for (^a) the walk passes the
  // group_start and finds line_start. The match_found at the end of the chain stops the loop.
  const program_state* state = first_state;
  while (state->kind == state_kind::group_start || state->kind == state_kind::group_end)
    state = state->next.state;
  switch (state->kind) {
    case state_kind::line_start:
      data_.restart_kind = scan_kind::scan_line_starts;
      break;
    case state_kind::word_start_test:
      data_.restart_kind = scan_kind::scan_word_starts;
      break;
    case state_kind::text_start:
      data_.restart_kind = scan_kind::scan_text_start;
      break;
    case state_kind::continue_point:
      data_.restart_kind = scan_kind::scan_search_start;
      break;
    default:
      data_.restart_kind = scan_kind::scan_any_position;
      break;
  }
  mark_leading_repeat();
}

bool basic_regex_creator::fix_references(std::ptrdiff_t program_size) {
  // Every link must land on a state inside the program; a parser fault must
  // not turn into a read outside it while matching.
  const auto inside = [&](const program_state* from, std::ptrdiff_t delta) {
    // For example, with a program of 96 bytes, a state at 64 may link forward by 16 to 80, but not
    // by 32, which would land on 96, just past the last state.
    const std::ptrdiff_t target = offset_of(from) + delta;
    return target >= 0 && target < program_size &&
           target % static_cast<std::ptrdiff_t>(state_alignment) == 0;
  };
  const auto refuse = [this] {
    assert(!"regex program link out of bounds");
    data_.expression = nullptr;
    data_.expression_length = 0;
    finishing_failed_ = true;
    internal_error();
    return false;
  };
  program_state* state = state_at(0);
  while (state != nullptr) {
    switch (state->kind) {
      case state_kind::repeat:
      case state_kind::any_char_repeat:
      case state_kind::char_repeat:
      case state_kind::byte_set_repeat:
      case state_kind::wide_set_repeat:
        // Ids are handed out in program order, so an outer repeat has a lower id than one inside
        // it. The cases then fall through because a repeat is also an alternative, and both are
        // also jumps.
        as<repeat_state>(state)->id = next_repeat_id_++;
        [[fallthrough]];
      case state_kind::alternative:
        // Clearing the map also clears the ready bit in entry 0, so map_branch will not take an
        // unfinished map for a finished one.
        std::memset(as<alternative_state>(state)->start_map, 0, 256);
        as<alternative_state>(state)->can_be_null = 0;
        [[fallthrough]];
      case state_kind::jump: {
        auto* jump = as<jump_state>(state);
        if (!inside(state, jump->target.offset)) return refuse();
        jump->target.state = reinterpret_cast<program_state*>(
            reinterpret_cast<unsigned char*>(state) + jump->target.offset);
        break;
      }
      case state_kind::recurse_into_group:
        // The target of a call still holds a group number or a name hash rather than a distance,
        // so it is left for resolve_recursions.
        has_recursion_ = true;
        break;
      default:
        break;
    }
    // The distance is read and checked before the link becomes a pointer. Each link can be
    // converted only once; a second pass would take an address for a distance.
    const std::ptrdiff_t next = state->next.offset;
    if (next != 0 && !inside(state, next)) return refuse();
    state->next.state = next == 0 ? nullptr
                                  : reinterpret_cast<program_state*>(
                                        reinterpret_cast<unsigned char*>(state) + next);
    state = state->next.state;
  }
  return true;
}

// A group without capture does nothing while matching: the case it records
// is the one in force where it stands. So every link that leads to one leads
// past it (the states stay in the buffer, in program order), and the body of
// (?:x)* is the one state x. The first state stays: every attempt, and every
// call of the whole pattern, begins there and takes its case-insensitivity.
void basic_regex_creator::bypass_plain_groups() {
  program_state* const first = state_at(0);
  const auto past_plain = [first](program_state* state) {
    // Runs over several plain group states in a row, as nested groups produce, and stops at the
    // first state of the program, which has to stay reachable.
    while (state != nullptr && state != first &&
           (state->kind == state_kind::group_start || state->kind == state_kind::group_end) &&
           as<group_state>(state)->index == group_role::plain)
      state = state->next.state;
    return state;
  };
  for (program_state* state = first; state != nullptr; state = state->next.state) {
    // The link is shortened before the loop follows it, so bypassed states are not visited
    // themselves. For (?:x)* the repeat then leads to x, and x straight to the jump back.
    state->next.state = past_plain(state->next.state);
    switch (state->kind) {
      case state_kind::jump:
      case state_kind::alternative:
      case state_kind::repeat:
      case state_kind::any_char_repeat:
      case state_kind::char_repeat:
      case state_kind::byte_set_repeat:
      case state_kind::wide_set_repeat: {
        auto* jump = as<jump_state>(state);
        jump->target.state = past_plain(jump->target.state);
        break;
      }
      default:
        break;
    }
  }
}

// Replaces the group number or name hash in each call by a pointer to the group's start, and
// checks that groups named in conditions exist. It runs once parsing is over, so a call may refer
// to a group that stands later in the pattern.
bool basic_regex_creator::resolve_recursions() {
  for (program_state* state = state_at(0); state != nullptr; state = state->next.state) {
    if (state->kind == state_kind::recurse_into_group) {
      auto* recurse = as<recurse_state>(state);
      std::int64_t group = recurse->target.offset;
      // Values from first_name_hash up are name hashes, smaller ones are group numbers. An unknown
      // name yields -1, which skips the search and ends in the error below.
      if (group >= first_name_hash) group = data_.named_groups->find(static_cast<std::uint32_t>(group));
      program_state* called = nullptr;
      if (group >= 0) {
        for (program_state* p = state_at(0); p != nullptr; p = p->next.state) {
          if (p->kind == state_kind::group_start && as<group_state>(p)->index == group) {
            called = p;
            break;
          }
        }
      }
      if (called == nullptr) {
        finishing_error(
            "Encountered a forward reference to a recursive sub-expression that does not exist.");
        return false;
      }
      recurse->target.state = called;
      recurse->state_id = 0;
      // Finds the first repeat with a nonzero id between the group's start and end and stores that
      // id less one: 3 gives 2. Id 0 is passed over, since it would give -1; with no such repeat
      // the value stays 0.
      for (const program_state* p = called->next.state; p != nullptr; p = p->next.state) {
        if (is_repeat_kind(p->kind) && as<repeat_state>(p)->id != 0) {
          recurse->state_id = as<repeat_state>(p)->id - 1;
          break;
        }
        if (p->kind == state_kind::group_end && as<group_state>(p)->index == group) break;
      }
    } else if (state->kind == state_kind::condition_test) {
      const std::int32_t index = as<condition_test_state>(state)->index;
      if (index < -first_name_hash) {
        // Names are kept as -hash - 1, so a hash h is stored as -(h + 1) and comes back as h. The
        // negation is done in 64 bits because the lowest 32-bit value has no positive counterpart.
        const auto hash = static_cast<std::uint32_t>(-static_cast<std::int64_t>(index) - 1);
        if (data_.named_groups->find(hash) < 0) {
          finishing_error(
              "Encountered a forward reference to a marked sub-expression that does not exist.");
          return false;
        }
      }
    }
  }
  return true;
}

// The first loop notes each branch with the case setting in force there, and measures lookbehinds.
// The second fills the maps. Collecting first is needed because the case setting is known only by
// reading the program from the front.
bool basic_regex_creator::compute_all_start_maps() {
  struct pending {
    alternative_state* state;
    bool icase;
  };
  std::vector<pending> branches;
  branches.reserve(32);
  bool icase = (data_.flags & regex_constants::ignore_case) != 0;
  for (program_state* state = state_at(0); state != nullptr; state = state->next.state) {
    if (state->kind == state_kind::case_switch) {
      icase = as<case_switch_state>(state)->icase;
    } else if (state->kind == state_kind::alternative || is_repeat_kind(state->kind)) {
      branches.push_back(pending{as<alternative_state>(state), icase});
    } else if (state->kind == state_kind::step_back) {
      // Measured here while repeats still have their general kind, which is why lookbehind_width
      // asks specialised_kind itself. The walk starts behind the step_back and ends at the
      // assertion's group_end.
      const int width = lookbehind_width(state->next.state, group_role::assertion);
      if (width < 0) {
        finishing_error("Invalid lookbehind assertion encountered in the regular expression.");
        return false;
      }
      as<step_back_state>(state)->width = width;
    }
  }
  while (!branches.empty()) {
    // Taking branches from the back finishes inner and later ones first, so a walk from an
    // enclosing branch can mostly read ready maps instead of walking the same states again.
    const pending branch = branches.back();
    branches.pop_back();
    alternative_state* state = branch.state;
    // The two ways out of a branch share one map and are kept apart by bit. For a|b, the entry for
    // a gets the first bit and the entry for b the second.
    for (int mask : {first_branch_bit, second_branch_bit}) {
      icase_ = branch.icase;
      // Each way is a walk of its own. Marks left from the first would make the second take a
      // repeat for one it had already met and admit everything.
      visited_repeats_ = 0;
      if (has_recursion_) std::fill(recursion_marks_.begin(), recursion_marks_.end(), 0);
      const program_state* start =
          mask == first_branch_bit ? state->next.state : state->target.state;
      compute_start_map(start, state->start_map, &state->can_be_null,
                        static_cast<std::uint8_t>(mask));
      if (finishing_failed_) return false;
      state->start_map[0] |= map_ready_bit;
    }
    if (state->kind == state_kind::repeat) specialise_repeat(as<repeat_state>(state));
  }
  return true;
}

void basic_regex_creator::specialise_repeat(repeat_state* repeat) {
  // Only the kind changes. The body state and its jump stay in place, so body and exit are still
  // found through next and target.
  repeat->kind = specialised_kind(repeat);
}

// ---- start maps ----------------------------------------------------------------
//
// A walk from a state marks, in map (absent when only can-be-null is wanted),
// the characters that can begin a match from there, and sets can-be-null when
// the end of the text can; each with the walk's mask bit.

void basic_regex_creator::map_target::mark(int c) const {
  // Without a map the walk is only after can-be-null, so marking a character does nothing.
  if (map != nullptr) map[c] |= mask;
}

void basic_regex_creator::map_target::mark_all() const {
  if (map == nullptr) return;
  for (int i = 0; i < 256; ++i) map[i] |= mask;
  map[0] |= map_ready_bit;
}

// A group entered by recursion is marked only along the walk that entered it:
// other branches of the walk may enter it again without looping. The scope
// saves the path marks of the enclosing walk and gives them back at its end.
class basic_regex_creator::recursion_path_scope {
public:
  explicit recursion_path_scope(basic_regex_creator& creator)
      : creator_(creator),
        saved_at_(creator.saved_recursion_marks_.size()),
        outer_return_(creator.recursion_return_) {
    // recursion_marks_ is filled only for patterns with recursion; otherwise this copies nothing.
    // The saved bits form a stack shared by nested scopes, and saved_at_ is where this scope's
    // part begins.
    for (const std::uint8_t bits : creator.recursion_marks_)
      creator.saved_recursion_marks_.push_back(bits & recursion_on_path);
  }
  // A copy would restore and pop the same part of the stack a second time.
  recursion_path_scope(const recursion_path_scope&) = delete;
  recursion_path_scope& operator=(const recursion_path_scope&) = delete;
  ~recursion_path_scope() {
    std::vector<std::uint8_t>& marks = creator_.recursion_marks_;
    std::vector<std::uint8_t>& saved = creator_.saved_recursion_marks_;
    for (std::size_t i = 0; i != marks.size(); ++i)
      marks[i] = static_cast<std::uint8_t>((marks[i] & ~recursion_on_path) | saved[saved_at_ + i]);
    saved.resize(saved_at_);
    creator_.recursion_return_ = outer_return_;
  }

private:
  basic_regex_creator& creator_;
  std::size_t saved_at_;
  const recurse_state* outer_return_;
};

void basic_regex_creator::compute_start_map(const program_state* state, std::uint8_t* map,
                                            std::uint32_t* can_be_null, std::uint8_t mask) {
  // The scope makes this the entry for each branch of a walk: whatever calls are entered below,
  // the caller finds its path marks and pending return as they were.
  const recursion_path_scope scope(*this);
  walk_start_map(state, map_target{map, can_be_null, mask});
}

void basic_regex_creator::walk_start_map(const program_state* state, const map_target& target) {
  bool icase = icase_;
  bool after_jump = false;
  while (state != nullptr) {
    // True only for a state reached directly by a jump. For a repeat this means that its body may
    // just have run, which map_branch needs to know when deciding whether the loop can be left.
    const bool came_by_jump = after_jump;
    after_jump = false;
    switch (state->kind) {
      case state_kind::case_switch:
        icase = as<case_switch_state>(state)->icase;
        state = state->next.state;
        continue;
      case state_kind::group_start:
        // An atomic group_start is followed by a jump that would lead past the body, so the walk
        // steps over that jump to the body's first state.
        state = as<group_state>(state)->index == group_role::atomic
                    ? state->next.state->next.state
                    : state->next.state;
        continue;
      case state_kind::jump:
        state = as<jump_state>(state)->target.state;
        after_jump = true;
        continue;
      case state_kind::group_end:
        state = map_group_end(as<group_state>(state), target);
        continue;
      case state_kind::recurse_into_group:
        state = map_recursion(as<recurse_state>(state), target);
        continue;
      case state_kind::alternative:
      case state_kind::repeat:
      case state_kind::any_char_repeat:
      case state_kind::char_repeat:
      case state_kind::byte_set_repeat:
      case state_kind::wide_set_repeat:
        map_branch(as<alternative_state>(state), target, came_by_jump);
        return;
      case state_kind::line_end:
        // At a line end the next character has to be one of the separators, so the characters of
        // the following states are not marked. The end of the text also counts as a line end, and
        // whether it is enough depends on those states; hence the walk without a map.
        for (const int c : {int('\n'), int('\r'), int('\f'), 0x85}) target.mark(c);
        compute_start_map(state->next.state, nullptr, target.can_be_null, target.mask);
        return;
      case state_kind::word_start_test:
      case state_kind::word_end_test:
        map_word_test(state, target);
        return;
      case state_kind::backreference:
      case state_kind::match_found:
      case state_kind::accept_verb:
      // Every start, the end of the text too, must reach a verb, so that it
      // acts wherever it is met.
      case state_kind::commit_verb:
      case state_kind::then_verb:
        // A backreference may be empty or begin with any character, and at match_found nothing
        // more is required. Neither can rule out a start.
        target.mark_all();
        target.mark_null();
        return;
      case state_kind::text_end:
        target.mark_null();
        return;
      case state_kind::text_end_lenient:
        // The lenient end also holds before a final line break, so the break characters are
        // possible starts besides the end of the text itself.
        target.mark('\n');
        target.mark('\r');
        target.mark_null();
        return;
      case state_kind::literal:
      case state_kind::any_char:
      case state_kind::byte_set:
      case state_kind::wide_set:
        map_first_character(state, target, icase);
        return;
      default:  // zero-width tests and states that pass on
        state = state->next.state;
        continue;
    }
  }
}

// The characters one character-consuming state can begin with.
void basic_regex_creator::map_first_character(const program_state* state,
                                              const map_target& target, bool icase) {
  const auto code = [](int i) { return static_cast<char>(i); };
  switch (state->kind) {
    case state_kind::literal: {
      // Only the first character of the run matters. It was folded when stored, so when case is
      // ignored the loop looks for each character with that fold: both A and a for a stored a.
      const char first = as<literal_state>(state)->chars()[0];
      if (!icase) {
        target.mark(static_cast<unsigned char>(first));
        return;
      }
      for (int i = 0; i < 256; ++i)
        if (traits_.translate(code(i), icase) == first) target.mark(i);
      return;
    }
    case state_kind::byte_set: {
      const auto* set = as<byte_set_state>(state);
      for (int i = 0; i < 256; ++i)
        if (set->map[static_cast<unsigned char>(traits_.translate(code(i), icase))]) target.mark(i);
      return;
    }
    case state_kind::wide_set: {
      const auto* set = as<wide_set_state>(state);
      // A digraph cannot be tried on a single character, so the set admits everything. Allowing
      // too much only costs a failed attempt, while leaving out a possible start would lose
      // matches.
      if (!set->single_character) {
        target.mark_all();
        return;
      }
      const bool collation = (data_.flags & regex_constants::locale_collation) != 0;
      for (int i = 0; i < 256; ++i) {
        const char c = code(i);
        // Runs the real matching routine on a text of one character; a result other than the start
        // means that it was consumed. The map thus agrees with matching on negation, folding and
        // collation.
        if (match_wide_set(*set, &c, &c + 1, traits_, icase, collation) != &c) target.mark(i);
      }
      return;
    }
    default:  // any_char
      target.mark_all();
      return;
  }
}

// \< and \>: the following states are mapped apart, so that bits this walk
// set before are not cleared with the non-word (or word) characters.
void basic_regex_creator::map_word_test(const program_state* state, const map_target& target) {
  // A fresh local map, so its bits come only from the states behind the test. For \<[a-] that map
  // has a and the hyphen; only a is a word character, so only a is passed on.
  std::uint8_t following[256] = {};
  std::uint32_t following_null = 0;
  compute_start_map(state->next.state, following, &following_null, target.mask);
  const bool want_word = state->kind == state_kind::word_start_test;
  for (int i = 0; i < 256; ++i) {
    if ((following[i] & target.mask) &&
        traits_.is_class(static_cast<char>(i), word_mask_) == want_word)
      target.mark(i);
  }
  *target.can_be_null |= following_null;
}

// An alternative or repeat: its own map when it is done (it may be the one
// being filled), else both branches; a repeat met again on this walk admits
// everything. The second branch of a repeat counts when it may be skipped.
void basic_regex_creator::map_branch(const alternative_state* branch, const map_target& target,
                                     bool came_by_jump) {
  constexpr unsigned both_branches = first_branch_bit | second_branch_bit;
  if (branch->start_map[0] & map_ready_bit) {
    // Arriving at the branch leaves both ways open, so an entry with either bit counts. It is
    // marked with the bit of the present walk, not with the bits found in the branch's map.
    for (int i = 0; i < 256; ++i)
      if (branch->start_map[i] & both_branches) target.mark(i);
    if (branch->can_be_null & both_branches) target.mark_null();
    return;
  }
  const bool is_repeat = branch->kind != state_kind::alternative;
  if (is_repeat) {
    const std::int32_t id = as<repeat_state>(branch)->id;
    // The repeats met on a walk are kept as bits of one 64-bit value. A repeat with too high an id
    // to be tracked is treated as if met before: everything is admitted, which keeps the walk
    // finite.
    if (id >= max_visited_repeats || (visited_repeats_ & (std::uint64_t(1) << id))) {
      target.mark_all();
      target.mark_null();
      return;
    }
    visited_repeats_ |= std::uint64_t(1) << id;
  }
  compute_start_map(branch->next.state, target.map, target.can_be_null, target.mask);
  // x{2,} entered from the front can begin only with x. x* may be skipped, so what follows counts
  // as well. Coming back by a jump, the body may have run often enough, so the exit counts
  // whatever min is.
  if (!is_repeat || as<repeat_state>(branch)->min == 0 || came_by_jump)
    compute_start_map(branch->target.state, target.map, target.can_be_null, target.mask);
}

// The end of a group: of an assertion or special group, everything; of the
// group a recursion on this walk called, back after the call; of a group
// called elsewhere, also what follows its first call. Returns where the walk
// goes on (null: it stops).
const program_state* basic_regex_creator::map_group_end(const group_state* end,
                                                        const map_target& target) {
  const std::int32_t index = end->index;
  if (index < 0) {
    target.mark_all();
    target.mark_null();
    return nullptr;
  }
  if (recursion_return_ != nullptr && index > 0 &&
      as<group_state>(recursion_return_->target.state)->index == index) {
    // The end of the called group continues behind the call. The pending return and the path mark
    // are cleared, because the call is complete and the group may now be called again.
    const program_state* after_call = recursion_return_->next.state;
    recursion_return_ = nullptr;
    recursion_marks_[static_cast<std::size_t>(index)] &= ~recursion_on_path;
    return after_call;
  }
  // The walk reached the end without having entered through a call, for example when it started
  // inside the group. The group may still be running as a called one, so the states behind the
  // call are walked too, once per group, before going on normally.
  if (has_recursion_ && index > 0) {
    const recurse_state* caller = first_call_of(index);
    const auto group = static_cast<std::size_t>(index);
    if (caller != nullptr && group < recursion_marks_.size() &&
        (recursion_marks_[group] & recursion_caller_walked) == 0) {
      recursion_marks_[group] |= recursion_caller_walked;
      compute_start_map(caller->next.state, target.map, target.can_be_null, target.mask);
    }
  }
  return end->next.state;
}

const recurse_state* basic_regex_creator::first_call_of(std::int32_t group) const {
  for (const program_state* p = state_at(0); p != nullptr; p = p->next.state) {
    // Reads the target as a state pointer, so it may be used only after resolve_recursions.
    if (p->kind == state_kind::recurse_into_group &&
        as<group_state>(as<recurse_state>(p)->target.state)->index == group)
      return as<recurse_state>(p);
  }
  return nullptr;
}

// A call: into the called group the first time on this walk (a call met
// again there admits everything); a group called again on the same path
// recurses without consuming anything.
const program_state* basic_regex_creator::map_recursion(const recurse_state* recurse,
                                                        const map_target& target) {
  const auto group = static_cast<std::size_t>(
      std::max<std::int32_t>(0, as<group_state>(recurse->target.state)->index));
  // A consuming state ends the walk, so meeting the group again on one path means that nothing was
  // consumed between. In ((?1)a) the first call enters group 1 and meets the same call at once,
  // which is refused.
  if (group < recursion_marks_.size() && (recursion_marks_[group] & recursion_on_path)) {
    finishing_error("Encountered an infinite recursion.");
    return nullptr;
  }
  if (group < recursion_marks_.size()) recursion_marks_[group] |= recursion_on_path;
  // One pending call is remembered, and map_group_end uses it to find the way back. A second call
  // met while that place is taken is not followed, so it admits everything.
  if (recursion_return_ == nullptr) {
    recursion_return_ = recurse;
    return recurse->target.state;
  }
  target.mark_all();
  target.mark_null();
  return nullptr;
}

// Adds up the characters consumed up to the end of the group, or returns the negative
// not_fixed_width when the length can vary or exceeds max_lookbehind_width. It walks pointers, so
// links and calls must be resolved.
int basic_regex_creator::lookbehind_width(const program_state* state, std::int32_t stop_group) {
  // The walk ends at the group_end of stop_group, or of the assertion when
  // stop_group is group_role::assertion.
  const auto ends_walk = [stop_group](std::int32_t index) {
    return stop_group == group_role::assertion ? is_assertion_role(index) : index == stop_group;
  };
  std::int64_t total = 0;
  while (state != nullptr) {
    switch (state->kind) {
      case state_kind::literal:
        total += as<literal_state>(state)->length;
        break;
      case state_kind::any_char:
      case state_kind::byte_set:
        total += 1;
        break;
      case state_kind::wide_set:
        if (!as<wide_set_state>(state)->single_character) return not_fixed_width;
        total += 1;
        break;
      case state_kind::group_start: {
        const std::int32_t index = as<group_state>(state)->index;
        if (is_assertion_role(index)) {
          // A nested assertion consumes nothing. The jump behind its start leads over the body,
          // and the walk resumes one state after the jump's target.
          state = as<jump_state>(state->next.state)->target.state->next.state;
          continue;
        }
        if (index == group_role::atomic) {
          state = state->next.state->next.state;
          continue;
        }
        break;
      }
      case state_kind::group_end:
        if (ends_walk(as<group_state>(state)->index)) return static_cast<int>(total);
        break;
      case state_kind::jump:
        state = as<jump_state>(state)->target.state;
        continue;
      case state_kind::alternative: {
        // Each way is measured right to the end of the walk, including what both share, so the
        // result is final. In (a|b)c both ways give 2; in (a|bc)d they give 2 and 3, and the width
        // is not fixed.
        const int first = lookbehind_width(state->next.state, stop_group);
        const int second = lookbehind_width(as<alternative_state>(state)->target.state, stop_group);
        if (first < 0 || first != second) return not_fixed_width;
        total += first;
        return total > max_lookbehind_width ? not_fixed_width : static_cast<int>(total);
      }
      case state_kind::repeat:
      case state_kind::any_char_repeat:
      case state_kind::char_repeat:
      case state_kind::byte_set_repeat:
      case state_kind::wide_set_repeat: {
        const auto* repeat = as<repeat_state>(state);
        const state_kind kind =
            state->kind == state_kind::repeat ? specialised_kind(repeat) : state->kind;
        // A repeat has a fixed width only if its body is one character and its count is exact:
        // x{3} adds 3, x{2,3} is refused.
        if (kind == state_kind::repeat || repeat->min != repeat->max) return not_fixed_width;
        total += static_cast<std::int64_t>(
            std::min<std::size_t>(repeat->min, std::size_t(max_lookbehind_width) + 1));
        if (total > max_lookbehind_width) return not_fixed_width;
        state = repeat->target.state;
        continue;
      }
      case state_kind::recurse_into_group: {
        const int width = called_group_width(as<recurse_state>(state));
        if (width < 0) return not_fixed_width;
        total += width;
        break;
      }
      case state_kind::grapheme_cluster:
      case state_kind::step_back:
      case state_kind::backreference:
        return not_fixed_width;
      default:
        break;
    }
    // Checked after each state, so the total stays small enough for the return as int.
    if (total > max_lookbehind_width) return not_fixed_width;
    state = state->next.state;
  }
  return not_fixed_width;
}

int basic_regex_creator::called_group_width(const recurse_state* recurse) {
  const std::int32_t group = as<group_state>(recurse->target.state)->index;
  // A call of the whole pattern contains the lookbehind itself.
  if (group <= 0) return not_fixed_width;
  // Widths are kept per group, so a group called from several lookbehinds is measured once. The
  // vector is not resized afterwards, which keeps the reference below valid during the nested
  // measurement.
  if (group_widths_.empty()) group_widths_.assign(data_.mark_count + 1, width_unknown);
  int& width = group_widths_[static_cast<std::size_t>(group)];
  if (width == width_unknown) {
    width = not_fixed_width;  // while measured: a group that calls itself has no fixed width
    width = lookbehind_width(recurse->target.state->next.state, group);
  }
  return width;
}

// Passes over zero-width states and group borders to the first state that can consume text, and
// flags it if it is a specialised repeat. It must run after compute_all_start_maps, which gives
// repeats their special kinds.
void basic_regex_creator::mark_leading_repeat() {
  program_state* state = state_at(0);
  while (state != nullptr) {
    switch (state->kind) {
      case state_kind::group_start: {
        const std::int32_t index = as<group_state>(state)->index;
        if (index >= 0) {
          state = state->next.state;
        } else if (is_assertion_role(index)) {
          // Skips the assertion's body, as its states only look at the text. A repeat inside it is
          // not the one that begins the match.
          state = as<jump_state>(state->next.state)->target.state->next.state;
        } else if (index == group_role::atomic) {
          state = state->next.state->next.state;
        } else {
          return;
        }
        continue;
      }
      case state_kind::group_end:
      case state_kind::line_start:
      case state_kind::line_end:
      case state_kind::word_boundary_test:
      case state_kind::inside_word_test:
      case state_kind::word_start_test:
      case state_kind::word_end_test:
      case state_kind::text_start:
      case state_kind::text_end:
      case state_kind::continue_point:
        state = state->next.state;
        continue;
      // Any other kind ends the search, because the state found here is the one the match begins
      // with.
      default:
        break;
    }
    break;
  }
  // A general repeat is not flagged, and neither is any repeat in a pattern that contains a
  // backreference.
  if (state != nullptr && is_specialised_repeat(state->kind) && !has_backreferences_)
    as<repeat_state>(state)->leading = true;
}

}  // namespace vorlix::re_detail_500
