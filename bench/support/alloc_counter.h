#pragma once
// Counts heap allocations made by this program (the counting operator new lives in
// alloc_counter.cpp of the benchmark that includes it).
#include <cstddef>

namespace sky::bench {

std::size_t allocation_count();
// Prints the call stacks of allocations made while on (see alloc_counter.inc).
void trace_allocations(bool on);

}  // namespace sky::bench
