#!/usr/bin/env bash
# The program on the store of the first 150 million primes, side by side with programs
# that answer the same questions without any list: medians of a few runs, ratios, peak
# memory (maximum resident set size, as /usr/bin/time reports it).
#
#   bench/grand_stock.sh            # 5 runs of each workload
#   RUNS=9 bench/grand_stock.sh
#
# Builds the Release binaries with bench/construire.sh (build-bench/), makes the store once
# in bench/cache/stock-150M with premiers-remplir, and drives the program as a scripted
# dialogue on a pipe, its output to /dev/null.
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-5}
source bench/commun.sh
P=999999937          # p * q: both stored, p the largest prime below 10^9
Q=1000000007

# The peers, installed when missing.
./scripts/deps.sh --programme primesieve-bin primecount coreutils time

echo "== Release build in build-bench/"
bench/construire.sh premiers premiers-remplir
PREMIERS="$racine/build-bench/premiers"
REMPLIR="$racine/build-bench/premiers-remplir"

stock150M "$REMPLIR"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# pair DIR COMMAND...: runs a peer command in DIR $RUNS times, its output to /dev/null;
# sets MEDIANE (seconds) and MEMOIRE (peak KiB, the largest over the runs).
pair() {
  local dir=$1
  shift
  local temps=() mem=0 e m debut
  for _ in $(seq "$RUNS"); do
    debut=$EPOCHREALTIME
    (cd "$dir" && /usr/bin/time -f '%M' -o "$tmp/t" "$@" > /dev/null 2>&1) || true
    e=$(ecoule "$debut")
    m=$(tail -n 1 "$tmp/t")
    temps+=("$e")
    ((m > mem)) && mem=$m
  done
  MEDIANE=$(mediane "${temps[@]}")
  MEMOIRE=$mem
}

# nous NAME DIR: our program on dialogue NAME in DIR, as pair does. The memory is the
# program's own (not the cat's that feeds the pipe); the time, like the peers', is the
# whole run, process start included. The program ends with status 1, as after [0].
nous() {
  local nom=$1 dir=$2
  local temps=() mem=0 e m debut
  for _ in $(seq "$RUNS"); do
    debut=$EPOCHREALTIME
    (cd "$dir" && cat "$tmp/$nom.dialogue" | /usr/bin/time -f '%M' -o "$tmp/t" "$PREMIERS" > /dev/null) || true
    e=$(ecoule "$debut")
    m=$(tail -n 1 "$tmp/t")
    temps+=("$e")
    ((m > mem)) && mem=$m
  done
  MEDIANE=$(mediane "${temps[@]}")
  MEMOIRE=$mem
}

verifier() { # DESCRIPTION COMMAND...: the first run's answer, checked once
  if ! "${@:2}"; then echo "WRONG ANSWER: $1" >&2; fi
}

echo "== Checking the answers once"
dialogue rang "2\n*\n1\n$N\n0\n0\n0\n"
verifier "[1] rank $N" bash -c "cd $STOCK && cat $tmp/rang.dialogue | $PREMIERS | grep -aqF ' [ $N : $DERNIER ] '"
BORNE=3121238900
RANG2=$(primecount "$BORNE")
dialogue majorant "2\n*\n2\n$BORNE\n0\n0\n0\n"
verifier "[2] bound $BORNE" bash -c "cd $STOCK && cat $tmp/majorant.dialogue | $PREMIERS | grep -aqF ' [ $RANG2 : '"
dialogue jumeaux "2\n*\n5\n1\n$DERNIER\n2\n2\n0\n0\n0\n"
JUMEAUX=$(primesieve "$DERNIER" -c2 -t1 -q)
# Runs are numbered by their first difference of 2, in order: the number of the last run
# is the count of twin pairs (3, 5, 7 is one run of two pairs).
DERNIERE=$(cd "$STOCK" && { cat "$tmp/jumeaux.dialogue" | "$PREMIERS" || true; } |
  grep -aoE '    [0-9]+  :  ' | tail -n 1 | tr -dc '0-9')
[[ $DERNIERE == "$JUMEAUX" ]] || echo "WRONG ANSWER: [5] last run $DERNIERE, primesieve $JUMEAUX twin pairs" >&2
PQ=$((P * Q))
dialogue facteurs "1\n$PQ\n0\n0\n"
verifier "factorisation of $PQ" bash -c "cd $STOCK && cat $tmp/facteurs.dialogue | $PREMIERS | grep -aqF '$PQ =  ($P) X ($Q)'"
dialogue demarrage "0\n"
mkdir -p "$tmp/neuf"

echo "== Measuring ($RUNS runs each)"
nous rang "$STOCK"; a=$MEDIANE am=$MEMOIRE
pair "$STOCK" primesieve -n 150e6 -t1; ligne "[1] rank $N" "$a" "$am" "$MEDIANE" "$MEMOIRE" "primesieve -n 150e6 -t1"

nous majorant "$STOCK"; a=$MEDIANE am=$MEMOIRE
pair "$STOCK" primecount "$BORNE"; ligne "[2] bound $BORNE" "$a" "$am" "$MEDIANE" "$MEMOIRE" "primecount $BORNE"

nous jumeaux "$STOCK"; a=$MEDIANE am=$MEMOIRE
pair "$STOCK" primesieve "$DERNIER" -c2 -t1; ligne "[5] twins up to $DERNIER" "$a" "$am" "$MEDIANE" "$MEMOIRE" "primesieve $DERNIER -c2 -t1"

nous facteurs "$STOCK"; a=$MEDIANE am=$MEMOIRE
pair "$STOCK" factor "$PQ"; ligne "factorisation $P x $Q" "$a" "$am" "$MEDIANE" "$MEMOIRE" "factor $PQ"

nous demarrage "$STOCK"; a=$MEDIANE am=$MEMOIRE
printf '2 3 ' > "$tmp/neuf/liste1.txt"
printf '2 3' > "$tmp/neuf/NN1.txt"
nous demarrage "$tmp/neuf"; ligne "start-up to [0]" "$a" "$am" "$MEDIANE" "$MEMOIRE" "the same on a fresh store"

echo
entete "workload (150M store)"
printf '%s\n' "${lignes[@]}"
echo
echo "medians of $RUNS runs (wall clock, process start included); peak memory: the largest"
echo "maximum resident set size over the runs (GNU time); ratio: ours / peer"
