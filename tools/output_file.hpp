// convert's output: written to a temporary file in OUT's directory, flushed
// and synced, then renamed over OUT, so that OUT is either the old file or
// the whole new one; the temporary file is removed on any failure.
#ifndef VORLIX_TOOLS_OUTPUT_FILE_HPP
#define VORLIX_TOOLS_OUTPUT_FILE_HPP

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace vorlix::cli {

class output_file {
public:
  // Creates the temporary file; throws input_error when it cannot.
  explicit output_file(const std::string& path);
  ~output_file();  // removes the temporary file unless committed
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  std::ostream& stream() { return out; }
  // Flushes, syncs and renames over the path; throws input_error on failure.
  void commit();

private:
  void close_descriptor();

  std::string path;
  std::string temporary;
  int descriptor = -1;
  std::unique_ptr<std::streambuf> buffer;
  std::ostream out;
  bool committed = false;
};

}  // namespace vorlix::cli

#endif
