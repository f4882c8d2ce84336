// The input's bytes pass a counting buffer (the stored bytes: progress and the
// "bytes" figure), then a decoder when the first bytes say gzip or bzip2, then
// a second counter (the text's bytes), then the library's file reader.
#include "graph_input.hpp"

#include "counting_graph.hpp"
#include "error_report.hpp"
#include "input_format.hpp"
#include "temporary_file.hpp"

#include "graph_file/format_detection.hpp"

#include <vorlix/graph/directedness.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace vorlix::cli {

namespace {

// Reads one input into graphs while counting bytes and showing progress. load_graphs stacks local
// buffers that refer to one another: stored pulls from the file or standard input, an optional
// decoder pulls from stored, text pulls from the last of these, and the library reads from text.
// Their declaration order matters, since each must outlive those built on it. phase_line reuses
// the terminal line once stored has shown something, and stored wipes that line when destroyed.
// Results leave through on_loaded.
constexpr std::size_t chunk_size = std::size_t{1} << 20;

class counting_buffer final : public std::streambuf {
public:
  counting_buffer(std::streambuf& source, std::uint64_t expected, const std::string& name,
                  const progress_settings* progress)
      : source(source), expected(expected), name(name), progress(progress), chunk(chunk_size) {}

  ~counting_buffer() override { clear_line(); }

  // Past `bytes` in all, reading fails with `refusal`; at most one byte more is read.
  void limit_to(std::uint64_t bytes, std::string refusal) {
    limit = bytes;
    limit_refusal = std::move(refusal);
  }

  // Counts what was pulled from source, which can run ahead of the reader by up to one chunk.
  std::uint64_t consumed() const { return total; }
  // Whether the input is large enough that its progress is on the terminal.
  bool showing() const { return shown; }

  // Writes the progress line in place of what it showed.
  void show_line(const std::string& text) {
    *progress->terminal << "\rvorlix-graph: " << text << "\033[K" << std::flush;
    visible = true;
  }
  // Clears the progress line, so that what is printed next starts a clean line.
  void clear_line() {
    if (visible) *progress->terminal << "\r\033[K" << std::flush;
    visible = false;
  }

  // The bytes at the start of the input, without consuming them.
  std::pair<const char*, std::size_t> peek() {
    // An empty get area is filled first, but the read position stays put, so the next reader still
    // receives these bytes. Empty input yields size 0.
    if (gptr() == egptr()) underflow();
    return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
  }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::size_t wanted = chunk.size();
    if (limit != 0) wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, limit + 1 - total));
    const std::streamsize got = source.sgetn(chunk.data(), static_cast<std::streamsize>(wanted));
    if (got <= 0) {
      report(true);
      return traits_type::eof();
    }
    total += static_cast<std::uint64_t>(got);
    if (limit != 0 && total > limit) throw input_error(limit_refusal);
    setg(chunk.data(), chunk.data(), chunk.data() + got);
    report(false);
    return traits_type::to_int_type(*gptr());
  }

private:
  void report(bool finished) {
    if (progress == nullptr || progress->terminal == nullptr || finished_shown) return;
    const std::uint64_t size = expected != 0 ? expected : total;
    if (size <= progress->threshold) return;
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
    show_line("reading " + name + ": " + line);
    shown = true;
    finished_shown = finished;
  }

  std::streambuf& source;
  std::uint64_t expected;
  const std::string& name;
  const progress_settings* progress;
  std::vector<char> chunk;
  std::uint64_t total = 0;
  std::uint64_t limit = 0;
  std::string limit_refusal;
  bool shown = false;
  bool finished_shown = false;
  bool visible = false;  // the line is on the terminal now
};

// The parsing and building phases after the bytes are read, on the line the
// reading progress used; rewritten only when the whole percentage changes.
class phase_line {
public:
  phase_line(const std::string& name, counting_buffer& stored) : name(name), stored(stored) {}

  void show(graph_read_phase phase, std::uint64_t done, std::uint64_t total) {
    if (!stored.showing()) return;
    const int percent = total == 0 ? full_percent
                                   : static_cast<int>(full_percent * static_cast<double>(done) /
                                                      static_cast<double>(total));
    if (phase == last_phase && percent == last_percent) return;
    last_phase = phase;
    last_percent = percent;
    stored.show_line((phase == graph_read_phase::parsing ? "parsing " : "building ") + name + ": " +
                     std::to_string(percent) + "%");
  }

private:
  static constexpr int full_percent = 100;
  const std::string& name;
  counting_buffer& stored;
  graph_read_phase last_phase = graph_read_phase::parsing;
  // Matches no real percentage, so the first call prints.
  int last_percent = -1;
};

std::uint64_t file_size(std::filebuf& file) {
  // A failed seek, as on a pipe, gives 0, which counting_buffer takes as size unknown. The second
  // seek puts reading back at the first byte.
  const auto end = file.pubseekoff(0, std::ios::end, std::ios::in);
  file.pubseekoff(0, std::ios::beg, std::ios::in);
  return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

// Reads a GraphML file into the driven graph with simple_graph's directedness
// retry: first the declared directedness (directed when none is declared).
void drive_graphml(const std::string& path, driven_graph& graph, const graph_read_options& read) {
  graphml_read_options options;
  options.graph_index = read.graph_index;
  options.threads = read.threads;
  options.properties = read.properties;
  options.progress = read.progress;
  graph.restart(true);  // directed when the file declares nothing
  read_graphml_file_with_retry(path, graph, options, [&graph](bool directed, bool) { graph.restart(directed); });
}

// The input's stored bytes: the file opened into `file`, or standard input.
std::streambuf* open_source(const std::string& path, std::istream& standard_input, std::filebuf& file,
                            std::uint64_t& expected) {
  if (names_json(path)) throw input_error("JSON is written, not read");
  if (path == "-") return standard_input.rdbuf();
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw input_error("is a directory");
  if (file.open(path, std::ios::in | std::ios::binary) == nullptr)
    throw input_error(std::string("cannot open: ") + std::strerror(errno));
  expected = file_size(file);
  return &file;
}

}  // namespace

std::string display_name(const std::string& path) { return path == "-" ? "<stdin>" : path; }

void load_graphs(const std::string& path, std::istream& standard_input,
                 const progress_settings& progress, const input_options& options,
                 const loaded_callback& on_loaded, const failed_callback& on_failed) {
  const auto start = std::chrono::steady_clock::now();
  std::filebuf file;
  std::uint64_t expected = 0;
  std::streambuf* source = open_source(path, standard_input, file, expected);
  const std::string name = display_name(path);
  counting_buffer stored(*source, expected, name, &progress);
  const auto [first, size] = stored.peek();
  const compression compressed = compression_of(first, size);
  // Without a decoder the format decision refuses the compressed bytes plainly.
  const std::unique_ptr<std::streambuf> decoder = decompressing_buffer(compressed, stored);
  counting_buffer text(decoder ? *decoder : stored, 0, name, nullptr);
  if (options.max_text_bytes != 0) {
    const std::string limit = std::to_string(options.max_text_bytes);
    text.limit_to(options.max_text_bytes,
                  "more than " + limit + " bytes" +
                      (decoder ? std::string(" after ") + compression_name(compressed) + " decompression"
                               : std::string()) +
                      " (--max-input-bytes " + limit + ")");
  }
  const std::string name_for_format = path == "-" ? std::string() : path;
  const auto [head, head_size] = text.peek();
  const std::size_t window = std::min(head_size, graph_file_detail::detection_window);
  const graph_file_detail::content_class content = graph_file_detail::classify_content(
      std::string_view(head, window), head_size < graph_file_detail::detection_window);
  const graph_file_detail::format_decision decision =
      graph_file_detail::decide_format(content, format_of_name(name_for_format), options.read.format);

  graph_read_options read_options = options.read;
  std::optional<phase_line> phases;
  if (progress.terminal != nullptr) {
    phases.emplace(name, stored);
    read_options.progress = [&phases](graph_read_phase phase, std::uint64_t done, std::uint64_t total) {
      phases->show(phase, done, total);
    };
  }
  const auto deliver = [&](const simple_graph* read, const graph_summary* summary, std::size_t index,
                           const graph_read_result& result, std::uint64_t bytes, std::uint64_t text_bytes) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stored.clear_line();
    on_loaded(loaded_graph{read, summary, result.format, result.note, compressed, bytes, text_bytes,
                           seconds, index, result.graph_count});
  };

  simple_graph graph(true);
  graph.set_keep_data_whitespace(options.keep_whitespace);
  graph.set_read_graphics(options.read_graphics);
  // DOT, and UTF-16 (converted as the file reader reads it), through the stream.
  if (decision.format == graph_file_format::dot || content.kind == graph_file_detail::content_kind::utf16) {
    std::istream in(&text);
    const auto deliver_graph = [&](const simple_graph& read, std::size_t index,
                                   const graph_read_result& result) {
      deliver(&read, nullptr, index, result, stored.consumed(), text.consumed());
    };
    if (options.each_graph) {
      read_each_graph(in, name_for_format, graph, read_options, deliver_graph,
                      [&](std::size_t index, const graph_read_result& result) {
                        stored.clear_line();
                        on_failed(index, result.graph_count);
                      });
    } else {
      const graph_read_result result = read_graph(in, name_for_format, graph, read_options);
      deliver_graph(graph, options.read.graph_index == all_graphs ? 0 : options.read.graph_index, result);
    }
    return;
  }

  // GraphML: read by path, from the file itself or from its text spooled out.
  std::optional<temporary_file> spool;
  std::string graphml_path = path;
  std::uint64_t bytes = expected;
  std::uint64_t text_bytes = expected;
  if (path == "-" || compressed != compression::none) {
    spool.emplace();
    spool->fill_from(text);
    graphml_path = spool->path();
    bytes = stored.consumed();
    text_bytes = text.consumed();
  } else {
    if (options.max_text_bytes != 0 && expected > options.max_text_bytes)
      throw input_error("more than " + std::to_string(options.max_text_bytes) + " bytes (--max-input-bytes " +
                        std::to_string(options.max_text_bytes) + ")");
    file.close();
  }
  read_options.format = graph_file_format::graphml;
  graph_read_result result;
  result.note = decision.note;
  const std::size_t index = options.read.graph_index == all_graphs ? 0 : options.read.graph_index;
  if (options.drive != nullptr) {
    try {
      // The name a DOT header takes: the first graph's id (another graph's is
      // known only to a read of the whole graph).
      if (options.read.graph_index != all_graphs && options.read.graph_index != 0) throw not_streamable();
      std::ifstream head(graphml_path, std::ios::binary);
      options.drive->set_graph_name(graphml_declared_graph_id(head).value_or(std::string()));
      drive_graphml(graphml_path, *options.drive, read_options);
      deliver(nullptr, nullptr, index, result, bytes, text_bytes);
      return;
    } catch (const not_streamable&) {
    }
  } else if (options.need != graph_need::whole_graph) {
    counting_graph counting(options.need == graph_need::summary_with_ends,
                            data_extensions_of(options.keep_whitespace, options.read_graphics));
    drive_graphml(graphml_path, counting, read_options);
    deliver(nullptr, &counting.summary(), index, result, bytes, text_bytes);
    return;
  }
  read_graph_file(graphml_path, graph, read_options);
  deliver(&graph, nullptr, index, result, bytes, text_bytes);
}

void with_input_text(const std::string& path, std::istream& standard_input, const text_callback& use) {
  std::filebuf file;
  std::uint64_t expected = 0;
  std::streambuf* source = open_source(path, standard_input, file, expected);
  counting_buffer stored(*source, expected, path, nullptr);
  const auto [first, size] = stored.peek();
  const std::unique_ptr<std::streambuf> decoder = decompressing_buffer(compression_of(first, size), stored);
  std::istream in(decoder ? decoder.get() : static_cast<std::streambuf*>(&stored));
  use(in, path == "-" ? std::string() : path);
}

}  // namespace vorlix::cli
