// The scanner leaves out searches whose outcome its byte tables make certain.
// Compared here with cutting by the patterns alone (every pattern searched at
// the cursor, in order) over the corpus, generated fragments and a locale with
// other letters, blanks and digits: the same kinds, texts and offsets, and the
// same errors, the engine's own included.
#include "graphviz/dot_scanner.hpp"
#include "graphviz/dot_patterns.hpp"
#include "support/global_locale_guard.hpp"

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

// Raw tokens cut by searching the patterns one after another; HTML strings by
// the scanner's rule with every tag and CDATA section found by its pattern.
class pattern_cutter {
public:
  explicit pattern_cutter(const std::string& text) : cursor_(text.data()), end_(text.data() + text.size()), begin_(text.data()) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) cursor_ += 3;
  }

  // "@offset text" per token ("@offset quoted:" and the unescaped text for a
  // quoted string, "@offset html:" and the text for an HTML string), then
  // "eof@offset", "invalid" or the engine's error.
  std::vector<std::string> all() {
    std::vector<std::string> cut;
    try {
      cut_into(cut);
    } catch (const regex_error& error) {
      cut.push_back(std::string("engine: ") + error.what());
    }
    return cut;
  }

private:
  void cut_into(std::vector<std::string>& cut) {
    for (;;) {
      search_here(skip_);
      cursor_ = found_[0].second;
      const std::string at = "@" + std::to_string(cursor_ - begin_);
      if (cursor_ == end_) {
        cut.push_back("eof" + at);
        return;
      }
      if (search_here(identifier_) || search_here(punctuation_)) {
        cut.push_back(at + " " + found_.str(1));
      } else if (search_here(number_)) {
        // A numeral directly followed by what starts an identifier is refused.
        const std::string numeral = found_.str(1);
        cursor_ = found_[0].second;
        if (search_here(identifier_)) {
          cut.push_back("invalid");
          return;
        }
        cut.push_back(at + " " + numeral);
        continue;
      } else if (search_here(quoted_)) {
        const std::string quoted = found_.str(1);
        cut.push_back(at + " quoted:" + unescaped(quoted.substr(1, quoted.size() - 2)));
      } else if (*cursor_ == '<') {
        if (!cut_html(cut, at)) {
          cut.push_back("invalid");
          return;
        }
        continue;
      } else {
        cut.push_back("invalid");
        return;
      }
      cursor_ = found_[0].second;
    }
  }

  bool cut_html(std::vector<std::string>& cut, const std::string& at) {
    const char* start = cursor_;
    if (search_here(cdata_)) {
      cursor_ = found_[0].second;
    } else {
      ++cursor_;
      for (;;) {
        while (cursor_ != end_ && *cursor_ != '<' && *cursor_ != '>') ++cursor_;
        if (cursor_ == end_) return false;
        if (*cursor_ == '>') {
          ++cursor_;
          break;
        }
        if (!search_here(html_tag_) && !search_here(cdata_)) return false;
        cursor_ = found_[0].second;
      }
    }
    cut.push_back(at + " html:" + std::string(start, cursor_));
    return true;
  }

  // Backslash-quote loses the backslash, backslash-line-feed goes; erased one
  // at a time.
  static std::string unescaped(std::string text) {
    for (std::size_t i = 0; i + 1 < text.size();) {
      if (text[i] == '\\' && text[i + 1] == '"') {
        text.erase(i, 1);
        ++i;
      } else if (text[i] == '\\' && text[i + 1] == '\n') {
        text.erase(i, 2);
      } else {
        ++i;
      }
    }
    return text;
  }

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
  regex_object html_tag_{dot_patterns::html_tag};
  regex_object cdata_{dot_patterns::cdata};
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
    } catch (const regex_error& error) {
      cut.push_back(std::string("engine: ") + error.what());
      return cut;
    }
    const std::string at = "@" + std::to_string(next.offset);
    if (next.kind == token_kind::eof) {
      cut.push_back("eof" + at);
      return cut;
    }
    if (next.written_as == detail::graph::value_kind::html) {
      cut.push_back(at + " html:" + next.text);
      continue;
    }
    cut.push_back(at + (next.kind == token_kind::quoted_string ? " quoted:" : " ") + next.text);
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

// Texts of 0 to 11 pieces drawn from an alphabet that crosses every cut:
// blanks and line breaks the engine's ^ and $ know or not, comment openers and
// closers, quotes and escapes, numerals and their signs and points, tags and
// CDATA sections whole and in parts.
void cut_fragments(unsigned seed, int count) {
  const std::string pieces[] = {
      " ", "\n", "\t", "\r", "\f", "\v", "\r\n", "#", "/", "*", "\\", "\"", "!", "?", "'", "-",
      ".", "+", "a", "Z", "_", "9", "0", "{", "}", "[", "]", ";", "=", ",", ":", "(", ")", "@",
      "$", "%", "digraph", "NODE", "//", "/*", "*/", "/*/", "/**/", "->", "--", "-.", "1.", ".5",
      "\\\n", "\\\"", "\\\\", "\\\r", "\"\"", "\"x\"", "\"\\", "#x", "\xEF\xBB\xBF", "\xE9",
      "\x85", "\xA0", "\xB2", std::string(1, '\0'), "<", ">", "</", "/>", "<b>", "</b>", "<br/>",
      "<a x='>'>", "<a x=\"/>\">", "<!", "<?", "<![CDATA[", "]]>", "]]", "]", "<![CDATA[x]]>"};
  std::mt19937 random(seed);
  for (int n = 0; n < count; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    expect_same_cut(text);
  }
}

TEST(ScannerPatterns, FragmentsCutAsByThePatterns) { cut_fragments(7, 40000); }

// Long runs: a quoted string of every byte and escape over many lines, one
// left open, long comments of each kind, and many skipped pieces in a row
// (short of where the skip pattern's own stack gives out; longer runs below).
TEST(ScannerPatterns, LongRunsCutAsByThePatterns) {
  std::string every;
  for (int code = 0; code < 256; ++code) {
    every += static_cast<char>(code);
    every += '\\';
    every += static_cast<char>(code);
  }
  std::string quoted = "a=\"";
  for (int n = 0; n < 400; ++n) quoted += every;
  quoted += "\"+\"b\"";
  std::string blocks;
  for (int n = 0; n < 5000; ++n) blocks += n % 2 ? "/* x */" : "#x\n// y\n \\\n";
  std::string stack;
  for (int n = 0; n < 20000; ++n) stack += "/**/";
  // Tags inside an HTML string: its first '>' outside them ends it.
  std::string tag = "<<b";
  for (int n = 0; n < 5000; ++n) tag += n % 3 ? " x='1'" : " y=\"/>\"/";
  std::string tags = "<<t";
  for (int n = 0; n < 60000; ++n) tags += "'>'";
  for (const std::string& text :
       {quoted, quoted.substr(0, quoted.size() - 5), "x//" + std::string(300000, 'y') + "\rz",
        "/*" + std::string(300000, '*') + "*/1", "/*" + std::string(300000, '*'), blocks + "x",
        stack + "x", "x" + stack, tag + ">x</b>>", tags + ">>", "<<![CDATA[" + every + "]]>>",
        "<![CDATA[" + every}) {
    expect_same_cut(text);
  }
}

// '$' a letter, form feed no blank, '#' a blank, '%' and '-' digits, in a
// locale built here.
class other_letters : public std::ctype<char> {
public:
  other_letters() : std::ctype<char>(table()) {}

private:
  static const mask* table() {
    static mask entries[table_size];
    std::copy(classic_table(), classic_table() + table_size, entries);
    entries[static_cast<unsigned char>('$')] = alpha | print;
    entries[static_cast<unsigned char>('\f')] = cntrl;
    entries[static_cast<unsigned char>('#')] = space | print;
    entries[static_cast<unsigned char>('%')] = digit | print;
    entries[static_cast<unsigned char>('-')] = digit | print;
    return entries;
  }
};

// Past some tens of thousands of pieces the skip pattern runs out of stack;
// the scanner cuts such runs itself, as the pattern cuts shorter ones.
TEST(ScannerPatterns, SkippedRunsOfAnyLengthAreCut) {
  std::string pieces;
  for (int n = 0; n < 40000; ++n) pieces += "/**/";
  EXPECT_EQ(pattern_cutter(pieces + "x").all(),
            std::vector<std::string>{"engine: Ran out of stack space trying to match the regular expression."});
  EXPECT_EQ(scanned(pieces + "x"), (std::vector<std::string>{"@160000 x", "eof@160001"}));
  EXPECT_EQ(scanned("x" + pieces), (std::vector<std::string>{"@0 x", "eof@160001"}));
  std::string lines = "a";
  for (int n = 0; n < 1000000; ++n) lines += n % 3 == 0 ? "// c\n" : n % 3 == 1 ? "# c\n" : "/* c */\n";
  EXPECT_EQ(scanned(lines + "b"),
            (std::vector<std::string>{"@0 a", "@" + std::to_string(lines.size()) + " b",
                                      "eof@" + std::to_string(lines.size() + 1)}));
}

TEST(ScannerPatterns, FragmentsCutAsByThePatternsInAnotherLocale) {
  const vorlix_test::global_locale_guard guard(std::locale(std::locale::classic(), new other_letters));
  cut_fragments(11, 40000);
}

}  // namespace
}  // namespace vorlix::read_graphviz_detail
