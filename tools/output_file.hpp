// convert's output. A regular file (or a new one) is written to a temporary
// file in its directory, flushed and synced, then renamed over it, so that OUT
// is either the old file or the whole new one; the temporary file is removed
// on any failure, and by SIGINT, SIGTERM and SIGHUP before the signal ends the
// program. A symbolic link is followed: its final target is replaced, the link
// stays. A FIFO or a device is not replaced but written directly, once the
// output is whole. While the file is open SIGXFSZ is ignored, so a file-size
// limit fails the write instead of killing the program.
#ifndef VORLIX_TOOLS_OUTPUT_FILE_HPP
#define VORLIX_TOOLS_OUTPUT_FILE_HPP

#include <signal.h>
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
  // Flushes, syncs and renames over the path (or writes the held output into
  // the FIFO or device); throws input_error on failure.
  void commit();

private:
  void close_descriptor();
  void commit_direct();
  void watch_signals();
  void restore_signals();

  std::string target;     // the path, or the final target of the link it names
  std::string temporary;  // empty when the target is written directly
  bool direct = false;    // a FIFO or device: the output held until it is whole
  int descriptor = -1;
  std::unique_ptr<std::streambuf> buffer;
  std::ostream out;
  bool committed = false;
  bool watching = false;
  struct sigaction previous[4] = {};
};

}  // namespace vorlix::cli

#endif
