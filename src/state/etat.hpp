/// @file  etat.hpp
/// @brief Program-wide values shared by the menus, the reader, the store and the features.
///
/// Every value holds 0 when the program starts (big integers too), the text buffers are
/// empty and the growable arrays Nfact, Nexpo and Doube hold one element of value 0.
#ifndef PREMIERS_ETAT_HPP
#define PREMIERS_ETAT_HPP

#include "base/entiers.hpp"

#include <NTL/ZZ.h>

#include <cstdint>
#include <vector>

namespace premiers {

// Store header, mirrored from NN1.txt.
extern i64 np;       // count of stored primes, also the rank of the last one
extern i64 Npremnp;  // last stored prime (during a walk: the latest prime read)

// Input reader.
extern char message[200];  // prompt composed by the caller
extern char entree[200];   // last token read ("=" prefix removed in the command mode)
extern int valeur2;        // answer of the choice modes 1, 6, 8, 10
extern i64 valeur;         // answer of the modes 4, 11 and 7
extern NTL::ZZ valeur0;    // answer of the mode 9
extern int voir;           // 1 when the command mode read "*"
extern int un;             // 1 when the command mode read a number behind "="
extern int xn;             // set by callers: 1 refuses the value 0 in the modes 4, 9, 11
extern i64 valtest1;       // value of the last character classified by valtest
extern NTL::ZZ valtest2;   // the same as a big integer

// Scan, extension step and prime walk.
extern i64 Npremj;  // current trial divisor of the extension step
extern i64 i;       // extension step: the candidate is Npremnp + 2 * i
extern i64 k;       // walk: rank of the current trial prime
extern i64 Npremk;  // walk: value of the current trial prime
extern i64 np1;     // walk: rank reached, appended primes included
extern i64 Nprem0;  // walk: last stored prime, saved before the walk

// Main menu and shared results.
extern int choix;  // current main-menu choice
extern int A;      // sink for results nobody reads

// Calculation screen.
extern i64 K;       // command value, then target rank or bound
extern i64 Nprem1;  // last stored prime before the latest extension step
extern int fois;    // 0 after a consultation, so the screen carries on

// Consultation.
extern int choix2;
extern i64 r, r1, t, maj, maj1;
extern i64 Npremr, Npremr0, Npremt, Npremr1;
extern int stop;
extern i64 dif, doub;
extern int db;
extern i64 v;
extern std::vector<i64> Doube;  // current run of the fixed-difference search, from position 1

// Range listing.
extern i64 debu1, fin1;  // limits; debu1 then runs over the numbers tested
extern int compter;      // display choice: 1 = count only, 0 = whole list
extern i64 w1;           // count of primes (range listing) or of decompositions (concatenations)
extern i64 S3, rS1;
extern int stop3;  // verdict of a walk: 0 undecided, 1 prime, 2 composite

// Factorisation and primality test.
extern NTL::ZZ S, S1, S2, reste, rS;
extern std::vector<i64> Nfact, Nexpo;
extern int nf, expo, f, recalc;

// Concatenation analyses.
extern int re, choix0;
extern NTL::ZZ P1, P2, debu, fin;
extern int n0, t1, u1, j2, k2, k3, k1, L;
extern i64 w2;
extern int stop2;
extern std::vector<int> a0, r0, i0, j0;  // digits, row starts, depth rows and columns
extern std::vector<std::vector<int>> l0;  // lengths of the prime pieces of each row

/// Back to the start values; tests call it before each case (with oublierStock, which
/// forgets what the store keeps in memory).
void remiseAZero();

}  // namespace premiers

#endif
