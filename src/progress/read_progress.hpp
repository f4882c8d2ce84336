// The progress of one read, for the file reader's callback. The reader installs
// a sink for the thread for the duration of the read (the GraphML and DOT
// readers sit below the ready graph's retry, so a sink is not passed down
// through every layer); the readers count bytes or records and report only
// every report interval, so without a sink a read pays one compare per record.
#ifndef VORLIX_SRC_PROGRESS_READ_PROGRESS_HPP
#define VORLIX_SRC_PROGRESS_READ_PROGRESS_HPP

#include <vorlix/graph/read_file.hpp>

#include <cstdint>
#include <limits>

namespace vorlix::progress_detail {

// Byte positions are reported about every this many bytes; records every this many.
constexpr std::uint64_t bytes_per_report = std::uint64_t{1} << 20;
constexpr std::uint64_t records_per_report = 4096;

class read_progress_sink {
public:
  explicit read_progress_sink(const graph_progress_callback& callback) : callback(callback) {}

  // A retry that loads the document again does not move a phase backwards.
  void report(graph_read_phase phase, std::uint64_t done, std::uint64_t total) {
    std::uint64_t& last = last_done[static_cast<int>(phase)];
    if (done > total) done = total;
    if (done < last || (done == last && reported[static_cast<int>(phase)])) return;
    last = done;
    reported[static_cast<int>(phase)] = true;
    callback(phase, done, total);
  }

  // Another graph of the same text starts its phases from nothing.
  void restart() noexcept {
    last_done[0] = last_done[1] = 0;
    reported[0] = reported[1] = false;
  }

  // The sink of the read in progress on this thread, or null.
  static read_progress_sink*& current() noexcept {
    static thread_local read_progress_sink* sink = nullptr;
    return sink;
  }

private:
  const graph_progress_callback& callback;
  std::uint64_t last_done[2] = {0, 0};
  bool reported[2] = {false, false};
};

// Installs a sink for the current thread while it lives.
class read_progress_scope {
public:
  explicit read_progress_scope(read_progress_sink* sink) noexcept
      : previous(read_progress_sink::current()) {
    read_progress_sink::current() = sink;
  }
  ~read_progress_scope() { read_progress_sink::current() = previous; }
  read_progress_scope(const read_progress_scope&) = delete;
  read_progress_scope& operator=(const read_progress_scope&) = delete;

private:
  read_progress_sink* previous;
};

// Counts units of one phase (bytes reached or records done) and reports
// every `interval` of them; without a sink the next report is never due.
class phase_progress {
public:
  phase_progress(graph_read_phase phase, std::uint64_t interval) noexcept
      : sink(read_progress_sink::current()), phase(phase), interval(interval) {}

  bool wanted() const noexcept { return sink != nullptr; }
  void set_total(std::uint64_t units) noexcept {
    total = units;
    if (sink) next_report = 0;
  }
  // The position reached (bytes): reports when it passed the next interval.
  void reached(std::uint64_t position) {
    if (position >= next_report) report(position);
  }
  // One more record done.
  void step() {
    if (++done >= next_report) report(done);
  }
  void finish() {
    if (sink) sink->report(phase, total, total);
  }

private:
  void report(std::uint64_t position) {
    sink->report(phase, position, total);
    next_report = position + interval;
  }

  read_progress_sink* sink;
  graph_read_phase phase;
  std::uint64_t interval;
  std::uint64_t total = 0;
  std::uint64_t done = 0;
  std::uint64_t next_report = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace vorlix::progress_detail

#endif
