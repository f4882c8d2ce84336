// The wrapper every library error is thrown in: wrapexcept<E> derives from
// clone_base, E and vorlix::exception (in that order), so a caller catches E or
// any base, reads where it was raised, and can copy or re-throw it untyped.
#ifndef VORLIX_EXCEPTION_WRAPEXCEPT_HPP
#define VORLIX_EXCEPTION_WRAPEXCEPT_HPP

#include <vorlix/config.hpp>

#include <cstdint>
#include <memory>

namespace vorlix {

struct throw_location {
  const char* file;
  const char* function;
  std::int32_t line;
  std::int32_t column;
};

namespace exception_detail {

class VORLIX_API clone_base {
public:
  virtual clone_base* make_heap_copy() const = 0;
  virtual void throw_copy() const = 0;
  virtual ~clone_base();
};

// Diagnostic values attached to an error. Nothing in the library attaches
// any, so the slot stays null; it is kept for the layout of the throw fields.
class VORLIX_API attachment_container {
public:
  virtual ~attachment_container();
  virtual std::shared_ptr<attachment_container> deep_copy() const = 0;
};

}  // namespace exception_detail

class VORLIX_API exception {
public:
  const char* thrown_in_function() const noexcept { return function_; }
  const char* thrown_in_file() const noexcept { return file_; }
  std::int32_t thrown_at_line() const noexcept { return line_; }
  std::int32_t thrown_at_column() const noexcept { return column_; }

protected:
  exception() noexcept = default;
  explicit exception(const throw_location& where) noexcept
      : function_(where.function), file_(where.file), line_(where.line), column_(where.column) {}
  exception(const exception&) = default;
  exception& operator=(const exception&) = default;
  virtual ~exception() noexcept = 0;

  void take_own_attachments() {
    if (attachments_) attachments_ = attachments_->deep_copy();
  }

private:
  std::shared_ptr<exception_detail::attachment_container> attachments_;
  const char* function_ = nullptr;
  const char* file_ = nullptr;
  std::int32_t line_ = -1;
  std::int32_t column_ = -1;
};

template <class E>
class VORLIX_API wrapexcept final : public exception_detail::clone_base, public E, public exception {
public:
  explicit wrapexcept(const E& error) : E(error) {}
  wrapexcept(const E& error, const throw_location& where) : E(error), exception(where) {}
  wrapexcept(const wrapexcept&) = default;
  ~wrapexcept() noexcept override {}

  exception_detail::clone_base* make_heap_copy() const override {
    auto* copy = new wrapexcept(*this);
    copy->take_own_attachments();
    return copy;
  }
  [[noreturn]] void throw_copy() const override { throw *this; }
};

template <class E>
[[noreturn]] void throw_with_location(const E& error, const throw_location& where) {
  throw wrapexcept<E>(error, where);
}

template <class E>
[[noreturn]] void throw_without_location(const E& error) {
  throw wrapexcept<E>(error);
}

}  // namespace vorlix

#endif
