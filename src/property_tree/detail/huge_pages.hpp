// Asks the system to back a large block with huge pages: touching fresh
// memory a small page at a time costs more than parsing it. Advice only;
// where it is refused or unknown the block lives on small pages.
#ifndef VORLIX_PROPERTY_TREE_DETAIL_HUGE_PAGES_HPP
#define VORLIX_PROPERTY_TREE_DETAIL_HUGE_PAGES_HPP

#include <cstddef>

namespace vorlix::property_tree::detail {

// Blocks from this size on are worth the advice.
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

void advise_huge_pages(char* block, std::size_t bytes) noexcept;

}  // namespace vorlix::property_tree::detail

#endif
