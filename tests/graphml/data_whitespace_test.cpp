// keep_data_whitespace through read_graphml: data texts exactly as the XML
// gives them (entities expanded, CDATA as always), everything else read as
// without it; without the bit, the trimmed and collapsed texts.
#include <vorlix/graph/graphml.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphml/recording_graph.hpp"

namespace {

using vorlix_test::recording_graph;
using calls = std::vector<std::string>;

struct asking_graph : recording_graph {
  explicit asking_graph(unsigned asked) : asked(asked) {}
  unsigned graphml_extensions() const override { return asked; }
  unsigned asked;
};

calls read(const std::string& body, unsigned asked) {
  std::istringstream in(
      "<graphml><key id='k' for='node' attr.name='label' attr.type='string'>"
      "<default>\n  two   words \n</default></key>"
      "<key id='g' for='graph' attr.name='title' attr.type='string'/>"
      "<graph edgedefault='directed'>" + body + "</graph></graphml>");
  asking_graph graph(asked);
  vorlix::read_graphml(in, graph, vorlix::all_graphs);
  return graph.calls;
}

struct whitespace_case {
  const char* name;
  const char* data;      // the data element's content
  const char* plain;     // the value delivered without the bit
  const char* verbatim;  // with it
};
void PrintTo(const whitespace_case& c, std::ostream* out) { *out << c.name; }

class DataWhitespace : public ::testing::TestWithParam<whitespace_case> {};

TEST_P(DataWhitespace, VerbatimOnlyWhenAsked) {
  const whitespace_case& c = GetParam();
  const std::string body = std::string("<data key='g'>") + c.data + "</data><node id='a'><data key='k'>" +
                           c.data + "</data></node>";
  const auto expected = [](const std::string& value) {
    return calls{"graph title=" + value + " (string)", "vertex v0", "v0 label=two words (string)",
                 "v0 label=" + value + " (string)"};
  };
  EXPECT_EQ(read(body, 0), expected(c.plain));
  EXPECT_EQ(read(body, vorlix::keep_data_whitespace), expected(c.verbatim));
  // Beside the other bits, the same texts.
  EXPECT_EQ(read(body, vorlix::keep_data_whitespace | vorlix::read_ports | vorlix::read_hyperedges),
            expected(c.verbatim));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DataWhitespace,
    ::testing::Values(
        whitespace_case{"inner_runs", "  two  spaces  ", "two spaces", "  two  spaces  "},
        whitespace_case{"lines", "line1\nline2\n", "line1 line2", "line1\nline2\n"},
        whitespace_case{"tabs_and_returns", "\t a\r\n", "a", "\t a\r\n"},
        whitespace_case{"only_white_space", " \n ", "", " \n "},
        whitespace_case{"empty", "", "", ""},
        whitespace_case{"entities_expanded", " &lt;a&gt; &amp;&#32; ", "<a> & ", " <a> &  "},
        whitespace_case{"cdata_as_always", " x <![CDATA[ y  z ]]> ", "x y  z ", " x  y  z  "},
        whitespace_case{"comment_between", " a <!-- c --> b ", "a b", " a  b "},
        // Blanks around comments and CDATA separate the pieces by one blank;
        // without blanks the pieces join as before.
        whitespace_case{"cdata_between", "see <![CDATA[<b>]]> here", "see <b> here", "see <b> here"},
        whitespace_case{"comment_without_blanks", "x<!-- c -->y", "xy", "xy"},
        whitespace_case{"cdata_without_blanks", "see<![CDATA[<b>]]>here", "see<b>here", "see<b>here"},
        whitespace_case{"blank_on_one_side", "x<!-- c --> y", "x y", "x y"},
        whitespace_case{"comments_in_a_row", "a <!-- c --><!-- d --> b", "a b", "a  b"},
        whitespace_case{"cdata_in_a_row", "<![CDATA[a]]>\n<![CDATA[b]]>", "a b", "a\nb"},
        whitespace_case{"cdata_holding_the_blank", "x <![CDATA[ y]]>", "x y", "x  y"},
        whitespace_case{"ends_trimmed", " <!-- c --> x <![CDATA[]]> ", "x", "  x  "},
        whitespace_case{"empty_cdata_between", "x <![CDATA[]]> y", "x y", "x  y"}),
    [](const ::testing::TestParamInfo<whitespace_case>& info) { return std::string(info.param.name); });

// Texts of other elements (here a nested one inside data) keep the plain rule.
TEST(DataWhitespace, OnlyTextsDirectlyInsideData) {
  EXPECT_EQ(read("<node id='a'><data key='k'> x <b> y  z </b> w </data></node>", vorlix::keep_data_whitespace),
            (calls{"vertex v0", "v0 label=two words (string)", "v0 label= x  w  (string)"}));
}

}  // namespace
