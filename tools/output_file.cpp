// POSIX calls throughout: mkstemp for a name no one else has, write(2) with
// its error kept (a full disk, a size limit), fsync before the rename so that
// a crash cannot leave a renamed but empty file.
#include "output_file.hpp"

#include "error_report.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vorlix::cli {

namespace {

constexpr std::size_t write_block = std::size_t{1} << 16;
constexpr mode_t default_mode = 0666;

[[noreturn]] void fail_to_write(int error) {
  throw input_error(std::string("cannot write: ") + std::strerror(error));
}

// Writes blocks to a descriptor; the first failure is kept and reported.
class descriptor_buffer final : public std::streambuf {
public:
  explicit descriptor_buffer(int descriptor) : descriptor(descriptor), block(write_block) {
    setp(block.data(), block.data() + block.size());
  }
  int error() const { return failure; }

protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

private:
  bool drain() {
    const char* at = pbase();
    while (failure == 0 && at < pptr()) {
      const ssize_t wrote = ::write(descriptor, at, static_cast<std::size_t>(pptr() - at));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) failure = wrote < 0 ? errno : ENOSPC;
      else at += wrote;
    }
    setp(block.data(), block.data() + block.size());
    return failure == 0;
  }

  int descriptor;
  std::vector<char> block;
  int failure = 0;
};

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// An existing OUT keeps its permissions; a new one gets the usual ones.
mode_t mode_for(const std::string& path) {
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return default_mode & ~mask;
}

}  // namespace

output_file::output_file(const std::string& path) : path(path), out(nullptr) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = directory_of(path) + "/." + base + ".XXXXXX";
  descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) fail_to_write(errno);
  temporary = pattern;
  ::fchmod(descriptor, mode_for(path));
  buffer = std::make_unique<descriptor_buffer>(descriptor);
  out.rdbuf(buffer.get());
}

output_file::~output_file() {
  close_descriptor();
  if (!committed && !temporary.empty()) ::unlink(temporary.c_str());
}

void output_file::close_descriptor() {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

void output_file::commit() {
  out.flush();
  const int error = static_cast<descriptor_buffer&>(*buffer).error();
  if (error != 0) fail_to_write(error);
  if (!out) fail_to_write(EIO);
  if (::fsync(descriptor) != 0) fail_to_write(errno);
  const int closed = ::close(descriptor);
  descriptor = -1;
  if (closed != 0) fail_to_write(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) fail_to_write(errno);
  committed = true;
}

}  // namespace vorlix::cli
