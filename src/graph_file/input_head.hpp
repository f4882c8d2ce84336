// An input's first bytes taken off its stream buffer for a look at them (the
// format is told from them), and served again ahead of the rest, so that a
// reader streams the input without a second copy of it.
#ifndef VORLIX_SRC_GRAPH_FILE_INPUT_HEAD_HPP
#define VORLIX_SRC_GRAPH_FILE_INPUT_HEAD_HPP

#include <streambuf>
#include <string>
#include <vector>

namespace vorlix::graph_file_detail {

// The detection window's bytes, more while it holds only white space, so that
// any amount of it is told apart from text after it; complete: the input had
// no more.
std::string take_head(std::streambuf& source, bool& complete);
// The text with the rest of the input appended (refused as binary data at a
// zero byte).
std::string take_rest(std::string text, std::streambuf& source);

// How the bytes after the prefix are taken: text is refused as binary data at
// its first zero byte; encoded bytes (UTF-16 still to convert) pass as they are.
enum class rest_bytes { text, encoded };

// Serves a held prefix, then the rest of another buffer.
class prefixed_buffer final : public std::streambuf {
public:
  prefixed_buffer(std::string prefix, std::streambuf& rest, rest_bytes kind = rest_bytes::text);

protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
  std::streamsize from_rest(char* out, std::streamsize count);

  std::string prefix;
  std::streambuf& rest;
  const rest_bytes kind;
  std::vector<char> chunk;
};

}  // namespace vorlix::graph_file_detail

#endif
