/*
 * Collects text in a named file on disk and gives it back as a whole. Small writes gather in
 * pending and reach the descriptor in large blocks, through one loop that finishes partial writes.
 * Reading by path therefore needs a flush() first, while copy_to and fill_from flush by
 * themselves. The file offset stays at the end between calls, so new text is appended.
 */
#include "temporary_file.hpp"

#include "error_report.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorlix::cli {

namespace {
std::string folder_of_temporary_files() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}
}  // namespace

temporary_file::temporary_file() {
  const std::string folder = folder_of_temporary_files();
  file_path = folder + "/vorlix-graph-XXXXXX";
  // mkstemp creates the file and puts the chosen name into file_path in place of the six X's, so
  // the later unlink finds it.
  descriptor = ::mkstemp(file_path.data());
  if (descriptor < 0)
    throw input_error("cannot make a temporary file in " + folder + ": " + std::strerror(errno));
}

temporary_file::~temporary_file() {
  ::close(descriptor);
  ::unlink(file_path.c_str());
}

void temporary_file::write_out(const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t wrote = ::write(descriptor, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0)
      throw input_error("cannot write the temporary file " + file_path + ": " + std::strerror(errno));
    done += static_cast<std::size_t>(wrote);
  }
}

void temporary_file::flush() {
  write_out(pending.data(), pending.size());
  pending.clear();
}

void temporary_file::fill_from(std::streambuf& source) {
  flush();
  std::vector<char> block(flush_size);
  for (std::streamsize got; (got = source.sgetn(block.data(), static_cast<std::streamsize>(block.size()))) > 0;)
    write_out(block.data(), static_cast<std::size_t>(got));
}

// Moves the offset to the start and afterwards back to the end, so writing can go on.
void temporary_file::copy_to(std::ostream& out) {
  flush();
  if (::lseek(descriptor, 0, SEEK_SET) < 0)
    throw input_error("cannot read the temporary file " + file_path + ": " + std::strerror(errno));
  std::vector<char> block(flush_size);
  for (;;) {
    const ssize_t got = ::read(descriptor, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw input_error("cannot read the temporary file " + file_path + ": " + std::strerror(errno));
    if (got == 0) break;
    out.write(block.data(), got);
  }
  ::lseek(descriptor, 0, SEEK_END);
}

// Truncating leaves the offset where it was; without the seek the next write would leave a gap of
// zero bytes before it.
void temporary_file::clear() {
  pending.clear();
  if (::ftruncate(descriptor, 0) != 0 || ::lseek(descriptor, 0, SEEK_SET) < 0)
    throw input_error("cannot empty the temporary file " + file_path + ": " + std::strerror(errno));
}

}  // namespace vorlix::cli
