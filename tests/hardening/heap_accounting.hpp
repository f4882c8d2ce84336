// The test program's own operator new: it counts the bytes held (so a test can
// measure the peak a call needs) and the allocations made, and can fail a
// chosen allocation with std::bad_alloc (so a test can inject allocation
// failure anywhere). All are safe to use from several threads. The hardening
// and allocation-budget test programs share it.
#ifndef VORLIX_TESTS_HARDENING_HEAP_ACCOUNTING_HPP
#define VORLIX_TESTS_HARDENING_HEAP_ACCOUNTING_HPP

#include <cstddef>

namespace vorlix_test::heap {

// The allocation after `allocations` more succeed throws; negative: none does.
void fail_after(long allocations);

// Bytes held through operator new right now.
long long live_bytes();

// Allocations made through operator new since the program started.
long long allocation_count();

// The highest number of bytes held above the level at construction since then.
class peak_scope {
public:
  peak_scope();
  long long bytes() const;

private:
  long long base;
};

}  // namespace vorlix_test::heap

#endif
