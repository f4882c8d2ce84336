// A file read by offset, as the streamed GraphML reader reads it: any stretch
// can be read again, by any thread, with no shared position.
#ifndef VORLIX_SRC_GRAPHML_FILE_BYTES_HPP
#define VORLIX_SRC_GRAPHML_FILE_BYTES_HPP

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlix::graphml_detail {

class file_bytes {
public:
  // Throws std::system_error naming the path when it cannot be opened.
  explicit file_bytes(const std::string& path);
  file_bytes(const file_bytes&) = delete;
  file_bytes& operator=(const file_bytes&) = delete;
  ~file_bytes();

  std::uint64_t size() const noexcept { return length; }
  const std::string& path() const noexcept { return name; }

  // Reads [offset, offset + count) into `out`, fewer bytes only at the end of
  // the file; returns how many. Throws std::system_error on a read error.
  std::size_t read(std::uint64_t offset, char* out, std::size_t count) const;
  // 1 + the line feeds before `offset`, as the in-memory reader counts lines.
  std::uint64_t line_of(std::uint64_t offset) const;
  // 1 + the bytes between the line feed before `offset` (or the start) and it.
  std::uint64_t column_of(std::uint64_t offset) const;

private:
  std::string name;
  int descriptor = -1;
  std::uint64_t length = 0;
};

}  // namespace vorlix::graphml_detail

#endif
