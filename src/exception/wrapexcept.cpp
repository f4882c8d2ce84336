// Anchors of the wrapper's bases: their type information and virtual tables are
// emitted here once and exported, so callers catch them across the library.
#include <vorlix/exception/wrapexcept.hpp>

namespace vorlix {

exception_detail::clone_base::~clone_base() = default;
exception_detail::attachment_container::~attachment_container() = default;
exception::~exception() noexcept = default;

}  // namespace vorlix
