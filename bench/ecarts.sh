#!/usr/bin/env bash
# The consultation's fixed-difference search over the store of the first 150 million
# primes ([5] from 1 to its last prime), side by side in one run, RUNS interleaved runs of
# each (5 by default), medians:
#
#   twins (difference 2, runs of 2), the program now and the program before, against
#     primesieve -c2 -t1 (one thread) and primesieve -c2 (every thread) up to the same bound
#   difference 6, runs of 3, now and before
#
# The dialogue comes on a pipe, the output (about 740 MB for the twins) goes to /dev/null;
# both programs' outputs are compared once, byte for byte (their checksums). The machine's
# load is printed before and after: the numbers mean something on an idle machine only.
#
#   bench/ecarts.sh
#   RUNS=9 bench/ecarts.sh
#   AVANT=/path/to/premiers bench/ecarts.sh     # another "before"
#
# "Before" is by default the program of commit 7ce7f86 (the search on one core), built once
# in a git worktree beside the repository's, outside it ($AVANT_REP, by default
# ../premiers-avant-7ce7f86).
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-5}
AVANT_REV=7ce7f86
AVANT_REP=${AVANT_REP:-$(dirname "$racine")/premiers-avant-$AVANT_REV}
source bench/commun.sh

./scripts/deps.sh --programme primesieve-bin coreutils

if [[ -z ${AVANT:-} ]]; then
  AVANT=$AVANT_REP/build/premiers
  construireAvant "$AVANT_REV" "$AVANT_REP" premiers
fi

bench/construire.sh premiers premiers-remplir
PREMIERS="$racine/build-bench/premiers"
stock150M "$racine/build-bench/premiers-remplir"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

dialogue jumeaux "2\n*\n5\n1\n$DERNIER\n2\n2\n0\n0\n0\n"
dialogue six "2\n*\n5\n1\n$DERNIER\n6\n3\n0\n0\n0\n"

# temps PROGRAM NAME: seconds of one run of PROGRAM on dialogue NAME in the store.
temps() {
  local debut=$EPOCHREALTIME
  (cd "$STOCK" && cat "$tmp/$2.dialogue" | "$1" > /dev/null 2>&1) || true
  ecoule "$debut"
}
# pair COMMAND...: seconds of one run of a peer command.
pair() {
  local debut=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  ecoule "$debut"
}

echo "== Checking the outputs once"
for nom in jumeaux six; do
  a=$(cd "$STOCK" && { cat "$tmp/$nom.dialogue" | "$PREMIERS" 2>/dev/null || true; } | cksum)
  b=$(cd "$STOCK" && { cat "$tmp/$nom.dialogue" | "$AVANT" 2>/dev/null || true; } | cksum)
  [[ $a == "$b" ]] || echo "DIFFERENT OUTPUTS: $nom ($a now, $b before)" >&2
done

echo "== Load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
jn=() ja=() sn=() sa=() p1=() pt=()
for _ in $(seq "$RUNS"); do
  jn+=("$(temps "$PREMIERS" jumeaux)")
  ja+=("$(temps "$AVANT" jumeaux)")
  p1+=("$(pair primesieve "$DERNIER" -c2 -t1)")
  pt+=("$(pair primesieve "$DERNIER" -c2)")
  sn+=("$(temps "$PREMIERS" six)")
  sa+=("$(temps "$AVANT" six)")
done
echo "== Load after: $(cut -d' ' -f1-3 /proc/loadavg)"

entete "workload (medians of $RUNS)"
ligne "[5] twins, now" "$(mediane "${jn[@]}")" 0 "$(mediane "${p1[@]}")" 0 "primesieve -c2 -t1"
ligne "[5] twins, before" "$(mediane "${ja[@]}")" 0 "$(mediane "${p1[@]}")" 0 "primesieve -c2 -t1"
ligne "[5] twins, now" "$(mediane "${jn[@]}")" 0 "$(mediane "${pt[@]}")" 0 "primesieve -c2 (all threads)"
ligne "[5] difference 6, runs of 3, now" "$(mediane "${sn[@]}")" 0 "$(mediane "${sa[@]}")" 0 "the program before"
printf '%s\n' "${lignes[@]}"
