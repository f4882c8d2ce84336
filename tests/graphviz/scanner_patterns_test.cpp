// The scanner leaves out searches whose outcome its byte tables make certain.
// Compared here with cutting by the patterns alone (every pattern searched at
// the cursor, in order) over the corpus, generated fragments and a locale with
// other letters: the same kinds, texts and offsets, and the same errors.
#include "graphviz/dot_scanner.hpp"
#include "graphviz/dot_patterns.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorlix::read_graphviz_detail {
namespace {

// Raw tokens cut by searching the patterns one after another; stops before an
// HTML string (cut by the scanner's own code either way).
class pattern_cutter {
public:
  explicit pattern_cutter(const std::string& text) : cursor_(text.data()), end_(text.data() + text.size()), begin_(text.data()) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) cursor_ += 3;
  }

  // "@offset text" per token ("@offset quoted" for a quoted string), then
  // "eof@offset", "html@offset" or "invalid".
  std::vector<std::string> all() {
    std::vector<std::string> cut;
    for (;;) {
      search_here(skip_);
      cursor_ = found_[0].second;
      const std::string at = "@" + std::to_string(cursor_ - begin_);
      if (cursor_ == end_) {
        cut.push_back("eof" + at);
        return cut;
      }
      if (search_here(identifier_) || search_here(punctuation_) || search_here(number_)) {
        cut.push_back(at + " " + found_.str(1));
      } else if (search_here(quoted_)) {
        cut.push_back(at + " quoted");
      } else {
        cut.push_back(*cursor_ == '<' ? "html" + at : "invalid");
        return cut;
      }
      cursor_ = found_[0].second;
    }
  }

private:
  bool search_here(const regex_object& pattern) { return search(cursor_, end_, found_, pattern, 0, cursor_); }

  const char* cursor_;
  const char* end_;
  const char* begin_;
  match_results found_;
  regex_object skip_{dot_patterns::skip};
  regex_object identifier_{dot_patterns::identifier};
  regex_object punctuation_{dot_patterns::punctuation};
  regex_object number_{dot_patterns::number};
  regex_object quoted_{dot_patterns::quoted};
};

// The scanner's raw tokens in the same form.
std::vector<std::string> scanned(const std::string& text) {
  std::vector<std::string> cut;
  dot_scanner scanner(text);
  for (;;) {
    token next;
    try {
      next = scanner.next_raw();
    } catch (const bad_graphviz_syntax&) {
      cut.push_back("invalid");
      return cut;
    }
    const std::string at = "@" + std::to_string(next.offset);
    if (next.kind == token_kind::eof) {
      cut.push_back("eof" + at);
      return cut;
    }
    if (next.written_as == detail::graph::value_kind::html) {
      cut.push_back("html" + at);
      return cut;
    }
    cut.push_back(at + " " + (next.kind == token_kind::quoted_string ? "quoted" : next.text));
  }
}

void expect_same_cut(const std::string& text) {
  ASSERT_EQ(scanned(text), pattern_cutter(text).all()) << "text: " << text.substr(0, 200);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(ScannerPatterns, CorpusFilesCutAsByThePatterns) {
  const std::filesystem::path folder = std::filesystem::path(VORLIX_CORPUS_DIR) / "dot";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no DOT corpus at " << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() == "MANIFEST.tsv") continue;
    SCOPED_TRACE(entry.path().filename().string());
    expect_same_cut(read_file(entry.path()));
  }
}

void cut_fragments(unsigned seed, int count) {
  const std::string pieces[] = {" ", "\n", "\t", "\r", "\f", "\v", "#", "/", "*", "\\", "\"", "!", "?", "'",
                                "-", ".", "+", "a", "Z", "_", "9", "0", "{", "}", "[", "]", ";", "=", ",",
                                ":", "(", ")", "@", "$", "digraph", "NODE", "//", "/*", "*/", "->", "--",
                                "\\\n", "\xEF\xBB\xBF", "\xE9", std::string(1, '\0')};
  std::mt19937 random(seed);
  for (int n = 0; n < count; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    expect_same_cut(text);
  }
}

TEST(ScannerPatterns, FragmentsCutAsByThePatterns) { cut_fragments(7, 20000); }

// '$' a letter and form feed no blank, in a locale built here.
class other_letters : public std::ctype<char> {
public:
  other_letters() : std::ctype<char>(table()) {}

private:
  static const mask* table() {
    static mask entries[table_size];
    std::copy(classic_table(), classic_table() + table_size, entries);
    entries[static_cast<unsigned char>('$')] = alpha | print;
    entries[static_cast<unsigned char>('\f')] = cntrl;
    return entries;
  }
};

TEST(ScannerPatterns, FragmentsCutAsByThePatternsInAnotherLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new other_letters));
  cut_fragments(11, 20000);
  std::locale::global(previous);
}

}  // namespace
}  // namespace vorlix::read_graphviz_detail
