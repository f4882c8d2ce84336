// The input is pulled in chunks through one stream buffer: the GraphML reader
// takes its bytes from it directly, DOT text is gathered into a string first.
// The progress line is drawn only on a terminal and only for large inputs.
#include "graph_input.hpp"

#include "error_report.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <streambuf>
#include <vector>

namespace vorlix::cli {

namespace {

class counting_buffer final : public std::streambuf {
public:
  counting_buffer(std::streambuf& source, std::uint64_t expected, const std::string& name,
                  const progress_settings& progress)
      : source(source), expected(expected), name(name), progress(progress), chunk(1 << 20) {}

  ~counting_buffer() override {
    if (shown) *progress.terminal << "\r\033[K" << std::flush;
  }

  std::uint64_t consumed() const { return total; }

  // The bytes at the start of the input, without consuming them.
  std::pair<const char*, std::size_t> peek() {
    if (gptr() == egptr()) underflow();
    return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
  }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::streamsize got = source.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (got <= 0) {
      report(true);
      return traits_type::eof();
    }
    total += static_cast<std::uint64_t>(got);
    setg(chunk.data(), chunk.data(), chunk.data() + got);
    report(false);
    return traits_type::to_int_type(*gptr());
  }

private:
  void report(bool finished) {
    if (progress.terminal == nullptr || finished_shown) return;
    const std::uint64_t size = expected != 0 ? expected : total;
    if (size <= progress.threshold) return;
    std::ostream& out = *progress.terminal;
    char line[160];
    if (finished) {
      std::snprintf(line, sizeof line, "%.1f MB read, parsing", static_cast<double>(total) / 1e6);
    } else if (expected != 0) {
      std::snprintf(line, sizeof line, "%3d%% (%.1f of %.1f MB)",
                    static_cast<int>(100.0 * static_cast<double>(total) / static_cast<double>(expected)),
                    static_cast<double>(total) / 1e6, static_cast<double>(expected) / 1e6);
    } else {
      std::snprintf(line, sizeof line, "%.1f MB", static_cast<double>(total) / 1e6);
    }
    out << "\rvorlix-graph: reading " << name << ": " << line << "\033[K" << std::flush;
    shown = true;
    finished_shown = finished;
  }

  std::streambuf& source;
  std::uint64_t expected;
  const std::string& name;
  const progress_settings& progress;
  std::vector<char> chunk;
  std::uint64_t total = 0;
  bool shown = false;
  bool finished_shown = false;
};

std::uint64_t file_size(std::filebuf& file) {
  const auto end = file.pubseekoff(0, std::ios::end, std::ios::in);
  file.pubseekoff(0, std::ios::beg, std::ios::in);
  return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

}  // namespace

std::string display_name(const std::string& path) { return path == "-" ? "<stdin>" : path; }

loaded_graph load_graph(const std::string& path, std::istream& standard_input,
                        const progress_settings& progress) {
  const auto start = std::chrono::steady_clock::now();
  const std::optional<graph_format> named = format_of_extension(path);
  if (named == graph_format::json) throw input_error("JSON is written, not read");
  std::filebuf file;
  std::streambuf* source = standard_input.rdbuf();
  std::uint64_t expected = 0;
  if (path != "-") {
    if (file.open(path, std::ios::in | std::ios::binary) == nullptr)
      throw input_error(std::string("cannot open: ") + std::strerror(errno));
    source = &file;
    expected = file_size(file);
  }
  const std::string name = display_name(path);
  counting_buffer buffer(*source, expected, name, progress);

  loaded_graph result;
  if (named) {
    result.format = *named;
  } else {
    const auto [first, size] = buffer.peek();
    result.format = format_of_content(first, size);
  }

  if (result.format == graph_format::graphml) {
    std::istream in(&buffer);
    read_graphml(in, result.graph);
  } else {
    std::string text;
    text.reserve(static_cast<std::size_t>(expected));
    char block[1 << 16];
    for (std::streamsize got; (got = buffer.sgetn(block, sizeof block)) > 0;)
      text.append(block, static_cast<std::size_t>(got));
    read_graphviz(text, result.graph);
  }
  result.bytes = buffer.consumed();
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace vorlix::cli
