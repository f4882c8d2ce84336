// Heap bounds of the XML layer and the GraphML reader over the worst inputs we
// know: the peak held during one read, as bytes per input byte on top of a
// fixed allowance. The caller's graph here keeps nothing, so the GraphML
// figures are the reader's own; the XML figures include the tree it returns.
// Each row prints its measured figure, which the guarantees document quotes.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "hardening/heap_accounting.hpp"
#include "support/discarding_graph.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

using vorlix::property_tree::tree_node;
using vorlix_test::heap::peak_scope;

std::string repeated(const std::string& unit, std::size_t count) {
  std::string text;
  text.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// `count` units made by `unit(i)`, between `head` and `tail`.
std::string numbered(const std::string& head, const std::function<std::string(std::size_t)>& unit,
                     std::size_t count, const std::string& tail) {
  std::string text = head;
  for (std::size_t i = 0; i < count; ++i) text += unit(i);
  return text + tail;
}

// A stream buffer that announces nothing ahead, so the reader must grow its
// working buffer as the bytes come.
class trickling_buffer : public std::streambuf {
public:
  explicit trickling_buffer(const std::string& text) : text(text) {}

protected:
  int_type underflow() override {
    if (at == text.size()) return traits_type::eof();
    const std::size_t piece = std::min<std::size_t>(4096, text.size() - at);
    setg(const_cast<char*>(text.data()) + at, const_cast<char*>(text.data()) + at,
         const_cast<char*>(text.data()) + at + piece);
    at += piece;
    return traits_type::to_int_type(*gptr());
  }
  std::streamsize showmanyc() override { return 0; }

private:
  const std::string& text;
  std::size_t at = 0;
};

enum reader { xml_flags_0, xml_flags_1, xml_flags_6, xml_trickled, graphml };

struct bound_case {
  const char* name;
  std::function<std::string()> input;
  reader read;
  long long per_byte;  // the stated bound
};
void PrintTo(const bound_case& c, std::ostream* out) { *out << c.name; }

// Everything a small document needs at most: the reader's fixed blocks.
constexpr long long allowance = 256 << 10;

long long peak_of(const std::string& text, reader read) {
  if (read == xml_trickled) {
    trickling_buffer source(text);
    std::istream in(&source);
    tree_node root;
    const peak_scope peak;
    vorlix::property_tree::xml_parser::read_xml_stream(in, root, 6);
    return peak.bytes();
  }
  std::istringstream in(text);
  if (read == graphml) {
    vorlix_test::discarding_graph graph;
    const peak_scope peak;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    return peak.bytes();
  }
  tree_node root;
  const int flags = read == xml_flags_0 ? 0 : read == xml_flags_1 ? 1 : 6;
  const peak_scope peak;
  vorlix::property_tree::xml_parser::read_xml_stream(in, root, flags);
  return peak.bytes();
}

class HeapBound : public ::testing::TestWithParam<bound_case> {};

TEST_P(HeapBound, PeakStaysWithinItsMultipleOfTheInput) {
  const bound_case& c = GetParam();
  const std::string text = c.input();
  const long long peak = peak_of(text, c.read);
  std::printf("[ bound    ] %-28s %10zu input bytes, peak %11lld bytes: %6.1f per byte\n", c.name, text.size(),
              peak, static_cast<double>(peak) / static_cast<double>(text.size()));
  EXPECT_LE(peak, c.per_byte * static_cast<long long>(text.size()) + allowance);
}

#ifdef VORLIX_SANITIZED
constexpr std::size_t large = 100000;  // the sanitizers make each row slow
#else
constexpr std::size_t large = 1000000;
#endif

const std::string graphml_head =
    "<graphml><key id='w' for='edge' attr.name='w' attr.type='double'/>"
    "<graph id='G' edgedefault='directed'>";
const std::string graphml_tail = "</graph></graphml>";

INSTANTIATE_TEST_SUITE_P(
    WorstInputs, HeapBound,
    ::testing::Values(
        bound_case{"sibling_elements", [] { return "<g>" + repeated("<n/>", large) + "</g>"; }, xml_flags_6, 64},
        bound_case{"siblings_with_attribute", [] { return "<g>" + repeated("<n i=''/>", large) + "</g>"; },
                   xml_flags_6, 96},
        bound_case{"attribute_heavy_elements",
                   [] {
                     std::string element = "<n ";
                     for (char c = 'a'; c <= 'z'; ++c) element += std::string(1, c) + "=''";
                     return "<g>" + repeated(element + "/>", large / 26) + "</g>";
                   },
                   xml_flags_6, 64},
        bound_case{"distinct_attribute_names",
                   [] { return numbered("<g a", [](std::size_t i) { return std::to_string(i) + "='' a"; }, large / 4,
                                        "=''/>"); },
                   xml_flags_6, 64},
        bound_case{"deep_nesting_repeated",
                   [] { return repeated(repeated("<a>", 1023) + repeated("</>", 1023), large / 2000); }, xml_flags_6,
                   64},
        bound_case{"text_between_elements", [] { return "<g>" + repeated("x<n/>", large) + "</g>"; }, xml_flags_0,
                   64},
        bound_case{"separate_texts", [] { return "<g>" + repeated("x<n/>", large) + "</g>"; }, xml_flags_1, 96},
        bound_case{"kept_comments", [] { return "<g>" + repeated("<!---->", large) + "</g>"; }, xml_flags_0, 64},
        bound_case{"line_feeds", [] { return "<g>" + std::string(10 * large, '\n') + "</g>"; }, xml_flags_6, 8},
        bound_case{"long_text", [] { return "<g>" + std::string(10 * large, 'x') + "</g>"; }, xml_flags_6, 4},
        bound_case{"unannounced_stream", [] { return "<g>" + std::string(10 * large, 'x') + "</g>"; }, xml_trickled,
                   4},
        bound_case{"graphml_foreign_elements", [] { return graphml_head + repeated("<n i=''/>", large) + graphml_tail; },
                   graphml, 96},
        bound_case{"graphml_nodes",
                   [] { return numbered(graphml_head, [](std::size_t i) { return "<node id='n" + std::to_string(i) + "'/>"; },
                                        large, graphml_tail); },
                   graphml, 64},
        bound_case{"graphml_edges",
                   [] { return numbered(graphml_head, [](std::size_t i) {
                       return "<edge source='" + std::to_string(i) + "' target='" + std::to_string(i + 1) + "'/>"; },
                                        large, graphml_tail); },
                   graphml, 64},
        bound_case{"graphml_data",
                   [] { return numbered(graphml_head, [](std::size_t i) {
                       return "<node id='" + std::to_string(i) + "'><data key='w'>1</data></node>"; },
                                        large / 2, graphml_tail); },
                   graphml, 64}),
    [](const ::testing::TestParamInfo<bound_case>& info) { return std::string(info.param.name); });

}  // namespace
