/// @file  mpz.hpp
/// @brief A GMP integer that clears itself, for the code that calls GMP, GMP-ECM and the
///        quadratic sieve directly: it stands wherever an mpz_ptr or an mpz_srcptr does.
#ifndef PREMIERS_ARITH_MPZ_HPP
#define PREMIERS_ARITH_MPZ_HPP

#include <gmp.h>

namespace premiers::arith {

class Mpz {
 public:
  Mpz() { mpz_init(v_); }
  ~Mpz() { mpz_clear(v_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  operator mpz_ptr() { return v_; }
  operator mpz_srcptr() const { return v_; }
  __mpz_struct* operator->() { return v_; }
  const __mpz_struct* operator->() const { return v_; }

 private:
  mpz_t v_;
};

}  // namespace premiers::arith

#endif
