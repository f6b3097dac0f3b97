/// @file  espace.hpp
/// @brief The threads of work that fit under the limit of the address space: one rule for
///        premiers-remplir's slices and for the counts of primecount.
#ifndef PREMIERS_ESPACE_HPP
#define PREMIERS_ESPACE_HPP

namespace premiers {

/// One thread's share of the address space: its stack (size) and 16 MiB for its malloc
/// arena and its work (24 MiB with the usual 8 MiB stack).
long double partParFil(long double pile);

/// The rule itself: as many threads as shares fit in what the limit leaves beside what the
/// process uses, one share kept for the rest; at most maximum, and 0 when not even one fits
/// (none below 48 MiB left with 8 MiB stacks).
unsigned filsDansLimite(long double limite, long double utilise, long double pile, unsigned maximum);

/// The rule for this process: RLIMIT_AS, the size of its address space now
/// (/proc/self/statm), the stack size of a new thread, plus enPlus bytes that each thread
/// reserves besides (a library's own stack). maximum without a limit; never more than the
/// cap of plafonnerFils.
unsigned filsPermis(unsigned maximum, long double enPlus = 0);

/// Caps the threads of work of this process at n (n >= 1): the counts, the fill and the
/// parallel scans (the command line's --fils). Called once, before any work.
void plafonnerFils(unsigned n);

/// The cores the work may use: the machine's (at least one), within the cap.
unsigned coeurs();

}  // namespace premiers

#endif
