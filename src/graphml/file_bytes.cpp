// Positioned reads (pread): threads share the descriptor without a lock.
#include "graphml/file_bytes.hpp"

#include <vorlix/exception/wrapexcept.hpp>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlix::graphml_detail {

namespace {

constexpr std::size_t line_count_block = std::size_t{1} << 20;

// Takes the error from errno, so nothing that may change errno can come between the failed call
// and this.
[[noreturn]] void fail(const std::string& path) {
  throw_without_location(std::system_error(errno, std::generic_category(), path));
}

}  // namespace

file_bytes::file_bytes(const std::string& path) : name(path) {
  descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) fail(path);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // A throwing constructor runs no destructor, so the descriptor is closed here; close may
    // change errno, which fail reads, hence the copy.
    const int saved = errno;
    ::close(descriptor);
    errno = saved;
    fail(path);
  }
  // Opening a directory read-only succeeds, so it is refused here, with errno set after the close.
  if (S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    errno = EISDIR;
    fail(path);
  }
  length = static_cast<std::uint64_t>(status.st_size);
}

file_bytes::~file_bytes() {
  if (descriptor >= 0) ::close(descriptor);
}

std::size_t file_bytes::read(std::uint64_t offset, char* out, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    // pread may return fewer bytes than asked, so each round asks for the rest; 0 means the end of
    // the file.
    const ssize_t got = ::pread(descriptor, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(name);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::uint64_t file_bytes::line_of(std::uint64_t offset) const {
  std::uint64_t line = 1;
  const std::unique_ptr<char[]> block(new char[line_count_block]);
  for (std::uint64_t at = 0; at < offset;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(line_count_block, offset - at));
    const std::size_t got = read(at, block.get(), want);
    // An offset past the end of the file stops here, with the line feeds counted so far.
    if (got == 0) break;
    line += static_cast<std::uint64_t>(std::count(block.get(), block.get() + got, '\n'));
    at += got;
  }
  return line;
}

// Searches block by block backwards from `offset` for the nearest line feed. In "ab\ncd" with
// offset 4, i stops at 3, one past the feed, giving 4 - (0 + 3) + 1 = 2.
std::uint64_t file_bytes::column_of(std::uint64_t offset) const {
  const std::unique_ptr<char[]> block(new char[line_count_block]);
  for (std::uint64_t end = offset; end > 0;) {
    const std::uint64_t begin = end > line_count_block ? end - line_count_block : 0;
    const std::size_t got = read(begin, block.get(), static_cast<std::size_t>(end - begin));
    for (std::size_t i = got; i > 0; --i)
      if (block[i - 1] == '\n') return offset - (begin + i) + 1;
    end = begin;
  }
  return offset + 1;
}

}  // namespace vorlix::graphml_detail
