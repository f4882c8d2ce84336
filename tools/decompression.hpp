// gzip and bzip2 input, recognised by its first bytes and decompressed as it
// is read. Each decoder is built only where its library was found at
// configure time; without it the library's reader refuses the data plainly.
#ifndef VORLIX_TOOLS_DECOMPRESSION_HPP
#define VORLIX_TOOLS_DECOMPRESSION_HPP

#include <cstddef>
#include <memory>
#include <streambuf>

namespace vorlix::cli {

enum class compression { none, gzip, bzip2 };

// peek: the first bytes of the input.
compression compression_of(const char* peek, std::size_t size);
const char* compression_name(compression kind);

// A buffer that yields the decompressed bytes of source; null when this build
// has no decoder for the kind.
std::unique_ptr<std::streambuf> decompressing_buffer(compression kind, std::streambuf& source);

}  // namespace vorlix::cli

#endif
