// The XML reader: the tree each document and flag set gives (rendered as one
// text), the errors with their file, true line and throw location, and the
// caller's tree and stream as they are after success and failure.
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorlix::property_tree::tree_node;
using vorlix::property_tree::xml_parser::read_xml_internal;
using vorlix::property_tree::xml_parser::read_xml_stream;
using vorlix::property_tree::xml_parser::xml_parser_error;
using namespace std::string_literals;

// key="text"{children}, children in document order; a zero byte shows as \0.
std::string render(const tree_node& node) {
  // Prints the children of the node, not the node's own text, in container order. A child with no
  // text and one with an empty text look alike, and braces appear only round children: <a><b/></a>
  // gives a{b;};.
  std::string out;
  for (const auto& child : node) {
    out += child.key;
    if (!child.subtree.text().empty()) {
      out += "=\"";
      for (char c : child.subtree.text()) out += c == 0 ? std::string("\\0") : std::string(1, c);
      out += "\"";
    }
    if (!child.subtree.empty()) out += "{" + render(child.subtree) + "}";
    out += ";";
  }
  return out;
}

// Puts the root's own text in front, which render leaves out: a top-level CDATA section r before
// <a/> gives "r"a; when texts are concatenated.
std::string read(const std::string& input, int flags) {
  std::istringstream in(input);
  tree_node root;
  read_xml_stream(in, root, flags);
  return (root.text().empty() ? "" : "\"" + root.text() + "\"") + render(root);
}

// As the rows use them, flag 1 gives each text its own <xmltext> child instead of joining them in
// the parent, 2 drops comments, and 4 collapses and trims whitespace, so 6 is the last two
// together.
struct tree_case {
  const char* name;
  std::string input;
  int flags;
  const char* expected;
};
void PrintTo(const tree_case& c, std::ostream* out) { *out << c.name; }


class XmlReaderTree : public ::testing::TestWithParam<tree_case> {};

TEST_P(XmlReaderTree, GivesTheTree) { EXPECT_EQ(read(GetParam().input, GetParam().flags), GetParam().expected); }

// Joining works across children: with flags 2 the blanks on both sides of b become one text of two
// blanks. A zero byte survives in joined text but ends the value of a separate <xmltext>, so x, 0,
// y leaves x there. The flags 6 | 8 | 256 make 270 and have to act like 6.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReaderTree,
    ::testing::Values(
        tree_case{"empty_stream", "", 6, ""},
        tree_case{"attributes_and_trimmed_text", "<a x='1' y='2'> t </a>", 6,
                  "a=\"t\"{<xmlattr>{x=\"1\";y=\"2\";};};"},
        tree_case{"text_concatenated", "<a>x<b/>y</a>", 6, "a=\"xy\"{b;};"},
        tree_case{"text_separate", "<a>x<b/>y</a>", 7, "a{<xmltext>=\"x\";b;<xmltext>=\"y\";};"},
        tree_case{"comment_kept", "<a><!--c--></a>", 0, "a{<xmlcomment>=\"c\";};"},
        tree_case{"comment_kept_with_collapse", "<a> <!-- c --> </a>", 4, "a{<xmlcomment>=\" c \";};"},
        tree_case{"comment_dropped", "<a><!--c--></a>", 6, "a;"},
        tree_case{"cdata_is_text", "<a>x<![CDATA[ y ]]>z</a>", 6, "a=\"x y z\";"},
        // The pieces are concatenated as they are, blanks around comments and
        // CDATA trimmed with each piece (the GraphML reader keeps one blank).
        tree_case{"pieces_concatenated", "<a>see <![CDATA[<b>]]> here</a><c>x <!-- c --> y</c>", 6,
                  "a=\"see<b>here\";c=\"xy\";"},
        tree_case{"cdata_separate", "<a><![CDATA[ y ]]></a>", 7, "a{<xmltext>=\" y \";};"},
        tree_case{"verbatim_whitespace_text", "<a> <b/> </a>", 2, "a=\"  \"{b;};"},
        tree_case{"repeated_attribute", "<a k='1' k='2'/>", 6, "a{<xmlattr>{k=\"1\";k=\"2\";};};"},
        tree_case{"no_attributes_no_xmlattr", "<a><b/></a>", 6, "a{b;};"},
        tree_case{"attribute_keeps_zero_byte", "<a k='x&#0;y'/>", 6, "a{<xmlattr>{k=\"x\\0y\";};};"},
        tree_case{"zero_byte_kept_in_text", "<a>x&#0;y</a>", 6, "a=\"x\\0y\";"},
        tree_case{"zero_byte_cuts_separate_text", "<a>x&#0;y</a>", 7, "a{<xmltext>=\"x\";};"},
        tree_case{"top_level_cdata_into_root", "<![CDATA[r]]><a/>", 6, "\"r\"a;"},
        tree_case{"top_level_cdata_separate", "<![CDATA[r]]><a/>", 7, "<xmltext>=\"r\";a;"},
        tree_case{"nested_in_document_order", "<g><k/><n i='1'><d>v</d></n><e/><n i='2'/></g><h/>", 6,
                  "g{k;n{<xmlattr>{i=\"1\";};d=\"v\";};e;n{<xmlattr>{i=\"2\";};};};h;"},
        tree_case{"other_flag_bits_ignored", "<a><!--c--> x </a>", 6 | 8 | 256, "a=\"x\";"}),
    [](const ::testing::TestParamInfo<tree_case>& info) { return std::string(info.param.name); });

// Holds copies, since the exception object is gone once the handler ends. A line of 0 is also what
// a read error reports.
struct caught {
  std::string what, bare, file;
  std::uint64_t line = 0;
  std::string function, location_file;
};

// Stream and target belong to the caller, so a test can inspect both after the failure. An
// exception other than xml_parser_error goes on to the test. If nothing is thrown, a failure is
// recorded and the empty result returned.
caught error_of(std::istream& in, tree_node& target, int flags, const std::string& file_name = "") {
  caught result;
  try {
    read_xml_internal(in, target, flags, file_name);
    ADD_FAILURE() << "no error";
  } catch (const xml_parser_error& error) {
    result.what = error.what();
    result.bare = error.bare_message();
    result.file = error.file_name();
    result.line = error.line_number();
    // The location is looked up through the thrown object's dynamic type; without one both strings
    // stay empty and comparisons against them fail. A null from the accessors must not reach
    // std::string, hence the checks.
    if (const auto* where = dynamic_cast<const vorlix::exception*>(&error)) {
      result.function = where->thrown_in_function() ? where->thrown_in_function() : "";
      result.location_file = where->thrown_in_file() ? where->thrown_in_file() : "";
    }
  }
  return result;
}

caught error_of(const std::string& input, int flags = 6) {
  std::istringstream in(input);
  tree_node target;
  return error_of(in, target, flags);
}

struct line_case {
  const char* name;
  std::string input;
  int flags;
  const char* what;
};
void PrintTo(const line_case& c, std::ostream* out) { *out << c.name; }


class XmlReaderLine : public ::testing::TestWithParam<line_case> {};

TEST_P(XmlReaderLine, ReportsTheInputsLine) {
  const caught error = error_of(GetParam().input, GetParam().flags);
  EXPECT_EQ(error.what, GetParam().what);
}

// Rows after the first three would come out lines too early if line feeds the
// parse had rewritten were not counted.
INSTANTIATE_TEST_SUITE_P(
    Errors, XmlReaderLine,
    ::testing::Values(
        line_case{"first_line", "<a>x</a>y", 6, "<unspecified file>(1): expected <"},
        line_case{"after_two_line_feeds", "<a>\n\n</a x>", 6, "<unspecified file>(3): expected >"},
        line_case{"end_of_data_on_last_line", "<a>\n<b>\n", 6, "<unspecified file>(3): unexpected end of data"},
        line_case{"after_collapsed_multiline_text", "<g>\n  <d>one\n    two\n    three\n  </d>\n  <e></e x>\n</g>",
                  6, "<unspecified file>(6): expected >"},
        line_case{"after_name_and_line_break", "<graphml\n><key id\n='k'\n/><node\n/>\n<a></a x>", 6,
                  "<unspecified file>(6): expected >"},
        line_case{"after_attribute_value_line_breaks", "<a x='\n\n'\ny='1'>\n</a x>", 6,
                  "<unspecified file>(5): expected >"},
        line_case{"entity_after_collapsed_lines", "<a>x\n\n\n&#x110000;</a>", 6,
                  "<unspecified file>(4): invalid numeric character entity"},
        line_case{"entity_verbatim", "<a>x\n\n\n&#x110000;</a>", 2,
                  "<unspecified file>(4): invalid numeric character entity"},
        line_case{"carriage_returns_do_not_count", "<a>\r\n\r</a x>", 6, "<unspecified file>(2): expected >"}),
    [](const ::testing::TestParamInfo<line_case>& info) { return std::string(info.param.name); });

// Hands out `text` `step` bytes at a time and announces `announced` bytes
// (what in_avail reports while the get area is empty).
class chunked_source : public std::streambuf {
public:
  chunked_source(std::string text, std::streamsize announced, std::size_t step)
      : text(std::move(text)), announced(announced), step(step) {}

protected:
  std::streamsize showmanyc() override { return announced; }
  int_type underflow() override {
    if (at == text.size()) return traits_type::eof();
    // Clamps the last piece: 10 bytes with a step of 7 go out as 7 and 3. The step has to be at
    // least 1, or the get area would be empty when its first byte is read below.
    const std::size_t length = std::min(step, text.size() - at);
    // The get area points straight into the member string, so text must not change while the
    // stream is read.
    setg(&text[at], &text[at], &text[at] + length);
    at += length;
    // Converting through to_int_type keeps a byte of 0xFF distinct from the end-of-file value.
    return traits_type::to_int_type(*gptr());
  }

private:
  std::string text;
  std::streamsize announced;
  std::size_t step;
  std::size_t at = 0;
};

TEST(XmlReaderErrors, ParseErrorCarriesFileLineAndLocation) {
  std::istringstream in("<graphml>\n<a></a x>");
  tree_node target;
  const caught error = error_of(in, target, 6, "g.xml");
  EXPECT_EQ(error.what, "g.xml(2): expected >");
  EXPECT_EQ(error.bare, "expected >");
  EXPECT_EQ(error.file, "g.xml");
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.function, "read_xml_internal");
  EXPECT_EQ(error.location_file, "property_tree/detail/xml_parser_read_inplace");
}

TEST(XmlReaderErrors, FailedStreamIsReadError) {
  std::istringstream in("<a/>");
  in.setstate(std::ios::failbit);
  tree_node target;
  caught error = error_of(in, target, 6);
  // There is no position to report, so the line is 0 and the message has no number in parentheses.
  EXPECT_EQ(error.what, "<unspecified file>: read error");
  EXPECT_EQ(error.line, 0u);
  EXPECT_EQ(error.function, "read_xml_internal");
  EXPECT_EQ(error.location_file, "property_tree/detail/xml_parser_read_inplace");

  // The end-of-file bit alone counts as a read error too, even though the buffer still holds the
  // document. The file name is cut at its zero byte in the message.
  std::istringstream at_end("<a/>");
  at_end.setstate(std::ios::eofbit);
  EXPECT_EQ(error_of(at_end, target, 6, "name\0rest"s).what, "name: read error");
}

TEST(XmlReaderErrors, LinesCountAcrossLongInputsReadInSmallPieces) {
  // One byte at a time and nothing announced: the working buffer grows many
  // times, and the line feeds span many 64 KiB pages.
  for (std::size_t lines : {1u, 65535u, 65536u, 70000u, 200000u}) {
    // The line feeds are one fewer than the wanted line, since counting starts at 1; then 100000
    // blanks put the malformed closing tag far behind them. Flags 6 collapse this whole run, so
    // the count has to include line feeds the parse has already gone over. The values 65535 and
    // 65536 sit at the 64 KiB boundary.
    std::string input = "<a>" + std::string(lines - 1, '\n') + std::string(100000, ' ') + "</a x>";
    chunked_source source(input, 0, 1);
    std::istream in(&source);
    tree_node target;
    EXPECT_EQ(error_of(in, target, 6).line, lines) << lines;
  }
}

TEST(XmlReaderStream, ReadsEveryByteWhateverTheStreamAnnounces) {
  std::string document = "<g>";
  for (int i = 0; i < 3000; ++i) document += "<n i='" + std::to_string(i) + "'/>";
  document += "</g>";
  // The document has 37897 bytes, so the three announcements are nothing, far too little and far
  // too much. Pieces of 7 bytes make 5414 refills, the last one 6 bytes long.
  for (std::streamsize announced : {std::streamsize(0), std::streamsize(10), std::streamsize(1) << 20}) {
    chunked_source source(document, announced, 7);
    std::istream in(&source);
    tree_node root;
    read_xml_stream(in, root, 6);
    ASSERT_EQ(root.size(), 1u);
    const tree_node& g = root.begin()->subtree;
    EXPECT_EQ(g.size(), 3000u) << announced;
    EXPECT_EQ((--g.end())->subtree.get_at<std::string>(vorlix::property_tree::string_path("<xmlattr>/i", '/')),
              "2999");
  }
}

TEST(XmlReaderHandOver, SuccessReplacesTheTarget) {
  tree_node target("old text");
  target.append_child("old", tree_node("x"));
  std::istringstream in("<new/>");
  read_xml_stream(in, target, 6);
  EXPECT_EQ(target.text(), "");
  EXPECT_EQ(render(target), "new;");
}

TEST(XmlReaderHandOver, EveryFailureLeavesTargetAndClearsSkipws) {
  class throwing : public std::streambuf {
  protected:
    int_type underflow() override { throw std::runtime_error("device gone"); }
  };
  tree_node target("old text");
  target.append_child("old", tree_node("x")).subtree.append_child("deeper", tree_node());

  // The parse has already opened a and b when the input breaks off in the closing tag, yet nothing
  // of them may reach the target.
  std::istringstream syntax("<a><b>\n</a");
  EXPECT_EQ(error_of(syntax, target, 6).what, "<unspecified file>(2): expected >");
  EXPECT_FALSE(syntax.flags() & std::ios::skipws);

  std::istringstream failed("<a/>");
  failed.setstate(std::ios::badbit);
  EXPECT_EQ(error_of(failed, target, 6).what, "<unspecified file>: read error");
  EXPECT_FALSE(failed.flags() & std::ios::skipws);

  throwing source;
  std::istream broken(&source);
  try {
    read_xml_stream(broken, target, 6);
    ADD_FAILURE() << "no error";
  } catch (const xml_parser_error&) {
    // This handler comes before the std::runtime_error one, so a stream's own exception turned
    // into a parser error is caught here even if the two types are related.
    ADD_FAILURE() << "turned into xml_parser_error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "device gone");
  }

  EXPECT_EQ(target.text(), "old text");
  EXPECT_EQ(render(target), "old=\"x\"{deeper;};");
}

TEST(XmlReaderStream, ConsumesTheStreamAndClearsSkipws) {
  std::istringstream in("<a/>  ");
  read_xml_stream(in, *std::make_unique<tree_node>(), 6);
  // The stream stays good: reading to the end does not set the end-of-file bit, though the buffer
  // is exhausted, trailing blanks included.
  EXPECT_TRUE(in.good());
  EXPECT_FALSE(in.flags() & std::ios::skipws);
  EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());
}

// Reads on separate streams and trees share only the reserved keys, made once.
TEST(XmlReaderThreads, ConcurrentReadsAreIndependent) {
  // The vector has its final size before any thread starts, so its elements do not move and each
  // reader writes one of its own.
  std::vector<std::string> results(8);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < results.size(); ++i)
    readers.emplace_back([i, &results] {
      const std::string n = std::to_string(i);
      results[i] = read("<a k='" + n + "'><!--c-->" + n + "<b/>" + n + "</a>", i % 2 ? 0 : 1);
    });
  for (std::thread& reader : readers) reader.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::string n = std::to_string(i);
    // Odd readers use flags 0 and even ones 1: reader 3 joins its two texts into a="33", while
    // reader 2 gets a separate <xmltext> holding 2 on each side of b.
    EXPECT_EQ(results[i], i % 2 ? "a=\"" + n + n + "\"{<xmlattr>{k=\"" + n + "\";};<xmlcomment>=\"c\";b;};"
                                : "a{<xmlattr>{k=\"" + n + "\";};<xmlcomment>=\"c\";<xmltext>=\"" + n +
                                      "\";b;<xmltext>=\"" + n + "\";};");
  }
}

}  // namespace
