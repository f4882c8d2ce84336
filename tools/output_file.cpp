// POSIX calls throughout: mkstemp for a name no one else has, write(2) with
// its error kept (a full disk, a size limit), fsync before the rename so that
// a crash cannot leave a renamed but empty file. The signal handler only
// unlinks the temporary file (whose name it finds in a fixed buffer) and
// raises the signal again under its default action.
#include "output_file.hpp"

#include "error_report.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vorlix::cli {

namespace {

constexpr std::size_t write_block = std::size_t{1} << 16;
constexpr mode_t default_mode = 0666;
// Links followed from OUT to the file they name, as the kernel's own limit.
constexpr int most_link_hops = 40;

// The signals that end the program with a temporary file to remove, and the
// one ignored while writing; previous[] keeps their actions in this order.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int size_limit_signal = SIGXFSZ;

// The temporary file the handler removes; empty when there is none.
char pending_temporary[PATH_MAX + 1];
volatile sig_atomic_t temporary_pending = 0;

extern "C" void remove_temporary_and_die(int signal_number) {
  if (temporary_pending != 0) ::unlink(pending_temporary);
  // SA_RESETHAND has restored the default action: the raised signal ends the
  // program once this handler returns.
  ::raise(signal_number);
}

[[noreturn]] void fail_to_write(int error) {
  throw input_error(std::string("cannot write: ") + std::strerror(error));
}

// Writes every byte to a descriptor; 0 or the error.
int write_all(int descriptor, const char* at, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(descriptor, at, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    at += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return 0;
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
    if (failure == 0) failure = write_all(descriptor, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(block.data(), block.data() + block.size());
    return failure == 0;
  }

  int descriptor;
  std::vector<char> block;
  int failure = 0;
};

// Holds the whole output in memory, for a target that cannot be replaced.
class held_output final : public std::streambuf {
public:
  const std::string& text() const { return held; }

protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) held += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    held.append(bytes, static_cast<std::size_t>(count));
    return count;
  }

private:
  std::string held;
};

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path finally names: symbolic links followed (a dangling one to
// the file it would name), each relative one from its own directory.
std::string final_target(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < most_link_hops; ++hop) {
    struct stat link;
    if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return at;
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t length = ::readlink(at.c_str(), text.data(), text.size() - 1);
    if (length < 0) fail_to_write(errno);
    const std::string named(text.data(), static_cast<std::size_t>(length));
    at = !named.empty() && named[0] == '/' ? named : directory_of(at) + "/" + named;
  }
  fail_to_write(ELOOP);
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

output_file::output_file(const std::string& path) : target(final_target(path)), out(nullptr) {
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) fail_to_write(EISDIR);
    direct = true;
    buffer = std::make_unique<held_output>();
    out.rdbuf(buffer.get());
    return;
  }
  const std::size_t slash = target.find_last_of('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = directory_of(target) + "/." + base + ".XXXXXX";
  if (pattern.size() > PATH_MAX) fail_to_write(ENAMETOOLONG);
  watch_signals();
  std::memcpy(pending_temporary, pattern.c_str(), pattern.size() + 1);
  // Blocked while the name is made: a signal then finds it whole or not at all.
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal_number : ending_signals) sigaddset(&ending, signal_number);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  descriptor = ::mkstemp(pending_temporary);
  const int made = errno;
  temporary_pending = descriptor >= 0 ? 1 : 0;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (descriptor < 0) {
    restore_signals();
    fail_to_write(made);
  }
  temporary = pending_temporary;
  ::fchmod(descriptor, mode_for(target));
  buffer = std::make_unique<descriptor_buffer>(descriptor);
  out.rdbuf(buffer.get());
}

output_file::~output_file() {
  close_descriptor();
  if (!committed && !temporary.empty()) ::unlink(temporary.c_str());
  restore_signals();
}

void output_file::watch_signals() {
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_die;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  std::size_t at = 0;
  for (const int signal_number : ending_signals) ::sigaction(signal_number, &action, &previous[at++]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(size_limit_signal, &ignore, &previous[at]);
  watching = true;
}

void output_file::restore_signals() {
  if (!watching) return;
  temporary_pending = 0;
  std::size_t at = 0;
  for (const int signal_number : ending_signals) ::sigaction(signal_number, &previous[at++], nullptr);
  ::sigaction(size_limit_signal, &previous[at], nullptr);
  watching = false;
}

void output_file::close_descriptor() {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

void output_file::commit_direct() {
  out.flush();
  const int opened = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (opened < 0) fail_to_write(errno);
  descriptor = opened;
  const std::string& text = static_cast<const held_output&>(*buffer).text();
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(size_limit_signal, &ignore, &before);
  const int error = write_all(descriptor, text.data(), text.size());
  ::sigaction(size_limit_signal, &before, nullptr);
  const int closed = ::close(descriptor);
  descriptor = -1;
  if (error != 0) fail_to_write(error);
  if (closed != 0) fail_to_write(errno);
  committed = true;
}

void output_file::commit() {
  if (direct) {
    commit_direct();
    return;
  }
  out.flush();
  const int error = static_cast<descriptor_buffer&>(*buffer).error();
  if (error != 0) fail_to_write(error);
  if (!out) fail_to_write(EIO);
  if (::fsync(descriptor) != 0) fail_to_write(errno);
  const int closed = ::close(descriptor);
  descriptor = -1;
  if (closed != 0) fail_to_write(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail_to_write(errno);
  committed = true;
  restore_signals();
}

}  // namespace vorlix::cli
