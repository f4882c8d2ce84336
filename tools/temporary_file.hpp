// A file in the temporary folder ($TMPDIR, else /tmp) that is removed when
// dropped: GraphML text from standard input or a decompressor, spooled so the
// file reader can read it by path, and the parts of a streamed conversion.
// Writes are buffered; every failure throws input_error.
#ifndef VORLIX_TOOLS_TEMPORARY_FILE_HPP
#define VORLIX_TOOLS_TEMPORARY_FILE_HPP

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace vorlix::cli {

class temporary_file {
public:
  temporary_file();
  ~temporary_file();
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  const std::string& path() const { return file_path; }

  void write(std::string_view text) {
    pending.append(text);
    if (pending.size() >= flush_size) flush();
  }
  // Everything the buffer still gives, written to the file.
  void fill_from(std::streambuf& source);
  // Writes what is buffered to the file.
  void flush();
  // Copies the whole file to out.
  void copy_to(std::ostream& out);
  // Empties the file.
  void clear();

private:
  static constexpr std::size_t flush_size = std::size_t{1} << 20;
  void write_out(const char* data, std::size_t size);

  std::string file_path;
  int descriptor = -1;
  std::string pending;
};

}  // namespace vorlix::cli

#endif
