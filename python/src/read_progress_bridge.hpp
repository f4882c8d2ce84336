// A Python progress callable as the library's read progress callback:
// called (phase, done, total), phase "parsing" or "building". An exception it
// raises (KeyboardInterrupt included, checked at each report) stops the read
// and is raised to the caller once the read has unwound.
#ifndef VORLIX_PYTHON_READ_PROGRESS_BRIDGE_HPP
#define VORLIX_PYTHON_READ_PROGRESS_BRIDGE_HPP

#include <vorlix/graph/read_file.hpp>

#include <pybind11/pybind11.h>

#include <optional>
#include <utility>

namespace vorlix::python {

class progress_bridge {
public:
  // Thrown through the reader when the callable raised.
  struct stopped {};

  explicit progress_bridge(pybind11::object target) : target(std::move(target)) {}

  // Empty for None. lock_released: the read runs without the interpreter
  // lock, which each report then takes.
  graph_progress_callback callback(bool lock_released) {
    if (target.is_none()) return {};
    return [this, lock_released](graph_read_phase phase, std::uint64_t done, std::uint64_t total) {
      std::optional<pybind11::gil_scoped_acquire> lock;
      if (lock_released) lock.emplace();
      try {
        if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        target(phase == graph_read_phase::parsing ? "parsing" : "building", done, total);
      } catch (pybind11::error_already_set& error) {
        failure.emplace(std::move(error));
        throw stopped();
      }
    };
  }

  // With the interpreter lock held: the callable's exception.
  [[noreturn]] void raise() {
    pybind11::error_already_set error = std::move(*failure);
    failure.reset();
    throw error;
  }

private:
  pybind11::object target;
  std::optional<pybind11::error_already_set> failure;
};

}  // namespace vorlix::python

#endif
