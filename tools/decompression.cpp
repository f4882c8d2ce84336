// Both decoders read the compressed source in blocks and inflate into a block
// of their own; concatenated members (gzip, bzip2 streams) are read on, as
// the command-line tools do, and zero padding after the last gzip member is
// skipped as gzip skips it. A corrupt stream is an input_error naming the
// decoder's complaint.
#include "decompression.hpp"

#include "error_report.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#if VORLIX_HAVE_ZLIB
#include <zlib.h>
#endif
#if VORLIX_HAVE_BZIP2
#include <bzlib.h>
#endif

namespace vorlix::cli {

namespace {

// Recognises gzip and bzip2 data by its first bytes and wraps a source streambuf in one that
// yields the decompressed bytes. When a reader runs out, underflow calls inflate_some until it
// gets bytes or the end, and the decoder feeds its library through refill. The library's stream
// struct keeps the position of unread input between calls, so a block is replaced only once it is
// used up. Each decoder also records whether it is inside a member, which decides if the end of
// the source is an ordinary end or an error.
constexpr std::size_t block_size = std::size_t{256} << 10;

// The common part: refills the compressed block and hands out output blocks.
class decoder_buffer : public std::streambuf {
public:
  // The source is held by reference and must outlive this buffer. Both blocks get their full size
  // here and are never resized, because the library keeps pointers into them between calls.
  explicit decoder_buffer(std::streambuf& source)
      : source(source), input(block_size), output(block_size) {}

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // A step may yield nothing without being at the end, for example when it has consumed only
    // part of a header, so the loop needs finished as well as the count.
    std::size_t produced = 0;
    while (produced == 0 && !finished) produced = inflate_some();
    // finished stays set, so further reads also report the end.
    if (produced == 0) return traits_type::eof();
    setg(output.data(), output.data(), output.data() + produced);
    return traits_type::to_int_type(*gptr());
  }

  // Fills output from input; 0 with finished set at the end of the data.
  virtual std::size_t inflate_some() = 0;

  // Makes compressed bytes available; false at the end of the source.
  bool refill(const char*& next, std::size_t& available) {
    // Unread bytes still lie in the input block, and reading the source now would overwrite them.
    if (available != 0) return true;
    // A short read is normal and used as it is; only a count of zero or less is the end.
    const std::streamsize got = source.sgetn(input.data(), static_cast<std::streamsize>(input.size()));
    if (got <= 0) return false;
    next = input.data();
    available = static_cast<std::size_t>(got);
    return true;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw input_error("cannot decompress: " + what);
  }

  std::streambuf& source;
  std::vector<char> input;
  std::vector<char> output;
  bool finished = false;
};

#if VORLIX_HAVE_ZLIB
class gzip_buffer final : public decoder_buffer {
public:
  explicit gzip_buffer(std::streambuf& source) : decoder_buffer(source) {
    // Zeroed allocator fields make zlib use its default allocation, and a zero avail_in makes the
    // first step read from the source.
    std::memset(&stream, 0, sizeof stream);
    constexpr int gzip_window = 15 + 16;  // the largest window, gzip header expected
    // If fail throws here, the destructor does not run, so inflateEnd is not called for a stream
    // that was never set up.
    if (inflateInit2(&stream, gzip_window) != Z_OK) fail("zlib could not start");
  }
  ~gzip_buffer() override { inflateEnd(&stream); }

private:
  std::size_t inflate_some() override {
    const char* next = reinterpret_cast<const char*>(stream.next_in);
    std::size_t available = stream.avail_in;
    if (!refill(next, available)) {
      if (in_member) fail("the gzip data ends early");
      finished = true;
      return 0;
    }
    if (!in_member && (padded || *next == 0)) {
      // Zero bytes after a member are padding (tape blocks), as gzip takes
      // them; nothing but zeros may follow.
      padded = true;
      const char* const end = next + available;
      const char* const data = std::find_if(next, end, [](char c) { return c != 0; });
      if (data != end) fail("not valid gzip data (bytes after the zero padding)");
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(end));
      stream.avail_in = 0;
      return 0;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
    stream.avail_in = static_cast<uInt>(available);
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    in_member = true;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = output.size() - stream.avail_out;
    if (status == Z_STREAM_END) {
      in_member = false;
      inflateReset(&stream);  // another member may follow
    } else if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_in == 0)) {
      fail(std::string("not valid gzip data (") + (stream.msg ? stream.msg : "zlib error") + ")");
    }
    return produced;
  }

  z_stream stream;
  bool in_member = false;
  bool padded = false;
};
#endif

#if VORLIX_HAVE_BZIP2
class bzip2_buffer final : public decoder_buffer {
public:
  explicit bzip2_buffer(std::streambuf& source) : decoder_buffer(source) {
    // As with zlib, the zeroed struct selects the default allocator and starts with no input.
    std::memset(&stream, 0, sizeof stream);
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) fail("libbz2 could not start");
  }
  ~bzip2_buffer() override { BZ2_bzDecompressEnd(&stream); }

private:
  std::size_t inflate_some() override {
    const char* next = stream.next_in;
    std::size_t available = stream.avail_in;
    if (!refill(next, available)) {
      if (in_stream) fail("the bzip2 data ends early");
      finished = true;
      return 0;
    }
    stream.next_in = const_cast<char*>(next);
    stream.avail_in = static_cast<unsigned>(available);
    stream.next_out = output.data();
    stream.avail_out = static_cast<unsigned>(output.size());
    in_stream = true;
    const int status = BZ2_bzDecompress(&stream);
    const std::size_t produced = output.size() - stream.avail_out;
    if (status == BZ_STREAM_END) {
      in_stream = false;
      // Another stream may follow: start again, keeping the unread input.
      const char* rest = stream.next_in;
      // The position must be saved before the memset, which clears it. libbz2 has no reset call,
      // so the decoder is ended and started afresh, then given the rest of the block.
      const unsigned rest_size = stream.avail_in;
      BZ2_bzDecompressEnd(&stream);
      std::memset(&stream, 0, sizeof stream);
      if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) fail("libbz2 could not start");
      stream.next_in = const_cast<char*>(rest);
      stream.avail_in = rest_size;
    } else if (status != BZ_OK) {
      fail("not valid bzip2 data");
    }
    return produced;
  }

  bz_stream stream;
  bool in_stream = false;
};
#endif

}  // namespace

// The sizes are tested before any byte is read, so short data is none. The cast to unsigned char
// matters for 0x8B, which is negative where plain char is signed and would never compare equal.
// "BZh9" is taken as bzip2, "BZh0" is not.
compression compression_of(const char* peek, std::size_t size) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(peek[at]); };
  if (size >= 2 && byte(0) == 0x1F && byte(1) == 0x8B) return compression::gzip;
  if (size >= 4 && byte(0) == 'B' && byte(1) == 'Z' && byte(2) == 'h' && byte(3) >= '1' &&
      byte(3) <= '9')
    return compression::bzip2;
  return compression::none;
}

const char* compression_name(compression kind) {
  switch (kind) {
    case compression::gzip: return "gzip";
    case compression::bzip2: return "bzip2";
    case compression::none: break;
  }
  return "none";
}

// Returns null for none and also for a kind whose library is not built in, so a caller has to look
// at kind to tell the two apart. The result refers to source and must not outlive it.
std::unique_ptr<std::streambuf> decompressing_buffer(compression kind, std::streambuf& source) {
  switch (kind) {
#if VORLIX_HAVE_ZLIB
    case compression::gzip: return std::make_unique<gzip_buffer>(source);
#endif
#if VORLIX_HAVE_BZIP2
    case compression::bzip2: return std::make_unique<bzip2_buffer>(source);
#endif
    default: break;
  }
  (void)source;
  return nullptr;
}

}  // namespace vorlix::cli
