// Runs the external regex corpus (Perl's re_tests and PCRE2's testinput1, with
// Perl 5.36's outcomes) through compile and search, every case of it. Cases
// that cannot agree by design are listed with their reason in
// conformance_departures.tsv; a listed case that agrees is reported too, so
// the list stays exact.
#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace rc = vorlix::regex_constants;

// Empty fields are kept, so columns hold their positions: "a||b" split at the bar gives "a", ""
// and "b", and an empty line gives one empty field.
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = line.find(separator, start);
    // For the last field end is npos, and the huge count that results is clipped by substr to the
    // rest of the line.
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::string percent_decode(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the percent sign, so "%41" becomes "A" while a trailing
    // "%4" is copied as it is. The first of the two must be a hex digit, or stoi may throw.
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

// The pattern and subject are held decoded, but group0 and groups stay encoded: the groups are
// split at "|" first, and decoding earlier would turn an escaped bar into a separator.
struct corpus_case {
  std::string id;
  std::string pattern;
  std::string flags;
  std::string subject;
  std::string expect;
  std::string group0;
  std::string groups;  // as written in the file
};

// A missing Perl letter also sets a flag here: without m the anchors are limited to the text's
// ends, and without s the dot excludes newlines. So "i" gives anchors_at_text_only,
// dot_excludes_newline and ignore_case. Letters other than m, s, i and x have no effect.
vorlix::syntax_flags syntax_for(const std::string& perl_flags) {
  vorlix::syntax_flags flags = 0;
  if (perl_flags.find('m') == std::string::npos) flags |= rc::anchors_at_text_only;
  flags |= perl_flags.find('s') == std::string::npos ? rc::dot_excludes_newline
                                                      : rc::dot_matches_newline;
  if (perl_flags.find('i') != std::string::npos) flags |= rc::ignore_case;
  if (perl_flags.find('x') != std::string::npos) flags |= rc::free_spacing;
  return flags;
}

// The outcome in the file's own notation: "compile_error", "nomatch", or
// "match", the whole match and the groups joined by "|" (percent-encoded as
// the file does, "%unset" and "%empty" for groups that did not take part or
// matched nothing). A search error is "error <code>".
std::string encode_group(const std::string& text) {
  std::string encoded;
  for (const char c : text) {
    // A plain char may be signed; bytes from 0x80 up would then be negative and index outside the
    // digit table.
    const auto u = static_cast<unsigned char>(c);
    // Escaping the percent sign and the bar keeps captured text apart from the notation: a group
    // that really matched "%unset" is written "%25unset".
    if (u < 0x20 || u >= 0x7F || c == '%' || c == '|') {
      static const char digits[] = "0123456789ABCDEF";
      encoded += '%';
      encoded += digits[u >> 4];
      encoded += digits[u & 15];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

std::string expected_outcome(const corpus_case& c) {
  if (c.expect != "match") return c.expect;
  // Decoding and encoding again brings the file's escapes into this program's spelling, so "%0a"
  // in the file still equals "%0A" from the engine.
  std::string outcome = "match\t" + encode_group(percent_decode(c.group0)) + "\t";
  if (c.groups.empty()) return outcome;
  const std::vector<std::string> groups = split(c.groups, '|');
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i != 0) outcome += '|';
    // The two markers are passed through untouched, because percent_decode would take their first
    // letters for hex digits and throw on "%unset".
    if (groups[i] == "%unset" || groups[i] == "%empty")
      outcome += groups[i];
    else
      outcome += encode_group(percent_decode(groups[i]));
  }
  return outcome;
}

std::string actual_outcome(const corpus_case& c) {
  vorlix::regex_object expression;
  try {
    expression.assign(c.pattern, syntax_for(c.flags));
  } catch (const vorlix::regex_error&) {
    return "compile_error";
  }
  vorlix::match_results results;
  // The results refer to positions in the subject, which belongs to the caller's case and outlives
  // them. Passing a pointer range lets zero bytes count as ordinary text.
  const char* first = c.subject.data();
  try {
    if (!vorlix::search(first, first + c.subject.size(), results, expression)) return "nomatch";
  } catch (const vorlix::regex_error& error) {
    return "error " + std::to_string(error.code());
  }
  std::string outcome = "match\t" + encode_group(results.str(0)) + "\t";
  // Group 0 is already written, so this starts at 1. Searching "b" with (a)|(b) gives match, then
  // b, then %unset|b, with tabs between the three parts.
  for (std::size_t i = 1; i < results.size(); ++i) {
    if (i != 1) outcome += '|';
    const vorlix::capture_span& group = results[static_cast<int>(i)];
    if (!group.matched)
      outcome += "%unset";
    else if (group.length() == 0)
      outcome += "%empty";
    else
      outcome += encode_group(group.str());
  }
  return outcome;
}

// Fields are split while still encoded, so an escaped tab in a pattern cannot shift the columns. A
// file that cannot be opened simply gives no cases.
std::vector<corpus_case> read_cases(const std::string& path) {
  std::vector<corpus_case> cases;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line, '\t');
    // Lines without exactly eight fields are passed over; the eighth field is required but not
    // used.
    if (f.size() != 8) continue;
    cases.push_back({f[0], percent_decode(f[1]), f[2], percent_decode(f[3]), f[4], f[5], f[6]});
  }
  return cases;
}

// id -> reason
std::map<std::string, std::string> read_departures(const std::string& path) {
  std::map<std::string, std::string> departures;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '\t');
    // A line with only an id gets an empty reason, and a repeated id keeps the last one.
    departures[f[0]] = f.size() > 1 ? f[1] : std::string();
  }
  return departures;
}

TEST(ConformanceCorpus, EveryCaseAgreesWithPerl) {
  const std::string corpus = std::string(VORLIX_CORPUS_DIR) + "/regex/cases.tsv";
  const std::vector<corpus_case> cases = read_cases(corpus);
  if (cases.empty()) GTEST_SKIP() << "regex corpus not found at " << corpus;
  const std::map<std::string, std::string> departures =
      read_departures(std::string(VORLIX_SOURCE_DIR) + "/tests/regex/conformance_departures.tsv");
  // A missing list has to stop the test here, or each known departure would be reported as a new
  // disagreement.
  ASSERT_FALSE(departures.empty()) << "conformance_departures.tsv not found";

  std::size_t run = 0;
  std::size_t agreed = 0;
  // Findings are gathered instead of failing on the spot, so one run shows them all.
  std::ostringstream disagreements;
  std::ostringstream stale;
  for (const corpus_case& c : cases) {
    ++run;
    const std::string expected = expected_outcome(c);
    const std::string actual = actual_outcome(c);
    // Listed and agreeing is stale, unlisted and disagreeing is reported; the other two
    // combinations are as expected and add nothing to either list.
    const bool listed = departures.count(c.id) != 0;
    if (expected == actual) {
      ++agreed;
      if (listed) stale << c.id << '\n';
    } else if (!listed) {
      disagreements << c.id << "\t" << encode_group(c.pattern) << "\t" << c.flags << "\t"
                    << encode_group(c.subject) << "\n    expected " << expected
                    << "\n    actual   " << actual << '\n';
    }
  }
  std::cout << "[ corpus   ] " << run << " cases, " << agreed << " agree, "
            << run - agreed << " listed as departures\n";
  // Comparing with an empty string makes a failure print the whole list, and neither check stops
  // the other from running.
  EXPECT_EQ(disagreements.str(), "") << "cases that disagree and are not listed";
  EXPECT_EQ(stale.str(), "") << "listed departures that agree now";
}

}  // namespace
