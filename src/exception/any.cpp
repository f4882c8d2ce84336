// Out-of-line anchors of any's holder classes, so that their type information
// and virtual tables live in the library and are shared with callers.
#include <vorlix/exception/any.hpp>

namespace vorlix {

anys::detail::placeholder::~placeholder() = default;
any::placeholder::~placeholder() = default;

const char* bad_any_cast::what() const noexcept {
  return "vorlix::bad_any_cast: failed conversion using vorlix::any_cast";
}

}  // namespace vorlix
