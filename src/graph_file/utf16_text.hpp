// UTF-16 input served as UTF-8, converted block by block as the reader asks
// for it, so that the text is never held in both forms.
#ifndef VORLIX_SRC_GRAPH_FILE_UTF16_TEXT_HPP
#define VORLIX_SRC_GRAPH_FILE_UTF16_TEXT_HPP

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace vorlix::graph_file_detail {

class utf16_to_utf8_buffer final : public std::streambuf {
public:
  // encoding: "UTF-16LE" or "UTF-16BE", the byte order and the name errors
  // give. A byte order mark at the start is dropped.
  utf16_to_utf8_buffer(std::streambuf& source, const std::string& encoding);

protected:
  int_type underflow() override;

private:
  // Converts what the input block holds; false at the end of the source.
  bool convert_some();
  [[noreturn]] void fail(const std::string& what, std::uint64_t offset) const;

  std::streambuf& source;
  const std::string encoding;
  const bool big_endian;
  std::vector<char> input;
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  std::uint64_t input_offset = 0;  // of input_begin in the source
  std::vector<char> output;
  bool at_start = true;
};

}  // namespace vorlix::graph_file_detail

#endif
