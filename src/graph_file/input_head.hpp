// An input's first bytes taken off its stream buffer for a look at them (the
// format is told from them), and served again ahead of the rest, so that a
// reader streams the input without a second copy of it.
#ifndef VORLIX_SRC_GRAPH_FILE_INPUT_HEAD_HPP
#define VORLIX_SRC_GRAPH_FILE_INPUT_HEAD_HPP

#include <streambuf>
#include <string>
#include <vector>

namespace vorlix::graph_file_detail {

// Up to detection_window bytes; complete: the input had no more.
std::string take_head(std::streambuf& source, bool& complete);
// The text with the rest of the input appended.
std::string take_rest(std::string text, std::streambuf& source);

// Serves a held prefix, then the rest of another buffer.
class prefixed_buffer final : public std::streambuf {
public:
  prefixed_buffer(std::string prefix, std::streambuf& rest);

protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
  std::string prefix;
  std::streambuf& rest;
  std::vector<char> chunk;
};

}  // namespace vorlix::graph_file_detail

#endif
