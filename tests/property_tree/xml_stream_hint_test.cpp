// A stream buffer that overstates how much it holds is read like any other:
// its announced size is a hint, not a reservation.
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <istream>
#include <streambuf>
#include <string>

namespace {

// Hands out one byte at a time and claims a petabyte is waiting.
class boasting_buffer : public std::streambuf {
public:
  explicit boasting_buffer(std::string text) : text_(std::move(text)) {}

protected:
  std::streamsize showmanyc() override { return std::streamsize{1} << 50; }
  int_type underflow() override {
    if (next_ == text_.size()) return traits_type::eof();
    char* byte = &text_[next_++];
    setg(byte, byte, byte + 1);
    return traits_type::to_int_type(*byte);
  }

private:
  std::string text_;
  std::size_t next_ = 0;
};

TEST(XmlStreamHint, OverstatedSizeIsNotReserved) {
  boasting_buffer buffer("<a x='1'>t</a>");
  std::istream in(&buffer);
  ASSERT_EQ(in.rdbuf()->in_avail(), std::streamsize{1} << 50);
  vorlix::property_tree::tree_node tree;
  vorlix::property_tree::xml_parser::read_xml_stream(in, tree, 6);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree.begin()->key, "a");
  EXPECT_EQ(tree.begin()->subtree.text(), "t");
}

}  // namespace
