// Runs a function on a thread with a given stack size and re-throws what it
// threw, so a test can prove that some work never recurses deeply.
#ifndef VORLIX_TESTS_SUPPORT_SMALL_STACK_THREAD_HPP
#define VORLIX_TESTS_SUPPORT_SMALL_STACK_THREAD_HPP

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

namespace vorlix_test {

// Sanitizers inflate frames; their builds get more room.
#ifdef VORLIX_SANITIZED
constexpr std::size_t one_mebibyte_stack = 8u << 20;
constexpr std::size_t quarter_mebibyte_stack = 2u << 20;
#else
constexpr std::size_t one_mebibyte_stack = 1u << 20;
constexpr std::size_t quarter_mebibyte_stack = 256u << 10;
#endif

inline void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  struct task {
    const std::function<void()>* work;
    std::exception_ptr failure;
  } state{&work, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attributes,
      [](void* raw) -> void* {
        auto* t = static_cast<task*>(raw);
        try {
          (*t->work)();
        } catch (...) {
          t->failure = std::current_exception();
        }
        return nullptr;
      },
      &state);
  pthread_attr_destroy(&attributes);
  if (started != 0) throw std::runtime_error("cannot start a thread");
  pthread_join(thread, nullptr);
  if (state.failure) std::rethrow_exception(state.failure);
}

}  // namespace vorlix_test

#endif
