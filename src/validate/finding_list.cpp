// Keeping each code's first findings by position: the heap holds one more than
// are reported, so that the position of the first one left out is known and the
// summary sorts right after the last one reported.
#include "validate/finding_list.hpp"

#include <algorithm>
#include <tuple>

namespace vorlix {

const char* severity_name(finding_severity severity) {
  switch (severity) {
    case finding_severity::error: return "error";
    case finding_severity::warning: return "warning";
    case finding_severity::note: return "note";
  }
  // Reached only by a value outside the enumeration.
  return "error";
}

}  // namespace vorlix

namespace vorlix::validate_detail {

namespace {
// Longer texts are cut in messages; the file has them whole.
constexpr std::size_t longest_quoted = 60;
}  // namespace

// The sequence number breaks ties, so no two entries compare equal and the order is fully
// determined. As the heap's comparison it puts the latest position at the front.
bool finding_list::before(const entry& a, const entry& b) {
  return std::tie(a.found.line, a.found.column, a.sequence) < std::tie(b.found.line, b.found.column, b.sequence);
}

// Agrees with add(): a finding at the same position as the last one kept is refused, since its
// sequence number would be higher.
bool finding_list::wanted(std::string_view code, text_position at) const {
  const auto found = codes.find(code);
  if (found == codes.end() || found->second.kept.size() <= most_per_code) return true;
  const finding& last = found->second.kept.front().found;
  return std::tie(at.line, at.column) < std::tie(last.line, last.column);
}

void finding_list::add(finding_severity severity, text_position at, std::string_view code, std::string message) {
  auto place = codes.find(code);
  if (place == codes.end()) place = codes.emplace(std::string(code), per_code()).first;
  per_code& slot = place->second;
  // Counts dropped findings too; take() needs the full number.
  ++slot.count;
  entry fresh{finding{severity, at.line, at.column, place->first, std::move(message)}, sequence++};
  // "<=" rather than "<" leaves room for the one extra entry that will carry the summary.
  if (slot.kept.size() <= most_per_code) {
    slot.kept.push_back(std::move(fresh));
    std::push_heap(slot.kept.begin(), slot.kept.end(), before);
    return;
  }
  if (!before(fresh, slot.kept.front())) return;
  // pop_heap moves the latest entry to the back, where the earlier newcomer replaces it.
  std::pop_heap(slot.kept.begin(), slot.kept.end(), before);
  slot.kept.back() = std::move(fresh);
  std::push_heap(slot.kept.begin(), slot.kept.end(), before);
}

std::vector<finding> finding_list::take() {
  std::vector<entry> all;
  for (auto& [code, slot] : codes) {
    std::sort_heap(slot.kept.begin(), slot.kept.end(), before);
    if (slot.kept.size() > most_per_code) {
      entry& first_left_out = slot.kept.back();
      // The extra entry is itself among those left out: with a limit of 100 and 250 met, 101 are
      // kept and the last becomes "... and 150 more".
      first_left_out.found.message = "... and " + std::to_string(slot.count - most_per_code) + " more";
    }
    std::move(slot.kept.begin(), slot.kept.end(), std::back_inserter(all));
  }
  codes.clear();
  // At one position, findings are ordered by code, then as met.
  std::sort(all.begin(), all.end(), [](const entry& a, const entry& b) {
    return std::tie(a.found.line, a.found.column, a.found.code, a.sequence) <
           std::tie(b.found.line, b.found.column, b.found.code, b.sequence);
  });
  std::vector<finding> sorted;
  sorted.reserve(all.size());
  for (entry& e : all) sorted.push_back(std::move(e.found));
  return sorted;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  const bool cut = text.size() > longest_quoted;
  // Cut before escaping, so the limit counts bytes of the file; the output may be longer, as a
  // newline becomes "\x0a".
  if (cut) text = text.substr(0, longest_quoted);
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and be taken for control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      static const char digits[] = "0123456789abcdef";
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 15];
    } else {
      out += c;
    }
  }
  out += cut ? "...'" : "'";
  return out;
}

}  // namespace vorlix::validate_detail
