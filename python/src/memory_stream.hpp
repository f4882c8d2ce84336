// An std::istream over bytes the caller keeps alive, read in place.
#ifndef VORLIX_PYTHON_MEMORY_STREAM_HPP
#define VORLIX_PYTHON_MEMORY_STREAM_HPP

#include <cstddef>
#include <istream>
#include <streambuf>

namespace vorlix::python {

class memory_buffer final : public std::streambuf {
public:
  memory_buffer(const char* first, std::size_t size) {
    char* start = const_cast<char*>(first);  // only ever read
    setg(start, start, start + size);
  }
};

class memory_stream final : public std::istream {
public:
  memory_stream(const char* first, std::size_t size) : std::istream(nullptr), buffer(first, size) {
    rdbuf(&buffer);
  }

private:
  memory_buffer buffer;
};

}  // namespace vorlix::python

#endif
