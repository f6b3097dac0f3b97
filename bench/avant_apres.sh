#!/usr/bin/env bash
# The workloads that the prime generator drives, side by side with the program of an
# earlier commit (by default 2ae459d, the last one with a sieve of its own): medians of
# interleaved runs (before, after, before, ...), their ratio, peak memory. A first run of
# each side, not timed, checks them against each other: same standard output, same store
# files; the timed runs write their standard output to /dev/null.
#
#   bench/avant_apres.sh                  # 5 runs of each workload and side
#   RUNS=9 bench/avant_apres.sh
#   AVANT_REV=abc1234 bench/avant_apres.sh
#
# The earlier program is built once in bench/cache/avant-REV (a detached worktree, Release,
# no tests); ours with bench/construire.sh. The stores of the first 10^6 and 150 * 10^6
# primes are made once in bench/cache/ with premiers-remplir. Every dialogue reaches the
# program through a pipe, its output to /dev/null; "fresh store" runs start from "2 3 ".
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-5}
AVANT_REV=${AVANT_REV:-2ae459d}
LARGEUR=52
source bench/commun.sh

./scripts/deps.sh --programme coreutils time

AVANT_REP="bench/cache/avant-$AVANT_REV"
construireAvant "$AVANT_REV" "$AVANT_REP" premiers premiers-remplir
echo "== Release build in build-bench/"
bench/construire.sh premiers premiers-remplir

avant_premiers="$racine/$AVANT_REP/build/premiers"
avant_remplir="$racine/$AVANT_REP/build/premiers-remplir"
apres_premiers="$racine/build-bench/premiers"
apres_remplir="$racine/build-bench/premiers-remplir"

stock150M "$avant_remplir"
MILLION=bench/cache/stock-1M
if [[ $(cat "$MILLION/NN1.txt" 2>/dev/null) != "1000000 15485863" ]]; then
  rm -rf "$MILLION"
  mkdir -p "$MILLION"
  (cd "$MILLION" && "$avant_remplir" --quiet 1000000)
fi

tmp=$(mktemp -d -p "$racine/bench/cache")
trap 'rm -rf "$tmp"' EXIT

# The 40-digit product 1000000007 x (10^30 + 57): its smallest factor is above 10^9. The
# concatenation search [3] over [N, N] tests N's primality, and the store grows to that
# factor, as the walk of the test would.
N40=1000000007000000000000000000057000000399
dialogue k_frais "2\n10000000\n0\n0\n"
dialogue k_million "2\n10000000\n0\n0\n"
dialogue intervalle "3\n1000000000000\n1000100000000\n0\n0\n"
dialogue jumeaux "2\n*\n5\n1\n$DERNIER\n2\n2\n0\n0\n0\n"
dialogue concat "4\n2\n1\n100000\n1\n0\n0\n"
dialogue primalite "4\n3\n$N40\n$N40\n1\n0\n0\n"
dialogue demarrage "0\n"

# preparer KIND: the directory a run works in, made ready (frais: "2 3 "; million: a copy
# of the store of 10^6 primes; vide: an empty directory; stock: the 150M store as it is;
# verification: the same, touched first so that its seal no longer matches).
preparer() {
  case $1 in
    frais | million | vide)
      rm -rf "$tmp/rep"
      mkdir "$tmp/rep"
      case $1 in
        frais) printf '2 3 ' > "$tmp/rep/liste1.txt"; printf '2 3' > "$tmp/rep/NN1.txt" ;;
        million) cp "$MILLION/liste1.txt" "$MILLION/NN1.txt" "$tmp/rep/" ;;
      esac
      REP="$tmp/rep" ;;
    stock) REP="$racine/$STOCK" ;;
    verification) touch "$STOCK/liste1.txt"; REP="$racine/$STOCK" ;;
  esac
}

# lancer SIDE KIND DIALOGUE|- OUT: one run of premiers on the dialogue (or, with -,
# premiers-remplir N) in a directory made ready, its standard output to OUT; sets TEMPS (s)
# and MEM (KiB).
lancer() {
  local cote=$1 genre=$2 nom=$3 sortie=$4 debut prog
  preparer "$genre"
  if [[ $nom == - ]]; then
    [[ $cote == avant ]] && prog=$avant_remplir || prog=$apres_remplir
    debut=$EPOCHREALTIME
    (cd "$REP" && /usr/bin/time -f '%M' -o "$tmp/t" "$prog" --quiet "$N" > "$sortie" 2>/dev/null) || true
  else
    [[ $cote == avant ]] && prog=$avant_premiers || prog=$apres_premiers
    debut=$EPOCHREALTIME
    (cd "$REP" && cat "$tmp/$nom.dialogue" | /usr/bin/time -f '%M' -o "$tmp/t" "$prog" > "$sortie" 2>/dev/null) || true
  fi
  TEMPS=$(ecoule "$debut")
  MEM=$(tail -n 1 "$tmp/t")
}

# empreinte: the run's standard output and store files, as one checksum.
empreinte() {
  { sha256sum < "$tmp/sortie"; cat "$REP/NN1.txt"; echo; sha256sum < "$REP/liste1.txt"; } | sha256sum | cut -c1-16
}

# mesurer LABEL KIND DIALOGUE|-: one checked run of each side, then RUNS interleaved
# timed runs of both, one table row.
mesurer() {
  local libelle=$1 genre=$2 nom=$3 av=() ap=() mav=0 map=0 eav eap
  echo "   $libelle"
  lancer avant "$genre" "$nom" "$tmp/sortie"
  eav=$(empreinte)
  lancer apres "$genre" "$nom" "$tmp/sortie"
  eap=$(empreinte)
  [[ $eav != "$eap" ]] && echo "DIFFERENT OUTPUT OR STORE: $libelle ($eav before, $eap after)" >&2
  for _ in $(seq "$RUNS"); do
    lancer avant "$genre" "$nom" /dev/null
    av+=("$TEMPS"); ((MEM > mav)) && mav=$MEM
    lancer apres "$genre" "$nom" /dev/null
    ap+=("$TEMPS"); ((MEM > map)) && map=$MEM
  done
  rm -rf "$tmp/rep" "$tmp/sortie"
  ligne "$libelle" "$(mediane "${ap[@]}")" "$map" "$(mediane "${av[@]}")" "$mav" "$AVANT_REV"
}

echo "== Measuring ($RUNS interleaved runs of each side)"
mesurer "[K] 10^7, fresh store" frais k_frais
mesurer "[K] 10^7, store of 10^6 primes" million k_million
mesurer "premiers-remplir $N" vide -
mesurer "full check of the 150M list (touched)" verification demarrage
mesurer "range listing 10^12 .. 10^12 + 10^8, fresh" frais intervalle
mesurer "twins over the 150M store" stock jumeaux
mesurer "concatenation search 1 .. 10^5, count only" frais concat
mesurer "primality of a 40-digit p x q, p > 10^9" frais primalite
mesurer "start-up on the 150M store" stock demarrage

echo
entete "workload (ours: this tree; peer: $AVANT_REV)"
printf '%s\n' "${lignes[@]}"
echo
echo "medians of $RUNS interleaved runs (wall clock, process start included); peak memory: the"
echo "largest maximum resident set size over the runs (GNU time, the program alone); ratio:"
echo "ours / $AVANT_REV"
