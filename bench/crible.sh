#!/usr/bin/env bash
# The sieve against primesieve, side by side in one run:
#   1. [K] with K = 10^7 on the calculation screen, from a store of 10^6 primes, against
#      primesieve -p of the same primes;
#   2. the count-only range listing from 1 to 10^9 (fresh store), against primesieve -c -t1;
#   3. premiers-remplir 150000000 against primesieve -n 150e6 -p, which only finds the
#      150000000th prime, and against primesieve -p of the 150 million primes.
# Builds in Release with bench/construire.sh (build-bench/), makes the stores with
# premiers-remplir in bench/cache (git-ignored), runs each side RUNS times (default 5) in
# turn and prints the medians, the ratios (ours / peer) and our peak memory. Our program
# reads a scripted dialogue on a pipe and writes to /dev/null. Usage: bench/crible.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-${RUNS:-5}}

./scripts/deps.sh primesieve-bin time
bench/construire.sh premiers premiers-remplir

BIN=$PWD/build-bench/premiers
REMPLIR=$PWD/build-bench/premiers-remplir
CACHE=$PWD/bench/cache
mkdir -p "$CACHE"
TRAVAIL=$(mktemp -d "$CACHE/travail.XXXXXX")
trap 'rm -rf "$TRAVAIL"' EXIT

# The store of the first 10^6 primes, made once.
if [ ! -s "$CACHE/stock-1e6/NN1.txt" ]; then
  mkdir -p "$CACHE/stock-1e6"
  (cd "$CACHE/stock-1e6" && "$REMPLIR" 1000000 2>/dev/null)
fi

# mesurer NAME CMD...: runs CMD in $TRAVAIL/run, appends "seconds kilobytes" to NAME.
mesurer() {
  local nom=$1
  shift
  /usr/bin/time -f "%e %M" -o "$TRAVAIL/temps" "$@" || true
  tail -n 1 "$TRAVAIL/temps" >>"$TRAVAIL/$nom"  # time prints the exit status first
}
mediane() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
nouveau() { rm -rf "$TRAVAIL/run" && mkdir -p "$TRAVAIL/run" && cd "$TRAVAIL/run"; }

P1=$(primesieve -n 1000001 -q)   # first prime the [K] appends
P2=$(primesieve -n 11000000 -q)  # last one
P150=$(primesieve -n 150000000 -q)
verif=""

for ((run = 1; run <= RUNS; run++)); do
  echo "run $run / $RUNS" >&2

  nouveau
  cp "$CACHE/stock-1e6/liste1.txt" "$CACHE/stock-1e6/NN1.txt" .
  mesurer k_nous sh -c "printf '2\n10000000\n0\n0\n' | '$BIN' >/dev/null"
  [ "$(cat NN1.txt)" = "11000000 $P2" ] || verif+=" [K]"
  mesurer k_pair sh -c "primesieve $P1 $P2 -p >/dev/null"

  nouveau
  mesurer c_nous sh -c "printf '3\n1\n1000000000\n1\n0\n' | '$BIN' >sortie.txt"
  grep -q "Il y a  50847534  nombres premiers" sortie.txt || verif+=" listing"
  mesurer c_pair sh -c "primesieve 1e9 -c -t1 -q >/dev/null"

  nouveau
  mesurer r_nous sh -c "'$REMPLIR' 150000000 2>/dev/null"
  [ "$(cat NN1.txt)" = "150000000 $P150" ] || verif+=" remplir"
  rm -f liste1.txt
  mesurer r_pair sh -c "primesieve -n 150e6 -p >/dev/null"
  mesurer r_pair_p sh -c "primesieve $P150 -p >/dev/null"
done
cd "$CACHE"

ligne() {  # NAME LABEL PEER-NAME PEER-LABEL
  local a b m
  a=$(cut -d' ' -f1 "$TRAVAIL/$1" | mediane)
  b=$(cut -d' ' -f1 "$TRAVAIL/$3" | mediane)
  m=$(cut -d' ' -f2 "$TRAVAIL/$1" | mediane)
  awk -v l="$2" -v a="$a" -v p="$4" -v b="$b" -v m="$m" 'BEGIN {
    r = (b > 0) ? sprintf("%.2f", a / b) : "inf";
    printf "%-34s %8.2f s %9.0f MiB | %-34s %8.2f s | %6s\n", l, a, m / 1024, p, b, r }'
}
printf "%-34s %10s %13s | %-34s %10s | %6s\n" "premiers" "median" "peak mem" "primesieve" "median" "ratio"
ligne k_nous "[K] 10^7 from 10^6 primes" k_pair "-p, the same primes"
ligne c_nous "count-only listing 1 .. 10^9" c_pair "1e9 -c -t1"
ligne r_nous "premiers-remplir 150000000" r_pair "-n 150e6 -p (nth prime only)"
ligne r_nous "premiers-remplir 150000000" r_pair_p "$P150 -p (150e6 primes)"
if [ -n "$verif" ]; then
  echo "WARNING: wrong result from:$verif (feature not built in this tree?)" >&2
fi
