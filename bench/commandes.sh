#!/usr/bin/env bash
# The one-call commands against their peers, side by side in one run, start-up included:
# each pair is timed interleaved by bench/chrono_demarrage (fork, exec, wait; output to
# /dev/null), in an empty directory (a command needs no store).
#
#   premiers -f 360                        factor 360
#   premiers -f < 1000 random 62-bit N     factor < the same
#   premiers -c 0 1e13                     primecount 1e13
#   premiers -n 1e12                       primecount --nth-prime 1e12
#   premiers -c 1e12 1000100000000         primesieve 1e12 1000100000000
#   premiers -l 1e12 1000100000000         primesieve 1e12 1000100000000 -p
#   premiers -u K -c 0 1e11 (K = 2 to 6)   primesieve -cK 1e11
#   premiers -u 2 -l 1e12 1000100000000    primesieve -p2 1e12 1000100000000
#   premiers -e 2 -c 0 1e11                primesieve -c2 1e11 (the same sieve)
#   premiers --histogramme 0 1e11          primesieve -c 1e11 (the same sieve)
#   premiers -c 0 1e18                     primecount 1e18
#   premiers -c 0 1e20 (GRAND=1, once)     primecount 1e20
#   premiers -s N, N of 100 digits         gp: nextprime(N + 1), then isprime (a proof)
#   premiers -p P, P of 100 digits         gp: isprime(P)
#
#   bench/commandes.sh
#   RUNS=21 DEMARRAGES=500 bench/commandes.sh
#
# The medians of RUNS runs (11 by default; DEMARRAGES, 200 by default, for the start-up).
# The machine's load is printed before and after: the numbers mean something on an idle
# machine only.
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-11}
DEMARRAGES=${DEMARRAGES:-200}
source bench/commun.sh

./scripts/deps.sh --programme coreutils primecount primesieve pari-gp
bench/construire.sh premiers chrono_demarrage
P="$racine/build-bench/premiers"
CHRONO="$racine/build-bench/bench/chrono_demarrage"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 1000 random numbers below 2^62, the same for both.
python3 -c 'import random
random.seed(22)
print("\n".join(str(random.randrange(2, 1 << 62)) for _ in range(1000)))' > "$tmp/nombres"

# Both give the same answers first.
verifier() { # OURS PEER
  if ! cmp -s <(cd "$tmp" && eval "$1") <(cd "$tmp" && eval "$2"); then
    echo "DIFFERENT ANSWERS: $1 / $2" >&2
    exit 1
  fi
}
verifier "$P -f 360" "factor 360"
verifier "$P -f < nombres" "factor < nombres"
verifier "$P -c 0 1e13" "primecount 1e13"
verifier "$P -n 1e12" "primecount --nth-prime 1e12"
verifier "$P -c 1e12 1000100000000" "primesieve 1e12 1000100000000 -q"
verifier "$P -l 1e12 1000100000000" "primesieve 1e12 1000100000000 -p"
for k in 2 3 4 5 6; do
  verifier "$P -u $k -c 0 1e10" "primesieve -c$k 1e10 -q"
done
verifier "$P -u 2 -l 1e12 1000100000000" "primesieve -p2 1e12 1000100000000"

# A number of 100 digits: the next prime, and that prime tested, by gp as we answer them
# ("N: p", "P: premier"); ours are proven, so gp proves too (isprime, not only BPSW).
N=1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890
echo "p = nextprime($N + 1); print(\"$N: \", p); if (!isprime(p), print(\"not proven\"))" > "$tmp/suivant.gp"
Q=$(cd "$tmp" && gp -q -f < suivant.gp | sed 's/.*: //')
echo "print(\"$Q: \", if (isprime($Q), \"premier\", \"compose\"))" > "$tmp/premier.gp"
verifier "$P -s $N" "gp -q -f < suivant.gp"
verifier "$P -p $Q" "gp -q -f < premier.gp"

echo "== Load before: $(uptime | sed 's/.*load average/load average/') on $(nproc) cores"
# paire RUNS WORKLOAD OURS PEER: one row, the medians of the wall clock.
paire() {
  (cd "$tmp" && "$CHRONO" "$1" 2 "$3" "$4") > "$tmp/mesure"
  local a b
  a=$(sed -n 1p "$tmp/mesure" | awk '{ print $3 / 1000 }')
  b=$(sed -n 2p "$tmp/mesure" | awk '{ print $3 / 1000 }')
  ligne "$2" "$a" 0 "$b" 0 "${4//$tmp\//}"
}
paire "$DEMARRAGES" "factorise 360" "$P -f 360" "factor 360"
paire "$RUNS" "factorise 1000 numbers < 2^62 (stdin)" "$P -f < $tmp/nombres" "factor < $tmp/nombres"
paire "$RUNS" "count to 10^13" "$P -c 0 1e13" "primecount 1e13"
paire "$RUNS" "prime of rank 10^12" "$P -n 1e12" "primecount --nth-prime 1e12"
paire "$RUNS" "count 10^12 .. 10^12 + 10^8" "$P -c 1e12 1000100000000" "primesieve 1e12 1000100000000 -q"
paire "$RUNS" "list 10^12 .. 10^12 + 10^8" "$P -l 1e12 1000100000000" "primesieve 1e12 1000100000000 -p"
for k in 2 3 4 5 6; do
  paire "$RUNS" "$k-tuplets to 10^11" "$P -u $k -c 0 1e11" "primesieve -c$k 1e11 -q"
done
paire "$RUNS" "list twins 10^12 .. 10^12 + 10^8" "$P -u 2 -l 1e12 1000100000000" "primesieve -p2 1e12 1000100000000"
paire "$RUNS" "runs of difference 2 to 10^11" "$P -e 2 -c 0 1e11" "primesieve -c2 1e11 -q"
paire "$RUNS" "gap histogram to 10^11 (vs twins)" "$P --histogramme 0 1e11" "primesieve -c2 1e11 -q"
paire "$RUNS" "next prime after a 100-digit N" "$P -s $N" "gp -q -f < $tmp/suivant.gp"
paire "$RUNS" "proven test of a 100-digit prime" "$P -p $Q" "gp -q -f < $tmp/premier.gp"
# The long counts: once each, no warm-up.
une() { # WORKLOAD OURS PEER
  (cd "$tmp" && "$CHRONO" 1 0 "$2" "$3") > "$tmp/mesure"
  local a b
  a=$(sed -n 1p "$tmp/mesure" | awk '{ print $3 / 1000 }')
  b=$(sed -n 2p "$tmp/mesure" | awk '{ print $3 / 1000 }')
  ligne "$1" "$a" 0 "$b" 0 "${3//$tmp\//}"
}
verifier "$P -c 0 1e18" "primecount 1e18"
une "count to 10^18" "$P -c 0 1e18" "primecount 1e18"
if [ "${GRAND:-0}" = 1 ]; then
  une "count to 10^20 (about 100 s each)" "$P -c 0 1e20" "primecount 1e20"
fi
echo "== Load after: $(uptime | sed 's/.*load average/load average/')"
# (The memory columns of the shared table are not measured here.)
entete "command (median of the runs)"
printf '%s\n' "${lignes[@]}"
