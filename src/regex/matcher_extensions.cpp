// Lookaround, conditionals, \K, recursion with its frames and marker
// counters, the verbs and their unwinding, POSIX leftmost-longest matching,
// partial matches and continued searches, plugged into the machine through
// its hooks. A recursion frame saves the results (spans and open starts) at
// the call; a return saves them again so that backtracking can re-enter it.
#include "regex/matcher_extensions.hpp"

#include "regex/block_cache.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <algorithm>

namespace vorlix::re_detail_500 {
namespace {

namespace rc = regex_constants;
using access = match_results_access;

// Saved result objects share the budget of the backtrack stack's blocks.
constexpr std::size_t saved_bytes_limit = matcher::max_extra_blocks * block_size;

void check_saved_room(const matcher::extension_state& state, std::size_t more) {
  const std::size_t spans = state.saved_spans.size() + state.returned_spans.size() + more;
  if (spans * (sizeof(capture_span) + sizeof(const char*)) > saved_bytes_limit)
    throw_without_location(regex_error(rc::out_of_stack));
}

// Leftmost-longest: at the first sub-match where the two differ, the
// candidate wins by starting earlier, by being longer from the same start, or
// by taking part where the kept one does not.
bool better(const capture_span* candidate, const capture_span* kept, unsigned count) {
  for (unsigned i = 0; i != count; ++i) {
    const capture_span& c = candidate[i];
    const capture_span& k = kept[i];
    if (c.matched != k.matched) return c.matched;
    if (!c.matched) continue;
    if (c.first != k.first) return c.first < k.first;
    if (c.second != k.second) return c.second > k.second;
  }
  return false;
}

}  // namespace

matcher::extension_state& matcher::extensions() {
  if (extensions_ == nullptr) extensions_ = std::make_unique<extension_state>();
  return *extensions_;
}

// ---- helpers of the layer ------------------------------------------------------

struct matcher_layer {
  static bool condition_holds(matcher& m, std::int32_t index) {
    if (index == define_condition) return false;
    if (index == 0) return m.in_recursion_;
    const auto& names = m.expression_.named_groups->entries;
    if (index > 0) {
      if (index < first_name_hash)
        return static_cast<unsigned>(index) < m.group_count_ && m.spans_[index].matched;
      for (const named_group& entry : names) {
        if (entry.hash == static_cast<std::uint32_t>(index) &&
            static_cast<unsigned>(entry.index) < m.group_count_ && m.spans_[entry.index].matched)
          return true;
      }
      return false;
    }
    if (!m.in_recursion_) return false;
    const std::int32_t called = m.extensions_->frames.back().group;
    const std::int64_t value = -static_cast<std::int64_t>(index) - 1;
    if (value < first_name_hash) return called == value;
    for (const named_group& entry : names)
      if (entry.hash == static_cast<std::uint32_t>(value) && entry.index == called) return true;
    return false;
  }

  // Pushes a marker counter: a recursion entered (closing false) or left.
  static void push_marker(matcher& m, std::int32_t group, bool closing) {
    auto* record = m.push<counter_record>(record_kind::repeat_counter);
    repeat_counter& counter = record->counter;
    counter.id = -(group + 2);
    counter.count = closing ? 1 : 0;
    counter.start = m.position_;
    counter.previous = m.counters_;
    counter.head = &m.counters_;
    m.counters_ = &counter;
  }

  static bool enter_recursion(matcher& m, const recurse_state* recurse) {
    const auto* called = static_cast<const group_state*>(recurse->target.state);
    const std::int32_t group = called->index;
    matcher::extension_state& x = m.extensions();
    for (auto frame = x.frames.rbegin(); frame != x.frames.rend(); ++frame) {
      if (frame->group != group) continue;
      if (frame->position == m.position_) return false;  // it would consume nothing
      break;
    }
    const unsigned count = m.group_count_;
    check_saved_room(x, count);
    m.steps_taken_ += count;  // saving the results costs as many states
    m.push<backtrack_record>(record_kind::recursion_exit);
    if (x.frames.capacity() == 0) {
      x.frames.reserve(50);
      x.saved_spans.reserve(50 * std::size_t(count));
      x.saved_opens.reserve(50 * std::size_t(count));
    }
    x.frames.push_back({group, recurse->next.state, m.position_});
    x.saved_spans.insert(x.saved_spans.end(), m.spans_, m.spans_ + count);
    x.saved_opens.insert(x.saved_opens.end(), m.open_starts_, m.open_starts_ + count);
    m.in_recursion_ = true;
    m.state_ = called;
    push_marker(m, group, false);
    return true;
  }

  // The innermost frame's group ended: matching goes on after the call with
  // the results the call saw.
  static void return_from_recursion(matcher& m) {
    matcher::extension_state& x = *m.extensions_;
    const matcher::extension_state::frame frame = x.frames.back();
    const unsigned count = m.group_count_;
    const std::size_t saved = (x.frames.size() - 1) * count;
    check_saved_room(x, 2 * std::size_t(count));
    m.steps_taken_ += 2 * std::uint64_t(count);
    auto* record = m.push<recursion_return_record>(record_kind::recursion_return);
    record->entry = x.returned.size();
    x.returned.push_back(frame);
    x.returned_spans.insert(x.returned_spans.end(), x.saved_spans.begin() + saved,
                            x.saved_spans.begin() + saved + count);
    x.returned_spans.insert(x.returned_spans.end(), m.spans_, m.spans_ + count);
    x.returned_opens.insert(x.returned_opens.end(), x.saved_opens.begin() + saved,
                            x.saved_opens.begin() + saved + count);
    x.returned_opens.insert(x.returned_opens.end(), m.open_starts_, m.open_starts_ + count);
    std::copy_n(x.saved_spans.begin() + saved, count, m.spans_);
    std::copy_n(x.saved_opens.begin() + saved, count, m.open_starts_);
    x.frames.pop_back();
    x.saved_spans.resize(saved);
    x.saved_opens.resize(saved);
    m.in_recursion_ = !x.frames.empty();
    m.state_ = frame.return_state;
    push_marker(m, frame.group, true);
  }

  static void unwind_recursion_return(matcher& m, const recursion_return_record* record,
                                      bool matched) {
    matcher::extension_state& x = *m.extensions_;
    const unsigned count = m.group_count_;
    const std::size_t entry = record->entry;
    const std::size_t at = 2 * entry * count;
    if (!matched) {
      // Backtracking goes back inside the recursion, which was entered where
      // the call was made.
      x.frames.push_back(x.returned[entry]);
      x.saved_spans.insert(x.saved_spans.end(), x.returned_spans.begin() + at,
                           x.returned_spans.begin() + at + count);
      x.saved_opens.insert(x.saved_opens.end(), x.returned_opens.begin() + at,
                           x.returned_opens.begin() + at + count);
      std::copy_n(x.returned_spans.begin() + at + count, count, m.spans_);
      std::copy_n(x.returned_opens.begin() + at + count, count, m.open_starts_);
      m.in_recursion_ = true;
    }
    x.returned.resize(entry);
    x.returned_spans.resize(at);
    x.returned_opens.resize(at);
  }

  static void unwind_recursion_exit(matcher& m, bool matched) {
    matcher::extension_state& x = *m.extensions_;
    if (matched || x.frames.empty()) return;
    const unsigned count = m.group_count_;
    const std::size_t saved = (x.frames.size() - 1) * count;
    std::copy_n(x.saved_spans.begin() + saved, count, m.spans_);
    std::copy_n(x.saved_opens.begin() + saved, count, m.open_starts_);
    m.position_ = x.frames.back().position;
    x.frames.pop_back();
    x.saved_spans.resize(saved);
    x.saved_opens.resize(saved);
    m.in_recursion_ = !x.frames.empty();
  }

  // Gives the groups a matched body set back what they held before it.
  static void restore_kept(matcher& m, kept_groups& kept) {
    for (std::size_t i = 0; i != kept.size(); ++i) {
      m.spans_[kept[i].index] = kept[i].previous;
      m.open_starts_[kept[i].index] = kept[i].previous_open;
    }
  }

  static void begin_assertion(matcher& m, const group_state* group) {
    const auto* lead = static_cast<const jump_state*>(group->next.state);
    auto* record = m.push<assertion_record>(record_kind::assertion);
    record->state = lead->target.state->next.state;
    record->position = m.position_;
    record->positive = group->index == group_role::assertion;
    matcher::extension_state& x = m.extensions();
    if (x.assertion_depth == x.assertion_kept.size())
      x.assertion_kept.push_back(std::make_unique<kept_groups>());
    else
      *x.assertion_kept[x.assertion_depth] = kept_groups();
    x.outer_kept.push_back(m.kept_groups_);
    m.kept_groups_ = x.assertion_kept[x.assertion_depth++].get();
    m.state_ = lead->next.state;
  }

  static bool unwind_assertion(matcher& m, const assertion_record* record, bool matched) {
    const bool positive = record->positive;
    const program_state* resume = record->state;
    const char* position = record->position;
    m.pop(record);
    matcher::extension_state& x = *m.extensions_;
    kept_groups& kept = *x.assertion_kept[--x.assertion_depth];
    m.kept_groups_ = x.outer_kept.back();
    x.outer_kept.pop_back();
    const bool succeeded = matched == positive;
    m.recursive_result_ = positive ? matched : !matched;
    m.unwound_lookahead_ = true;
    if (!succeeded) {
      // A negative assertion failed because its body matched: the groups
      // the body set did not take part.
      if (matched) restore_kept(m, kept);
      return false;
    }
    if (matched) m.push_kept(kept);
    m.state_ = resume;
    m.position_ = position;
    return true;
  }

  // (?(condition)yes|no): the group start is followed by an alternative
  // whose first state is the condition.
  static bool run_conditional(matcher& m, const group_state* group) {
    const auto* branch = static_cast<const alternative_state*>(group->next.state);
    const program_state* condition = branch->next.state;
    if (condition->kind == state_kind::condition_test) {
      const bool holds =
          condition_holds(m, static_cast<const condition_test_state*>(condition)->index);
      m.state_ = holds ? condition->next.state : branch->target.state;
      return true;
    }
    // An assertion, run in a nested machine from its body.
    const auto* assertion = static_cast<const group_state*>(condition);
    const auto* lead = static_cast<const jump_state*>(assertion->next.state);
    const program_state* after = lead->target.state->next.state;
    const bool negative = assertion->index == group_role::negative_assertion;
    const char* const position = m.position_;
    kept_groups kept;
    kept_groups* const outer_kept = m.kept_groups_;
    m.kept_groups_ = &kept;
    m.state_ = lead->next.state;
    ++m.extensions().condition_depth;
    const bool matched = m.run_machine();
    --m.extensions_->condition_depth;
    m.kept_groups_ = outer_kept;
    m.position_ = position;
    // What a condition's body captured stays, as the condition's outcome,
    // also when a negative condition is false; backtracking past the
    // conditional gives it back.
    if (matched) m.push_kept(kept);
    m.state_ = matched != negative ? after : branch->target.state;
    return true;
  }
};

// ---- state execution --------------------------------------------------------

bool matcher::execute_extension() {
  const program_state* state = state_;
  switch (state->kind) {
    case state_kind::group_start: {
      const auto* group = static_cast<const group_state*>(state);
      switch (group->index) {
        case group_role::assertion:
        case group_role::negative_assertion:
          matcher_layer::begin_assertion(*this, group);
          return true;
        case group_role::conditional:
          return matcher_layer::run_conditional(*this, group);
        case group_role::then_scope:
          push<backtrack_record>(record_kind::then_scope);
          break;
        case group_role::reset_start: {
          // \K: the whole match starts here; in an assertion it could start
          // after the end, so there it does nothing.
          const extension_state* x = extensions_.get();
          if (x != nullptr && (x->assertion_depth != 0 || x->condition_depth != 0)) break;
          push_group(0);
          spans_[0].first = spans_[-1].second = position_;
          spans_[-1].matched = spans_[-1].first != position_;
          break;
        }
        default:
          break;
      }
      state_ = state->next.state;
      return true;
    }
    case state_kind::group_end: {
      const std::int32_t index = static_cast<const group_state*>(state)->index;
      if (is_assertion_role(index)) {
        state_ = nullptr;  // the assertion body matched: its record decides
        return true;
      }
      if (index > 0 && in_recursion_ && extensions_->frames.back().group == index) {
        matcher_layer::return_from_recursion(*this);
        return true;
      }
      state_ = state->next.state;
      return true;
    }
    case state_kind::step_back: {
      const std::int32_t width = static_cast<const step_back_state*>(state)->width;
      if (position_ - text_origin_ < width) return false;
      position_ -= width;
      state_ = state->next.state;
      return true;
    }
    case state_kind::condition_test:
      matcher_layer::condition_holds(*this, static_cast<const condition_test_state*>(state)->index);
      state_ = state->next.state;
      return true;
    case state_kind::recurse_into_group:
      return matcher_layer::enter_recursion(*this, static_cast<const recurse_state*>(state));
    case state_kind::fail_verb:
      return false;
    case state_kind::accept_verb:
      return continue_accept(state->next.state);
    case state_kind::commit_verb:
      switch (static_cast<const commit_state*>(state)->which) {
        case 2:  // COMMIT: no later start
          next_start_from_ = range_end_;
          break;
        case 1:  // SKIP: the next start is here
          if (position_ > attempt_start_) next_start_from_ = position_ - 1;
          break;
        default:  // PRUNE
          break;
      }
      push<backtrack_record>(record_kind::commit);
      state_ = state->next.state;
      return true;
    case state_kind::then_verb:
      push<backtrack_record>(record_kind::then);
      state_ = state->next.state;
      return true;
    default:
      return false;
  }
}

bool matcher::continue_accept(const program_state* from) {
  const std::int32_t called = in_recursion_ ? extensions_->frames.back().group : -1;
  const program_state* state = from;
  while (state != nullptr) {
    if (state->kind == state_kind::match_found) break;
    if (state->kind == state_kind::group_start) {
      const std::int32_t index = static_cast<const group_state*>(state)->index;
      if (is_assertion_role(index) || index == group_role::atomic) {
        // Lookaround and atomic groups lead with a jump to their end.
        state = static_cast<const jump_state*>(state->next.state)->target.state->next.state;
        continue;
      }
      if (index != group_role::reset_start && index != group_role::then_scope) {
        int depth = 1;
        for (state = state->next.state; state != nullptr; state = state->next.state) {
          if (state->kind == state_kind::group_start &&
              static_cast<const group_state*>(state)->index != group_role::reset_start &&
              static_cast<const group_state*>(state)->index != group_role::then_scope)
            ++depth;
          else if (state->kind == state_kind::group_end && --depth == 0)
            break;
        }
        if (state == nullptr) break;
      }
    } else if (state->kind == state_kind::group_end) {
      const std::int32_t index = static_cast<const group_state*>(state)->index;
      // The called group's end returns from the recursion (a call of the
      // whole pattern returns at the match state); an assertion's end ends it.
      if ((index > 0 && index == called) || is_assertion_role(index)) break;
      if (index == group_role::atomic) {
        accepting_ = true;  // the atomic body ends here; the walk goes on after it
        break;
      }
      if (index > 0 && (flags_ & rc::no_group_capture) == 0) {
        spans_[index] = capture_span{open_starts_[index], position_, true};
        last_closed_group_ = index;
      }
    }
    state = state->next.state;
  }
  state_ = state;
  return state != nullptr;
}

bool matcher::match_found_extension() {
  if (in_recursion_) {
    // Only a recursion into the whole pattern reaches the match state.
    if (extensions_->frames.back().group != 0) return false;
    matcher_layer::return_from_recursion(*this);
    return true;
  }
  spans_[0].second = position_;
  spans_[0].matched = true;
  extension_state& x = extensions();
  if (!x.has_best || better(spans_, x.best.data(), group_count_)) {
    x.best.assign(spans_, spans_ + group_count_);
    x.has_best = true;
  }
  if (flags_ & rc::any_match_will_do) {
    found_match_ = true;
    state_ = nullptr;
    return true;
  }
  return false;  // look for a longer candidate
}

// ---- unwinding --------------------------------------------------------------

bool matcher::unwind_extension(backtrack_record* record, bool matched) {
  switch (record->kind) {
    case record_kind::assertion:
      return matcher_layer::unwind_assertion(*this, static_cast<assertion_record*>(record),
                                             matched);
    case record_kind::recursion_return:
      matcher_layer::unwind_recursion_return(
          *this, static_cast<const recursion_return_record*>(record), matched);
      pop(record);
      return false;
    case record_kind::recursion_exit:
      matcher_layer::unwind_recursion_exit(*this, matched);
      pop(record);
      return false;
    case record_kind::commit:
      // Everything this machine run could still try is abandoned, up to an
      // assertion that the commit was made in.
      pop(record);
      {
        // Leading repeats unwound here are abandoned, not retried: where the
        // next attempt starts stays as it was.
        const char* const next_start = next_start_from_;
        while (unwind(matched) && !unwound_lookahead_) {
        }
        next_start_from_ = next_start;
      }
      if (unwound_lookahead_ && state_ != nullptr) push<backtrack_record>(record_kind::commit);
      inside_atomic_ = false;
      return true;
    case record_kind::then: {
      pop(record);
      if (matched || then_search_) return false;
      // Back to where the alternation holding the verb began, and past it:
      // its other branches are abandoned. Without one the attempt ends.
      const char* const next_start = next_start_from_;
      then_search_ = true;
      while (unwind(false) && then_search_) {
      }
      const bool scope_found = !then_search_;
      then_search_ = false;
      next_start_from_ = next_start;
      if (scope_found) unwind(false);
      return true;
    }
    case record_kind::then_scope:
      pop(record);
      if (matched || !then_search_) return false;
      then_search_ = false;
      state_ = nullptr;
      return true;
    default:
      pop(record);
      return false;
  }
}

// ---- the search -----------------------------------------------------------------

const repeat_counter* matcher::skip_recursion(const repeat_counter* marker) const {
  if (marker->count == 0) return nullptr;  // the current recursion began here
  int depth = 1;
  for (const repeat_counter* p = marker->previous; p != nullptr; p = p->previous) {
    if (p->id >= 0) continue;
    depth += p->count != 0 ? 1 : -1;
    if (depth == 0) return p;
  }
  return nullptr;
}

const char* matcher::partial_literal(const literal_state* literal, const char* position) const {
  const char* chars = literal->chars();
  for (const char* p = position; p != range_end_; ++p, ++chars)
    if (translate(*p) != *chars) return position;
  return range_end_;
}

void matcher::finish_attempt() {
  extension_state* x = extensions_.get();
  if (x != nullptr && x->has_best) {
    std::copy(x->best.begin(), x->best.end(), spans_);
    x->has_best = false;
    found_match_ = true;
  }
  if (!found_match_ && partial_match_ && (flags_ & rc::allow_partial)) {
    // What was seen reached the end of the text: a match from the attempt start.
    spans_[0] = capture_span{attempt_start_, range_end_, true};
    position_ = range_end_;
    found_match_ = true;
  }
  if (found_match_) {
    spans_[-1].second = spans_[0].first;
    spans_[-1].matched = spans_[-1].first != spans_[0].first;
  }
}

bool matcher::start_continued_search() {
  auto& spans = access::spans(results_);
  const bool has_previous = results_.size() != 0;
  const capture_span previous = has_previous ? spans[2] : capture_span{};
  start_search();
  if (!previous.matched || previous.second < range_start_ || previous.second > range_end_)
    return true;
  search_base_ = position_ = previous.second;
  spans[1] = capture_span{search_base_, search_base_, false};
  if (previous.first == previous.second && (flags_ & rc::no_empty_match) == 0) {
    if (previous.second == range_end_) return false;
    ++position_;
  }
  return true;
}

}  // namespace vorlix::re_detail_500
