// The in-place parser on its own: the records each input gives in each parse
// mode (rendered as one text), every message with its position, and the pool.
#include "property_tree/detail/inplace_xml.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vorlix::property_tree::detail::inplace_xml;

// Each name joins how content whitespace is treated with what happens to comments. The enum is
// unscoped, so a failure message prints a mode as its number, 0 to 3 in this order.
enum mode { collapse_drop, verbatim_drop, collapse_keep, verbatim_keep };

// The two choices are template arguments of parse, so a mode known at run time has to be mapped
// here: the first argument is true for collapsing, the second for keeping comments. The buffer
// must be writable and zero-terminated, and callers keep it alive while they read the document.
void run_parse(parsed_document& document, char* text, mode m) {
  switch (m) {
    case collapse_drop: document.parse<true, false>(text); break;
    case verbatim_drop: document.parse<false, false>(text); break;
    case collapse_keep: document.parse<true, true>(text); break;
    case verbatim_keep: document.parse<false, true>(text); break;
  }
}

// name[attr=value,...]{children}, "text", C"cdata", !"comment"; value bytes as
// they are (a zero byte shows as \0).
std::string shown(const char* bytes, std::size_t length) {
  // The length decides where the value ends, not a zero byte: the three bytes x, 0, y come out as
  // the four characters x\0y.
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += bytes[i] == 0 ? std::string("\\0") : std::string(1, bytes[i]);
  return out;
}

// Walks the children through first_child and next and descends into elements, so the recursion
// goes as deep as the nesting. The expectations inside make each test that renders a document
// check parent links and terminators as well.
std::string render(parsed_node parent) {
  std::string out;
  for (parsed_node n = parent.first_child(); n; n = n.next()) {
    EXPECT_TRUE(n.parent() == parent);
    switch (n.kind()) {
      case element_node: {
        // In <a/> the name has length 1 and name()[1] has to read as zero, so that name() can be
        // used as a C string without its length.
        EXPECT_EQ(n.name()[n.name_length()], 0) << "name not terminated";
        EXPECT_EQ(n.value_length(), 0u);
        out += std::string(n.name(), n.name_length());
        if (parsed_attribute a = n.first_attribute()) {
          out += "[";
          for (; a; a = a.next()) {
            EXPECT_EQ(a.name()[a.name_length()], 0);
            EXPECT_EQ(a.value()[a.value_length()], 0);
            out += std::string(a.name(), a.name_length()) + "=" + shown(a.value(), a.value_length());
            if (a.next()) out += ",";
          }
          out += "]";
        }
        out += "{" + render(n) + "}";
        break;
      }
      case text_node: out += "\"" + shown(n.value(), n.value_length()) + "\""; break;
      case cdata_node: out += "C\"" + shown(n.value(), n.value_length()) + "\""; break;
      case comment_node: out += "!\"" + shown(n.value(), n.value_length()) + "\""; break;
      default: ADD_FAILURE() << "unexpected kind " << n.kind();
    }
  }
  return out;
}

// Takes the input by value because the parse writes into it. Both the copy and the document live
// until the text has been rendered.
std::string parsed(std::string input, mode m = collapse_drop) {
  parsed_document document;
  run_parse(document, input.data(), m);
  return render(document.root());
}

// The name becomes part of the test's name, so it must be unique in the suite and consist of
// letters, digits and underscores. The input is a std::string because a case may hold a zero byte;
// the expected text needs no such care, as rendering spells that byte out.
struct shape_case {
  const char* name;
  std::string input;
  mode m;
  const char* expected;
};
void PrintTo(const shape_case& c, std::ostream* out) { *out << c.name; }


class InplaceXmlShape : public ::testing::TestWithParam<shape_case> {};

TEST_P(InplaceXmlShape, GivesTheRecords) {
  EXPECT_EQ(parsed(GetParam().input, GetParam().m), GetParam().expected);
}

using namespace std::string_literals;

// Some rows make sense together. A referenced blank at the end of a text is trimmed, leaving an
// empty text node, while the two in x&#32;&#32;y both stay, as collapsing does not merge them. In
// <?><a/>?><b/> the opening question mark does not also close the instruction, so it runs to the
// later ?> and swallows a. The reference &#x20AC; becomes the three UTF-8 bytes E2 82 AC, and &#;
// decodes to a zero byte inside the value.
INSTANTIATE_TEST_SUITE_P(
    Documents, InplaceXmlShape,
    ::testing::Values(
        shape_case{"empty_buffer", "", collapse_drop, ""},
        shape_case{"byte_order_mark_at_start", "\xEF\xBB\xBF<a/>", collapse_drop, "a{}"},
        shape_case{"zero_byte_ends_input", "<a/>\0<b"s, collapse_drop, "a{}"},
        shape_case{"several_top_level", " <a/>\n<b></b> ", verbatim_drop, "a{}b{}"},
        shape_case{"closing_tag_unmatched", "<a></b>", collapse_drop, "a{}"},
        shape_case{"closing_tag_without_name", "<a></>", collapse_drop, "a{}"},
        shape_case{"closing_tag_with_space", "<a></a >", collapse_drop, "a{}"},
        shape_case{"attributes_without_space", "<a x='1' y='2'z='3'/>", collapse_drop, "a[x=1,y=2,z=3]{}"},
        shape_case{"repeated_attribute", "<a x='1' x=\"2\"/>", collapse_drop, "a[x=1,x=2]{}"},
        shape_case{"attribute_spacing", "<a x \t= \n'1'\n/>", collapse_drop, "a[x=1]{}"},
        shape_case{"attribute_whitespace_kept", "<a x=' a  b\n' y=\" c \"/>", collapse_drop,
                   "a[x= a  b\n,y= c ]{}"},
        shape_case{"quote_inside_other_quote", "<a x='\"' y=\"'\"/>", collapse_drop, "a[x=\",y=']{}"},
        shape_case{"references_in_attribute", "<a x='&lt;&amp;&gt;&quot;&apos;&#65;'/>", collapse_drop,
                   "a[x=<&>\"'A]{}"},
        shape_case{"hex_and_decimal", "<a>&#x41;&#65;&#x20AC;&#128512;</a>", verbatim_drop,
                   "a{\"AA\xE2\x82\xAC\xF0\x9F\x98\x80\"}"},
        shape_case{"surrogate_encoded", "<a>&#xD800;</a>", verbatim_drop, "a{\"\xED\xA0\x80\"}"},
        shape_case{"largest_code_point", "<a>&#x10FFFF;&#x7FF;&#x80;</a>", verbatim_drop,
                   "a{\"\xF4\x8F\xBF\xBF\xDF\xBF\xC2\x80\"}"},
        shape_case{"empty_numeric_reference", "<a>x&#;y</a>", verbatim_drop, "a{\"x\\0y\"}"},
        shape_case{"unknown_references_kept", "<a>&foo; &amp &AMP; &#x41;&</a>", verbatim_drop,
                   "a{\"&foo; &amp &AMP; A&\"}"},
        shape_case{"collapse_runs_and_trim", "<a>  x \n\t y  </a>", collapse_drop, "a{\"x y\"}"},
        shape_case{"collapse_after_reference", "<a>&amp; \n x\n</a>", collapse_drop, "a{\"& x\"}"},
        shape_case{"referenced_space_dropped_at_end", "<a>&#32;</a>", collapse_drop, "a{\"\"}"},
        shape_case{"referenced_spaces_do_not_collapse", "<a>x&#32;&#32;y</a>", collapse_drop,
                   "a{\"x  y\"}"},
        shape_case{"verbatim_keeps_whitespace", "<a>\n  <b/>\n</a>", verbatim_drop, "a{\"\n  \"b{}\"\n\"}"},
        shape_case{"collapse_drops_whitespace_nodes", "<a>\n  <b/>\n</a>", collapse_drop, "a{b{}}"},
        shape_case{"text_around_children", "<a>x<b>y</b>z</a>", collapse_drop, "a{\"x\"b{\"y\"}\"z\"}"},
        shape_case{"cdata_untouched_collapsing", "<a> <![CDATA[ x  &amp;\n]] ]>y ]]> </a>", collapse_drop,
                   "a{C\" x  &amp;\n]] ]>y \"}"},
        shape_case{"cdata_untouched_verbatim", "<a><![CDATA[ &lt; ]]></a>", verbatim_keep,
                   "a{C\" &lt; \"}"},
        shape_case{"cdata_at_top_level", "<![CDATA[x]]><a/>", collapse_drop, "C\"x\"a{}"},
        shape_case{"comment_kept", "<a><!-- a -- b --></a>", collapse_keep, "a{!\" a -- b \"}"},
        shape_case{"comment_kept_at_top_level", "<!--x--><a/>", verbatim_keep, "!\"x\"a{}"},
        shape_case{"comment_dropped", "<a><!-- a -- b --></a>", collapse_drop, "a{}"},
        shape_case{"comment_dropped_between_texts", "<a>x <!--c--> y</a>", collapse_drop,
                   "a{\"x\"\"y\"}"},
        shape_case{"doctype_with_subset", "<!DOCTYPE g [<!ENTITY e 'v'> [ ] ]><g>&e;</g>", collapse_drop,
                   "g{\"&e;\"}"},
        shape_case{"doctype_literal_with_bracket", "<!DOCTYPE g [<!ENTITY e \"]\">]><g/>", collapse_drop, "g{}"},
        shape_case{"doctype_literal_with_brackets_open", "<!DOCTYPE g [<!ENTITY e '[[['>]><g/>", collapse_drop,
                   "g{}"},
        shape_case{"doctype_comment_with_bracket", "<!DOCTYPE g [<!-- ] > ' -->]><g/>", collapse_drop, "g{}"},
        shape_case{"doctype_instruction_with_bracket", "<!DOCTYPE g [<?pi ] > ' ?>]><g/>", collapse_drop,
                   "g{}"},
        shape_case{"doctype_system_literal", "<!DOCTYPE g SYSTEM \"x>.dtd\"><g/>", collapse_drop, "g{}"},
        shape_case{"doctype_nested_brackets", "<!DOCTYPE g [ [ ] > ]><g/>", collapse_drop, "g{}"},
        shape_case{"doctype_lower_case", "<!doctype g><g/>", collapse_drop, "g{}"},
        shape_case{"other_declaration", "<a><!ELEMENT a ANY></a>", collapse_drop, "a{}"},
        shape_case{"declaration_and_instructions", "<?xml version='1.0'?><a><?pi x > y?></a>",
                   collapse_drop, "a{}"},
        shape_case{"instruction_needs_question_mark", "<?><a/>?><b/>", collapse_drop, "b{}"},
        shape_case{"permissive_names", "<a=b c:d='1'/><!x/>", collapse_drop, "a=b[c:d=1]{}"},
        shape_case{"high_bytes_pass", "<\xC3\xA9 \xC3\xA9='\xC3\xA9'>\xC3\xA9\xFF</\xC3\xA9>", collapse_drop,
                   "\xC3\xA9[\xC3\xA9=\xC3\xA9]{\"\xC3\xA9\xFF\"}"}),
    [](const ::testing::TestParamInfo<shape_case>& info) { return std::string(info.param.name); });

// Only content whitespace and comments differ between the modes; attribute
// values and CDATA come out the same in all four.
TEST(InplaceXmlModes, EachModeTreatsWhitespaceAndCommentsItsOwnWay) {
  // The input has a blank alone before b, whitespace around and inside a text, a comment and a
  // CDATA section. Collapsing drops the blank and turns the text into x y; verbatim gives the
  // blank its own node and keeps the double blank. Each call parses its own copy, so one mode's
  // rewriting cannot reach the next.
  const std::string input = "<a v=' 1  2 '> <b/> x  y <!--c--><![CDATA[ p  &amp; ]]></a>";
  EXPECT_EQ(parsed(input, collapse_drop), "a[v= 1  2 ]{b{}\"x y\"C\" p  &amp; \"}");
  EXPECT_EQ(parsed(input, verbatim_drop), "a[v= 1  2 ]{\" \"b{}\" x  y \"C\" p  &amp; \"}");
  EXPECT_EQ(parsed(input, collapse_keep), "a[v= 1  2 ]{b{}\"x y\"!\"c\"C\" p  &amp; \"}");
  EXPECT_EQ(parsed(input, verbatim_keep), "a[v= 1  2 ]{\" \"b{}\" x  y \"!\"c\"C\" p  &amp; \"}");
}

struct error_case {
  const char* name;
  std::string input;
  const char* message;
  std::size_t position;  // offset into the input
};
void PrintTo(const error_case& c, std::ostream* out) { *out << c.name; }


class InplaceXmlError : public ::testing::TestWithParam<error_case> {};

// Each row has to fail with the same message at the same offset in all four modes, so neither
// whitespace handling nor dropping comments may move an error.
TEST_P(InplaceXmlError, ReportsMessageAndPosition) {
  const error_case& c = GetParam();
  for (mode m : {collapse_drop, verbatim_drop, collapse_keep, verbatim_keep}) {
    // A fresh copy for each mode, since a parse may have rewritten part of the buffer before it
    // failed. It is declared outside the try block because the error's position points into it and
    // is still read in the handler.
    std::string buffer = c.input;
    parsed_document document;
    try {
      run_parse(document, buffer.data(), m);
      ADD_FAILURE() << "no error in mode " << m;
    } catch (const parse_error& error) {
      EXPECT_STREQ(error.what(), c.message) << "mode " << m;
      EXPECT_EQ(static_cast<std::size_t>(error.position() - buffer.data()), c.position) << "mode " << m;
    }
  }
}

// Input that ends too early is reported at the terminating zero, so the position equals the
// input's length: 11 for <a><!-- x -. A zero byte inside the input ends it just the same, at 3 in
// the row with </a> behind it. A malformed reference points at the character found instead of the
// semicolon, the a at 6 in <a>&#1a;, but an out-of-range one points back at its ampersand. The
// twenty nines exceed 64 bits, so a wrapped value must not pass as a valid code point.
INSTANTIATE_TEST_SUITE_P(
    Malformed, InplaceXmlError,
    ::testing::Values(
        error_case{"text_at_top_level", "<a/>x", "expected <", 4},
        error_case{"byte_order_mark_after_space", " \xEF\xBB\xBF<a/>", "expected <", 1},
        error_case{"second_byte_order_mark", "\xEF\xBB\xBF\xEF\xBB\xBF<a/>", "expected <", 3},
        error_case{"end_inside_element", "<a>\0</a>"s, "unexpected end of data", 3},
        error_case{"end_after_text", "<a><b>text", "unexpected end of data", 10},
        error_case{"end_in_comment", "<a><!-- x -", "unexpected end of data", 11},
        error_case{"end_in_cdata", "<![CDATA[ x ]]", "unexpected end of data", 14},
        error_case{"end_in_doctype_subset", "<!DOCTYPE x [ > ", "unexpected end of data", 16},
        error_case{"end_in_doctype_literal", "<!DOCTYPE x 'a>", "unexpected end of data", 15},
        error_case{"end_in_doctype_comment", "<!DOCTYPE x [<!-- ]>", "unexpected end of data", 20},
        error_case{"end_in_doctype_instruction", "<!DOCTYPE x [<?pi ]>", "unexpected end of data", 20},
        error_case{"end_in_declaration", "<?xml ", "unexpected end of data", 6},
        error_case{"end_in_other_declaration", "<!x ", "unexpected end of data", 4},
        error_case{"end_in_short_doctype", "<!DOC", "unexpected end of data", 5},
        error_case{"closing_tag_at_top_level", "</a>", "expected element name", 1},
        error_case{"space_before_name", "< a>", "expected element name", 1},
        error_case{"no_name", "<>", "expected element name", 1},
        error_case{"closing_tag_with_attribute", "<a></a x>", "expected >", 7},
        error_case{"slash_without_greater_than", "<a/ >", "expected >", 3},
        error_case{"question_mark_in_start_tag", "<a?>", "expected >", 2},
        error_case{"start_tag_unterminated", "<a x='1'", "expected >", 8},
        error_case{"attribute_without_equals", "<a x/>", "expected =", 4},
        error_case{"attribute_unquoted", "<a x=1/>", "expected ' or \"", 5},
        error_case{"attribute_unclosed", "<a x='1/>", "expected ' or \"", 9},
        error_case{"hex_with_capital_x", "<a>&#X41;</a>", "expected ;", 5},
        error_case{"decimal_with_letter", "<a>&#1a;</a>", "expected ;", 6},
        error_case{"reference_in_attribute_unclosed", "<a x='&#65'/>", "expected ;", 10},
        error_case{"code_point_too_large", "<a>xy\n&#x110000;</a>", "invalid numeric character entity", 6},
        error_case{"code_point_wraps_large", "<a x='&#99999999999999999999;'/>",
                   "invalid numeric character entity", 6}),
    [](const ::testing::TestParamInfo<error_case>& info) { return std::string(info.param.name); });

// The first document has an attribute, a text and a second top-level element, none of which the
// second has, so a link left over from the first parse would show up as a sibling or an attribute
// of c.
TEST(InplaceXmlDocument, ReparseForgetsEarlierRecords) {
  parsed_document document;
  std::string first = "<a x='1'>t</a><b/>";
  std::string second = "<c/>";
  document.parse<true, false>(first.data());
  document.parse<true, false>(second.data());
  EXPECT_EQ(render(document.root()), "c{}");
  EXPECT_FALSE(document.first_child().next());
  EXPECT_FALSE(document.first_child().first_attribute());
}

// A record without a name or value gives a pointer to an empty string, not null, so callers can
// compare it without a check. The document node lacks both, a text node lacks the name and an
// element lacks the value.
TEST(InplaceXmlDocument, AbsentNamesAndValuesReadAsEmpty) {
  parsed_document document;
  std::string input = "<a>t</a>";
  document.parse<true, false>(input.data());
  const parsed_node root = document.root();
  EXPECT_EQ(root.kind(), document_node);
  EXPECT_FALSE(root.parent());
  EXPECT_STREQ(root.name(), "");
  EXPECT_STREQ(root.value(), "");
  const parsed_node text = root.first_child().first_child();
  EXPECT_STREQ(text.name(), "");
  EXPECT_EQ(text.name_length(), 0u);
  EXPECT_STREQ(root.first_child().value(), "");
}

// Offsets are held as 32 bits; the high part of an offset past 4 GiB comes
// from where in the column the offsets crossed each 4 GiB step.
TEST(InplaceXmlDocument, OffsetsPastFourGibibytesKeepTheirHighPart) {
  // Record numbers are noted in rising order with full 64-bit offsets. Record 3 is the first past
  // 4 GiB, record 4 falls into the same step and changes nothing, and record 7 jumps two steps at
  // once.
  offset_segments segments;
  constexpr std::uint64_t step = std::uint64_t(1) << 32;
  segments.note(0, 5);
  segments.note(3, step + 1);
  segments.note(4, step + 9);
  segments.note(7, 3 * step);  // a whole 4 GiB without a record
  // Records that were not noted take the high part of the nearest noted one before them: 1 and 2
  // get 0 from record 0, 5 and 6 get one step from 4, and 8 gets three steps from 7.
  const std::uint64_t expected[] = {0, 0, 0, step, step, step, step, 3 * step, 3 * step};
  for (record_number n = 0; n < 9; ++n) EXPECT_EQ(segments.high_part(n), expected[n]) << n;
  segments.clear();
  EXPECT_EQ(segments.high_part(7), 0u);
}

TEST(InplaceXmlPool, RecordsAreAlignedAndSpillIntoChainedBlocks) {
  node_pool pool;
  std::vector<char*> records;
  const char* first = static_cast<char*>(pool.allocate(3));
  for (int i = 0; i < 5000; ++i) {
    auto* record = static_cast<char*>(pool.allocate(i % 3 == 0 ? sizeof(node_record) : 13));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 8, 0u);
    // The low byte of the index marks each record, for example 44 for record 300. Two records
    // sharing their first byte would show when the marks are read back, which happens after the
    // large allocation.
    record[0] = static_cast<char>(i);
    records.push_back(record);
  }
  auto* large = static_cast<char*>(pool.allocate(200000));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % 8, 0u);
  large[0] = 1;
  large[199999] = 2;  // the whole payload is usable (the sanitizer build checks)
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(records[i][0], static_cast<char>(i));
  pool.clear();
  // Clearing ends the life of the records, which is why their marks are read before it. The next
  // allocation gets the first address again, so the starting area is reused rather than replaced.
  EXPECT_EQ(static_cast<char*>(pool.allocate(3)), first);
}

TEST(InplaceXmlPool, LargeDocumentUsesHeapBlocks) {
  std::string input = "<g>";
  for (int i = 0; i < 20000; ++i) input += "<n i='" + std::to_string(i) + "'>t</n>";
  input += "</g>";
  parsed_document document;
  document.parse<true, false>(input.data());
  std::size_t count = 0;
  for (parsed_node n = document.first_child().first_child(); n; n = n.next()) {
    // The attribute has to match the running count, so a skipped, repeated or reordered element
    // stops the test at once. The text child and the parent link must hold too, however the
    // records spread over blocks.
    ASSERT_EQ(std::string(n.first_attribute().value()), std::to_string(count));
    ASSERT_STREQ(n.first_child().value(), "t");
    ASSERT_TRUE(n.parent() == document.first_child());
    ++count;
  }
  EXPECT_EQ(count, 20000u);
}

}  // namespace
