#!/usr/bin/env bash
# The answers that now come from the field's libraries, side by side with the tools people
# use for the same questions: medians of a few runs, ratios, peak memory (maximum resident
# set size, as /usr/bin/time reports it).
#
#   bench/bibliotheques.sh                 # 5 runs of each workload
#   RUNS=9 bench/bibliotheques.sh
#   AVANT=/path/to/old/premiers bench/bibliotheques.sh   # the concatenation search before
#
# The "before" of the concatenation search is, by default, the program of commit 82e79d2
# (the last one that tested primality by walking the store), built once in bench/cache/.
#
# Builds the Release binaries with bench/construire.sh (build-bench/), makes the store of the first 150 million
# primes once in bench/cache/stock-150M (with premiers-remplir), and drives the program as a
# scripted dialogue on a pipe, its output to /dev/null. "Fresh store" runs start each run
# from the store of 2 and 3.
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-5}
AVANT_REV=82e79d2
LARGEUR=44
source bench/commun.sh
if [[ -z ${AVANT:-} ]]; then
  AVANT="$racine/bench/cache/avant-$AVANT_REV/build/premiers"
  construireAvant "$AVANT_REV" "bench/cache/avant-$AVANT_REV" premiers
fi

# The peers, installed when missing.
./scripts/deps.sh --programme primesieve-bin primecount pari-gp coreutils time

bench/construire.sh premiers premiers-remplir
PREMIERS="$racine/build-bench/premiers"

stock150M "$racine/build-bench/premiers-remplir"

tmp=$(mktemp -d)
export tmp
trap 'rm -rf "$tmp"' EXIT

neuf() { rm -rf "$tmp/neuf"; mkdir "$tmp/neuf"; printf '2 3 ' > "$tmp/neuf/liste1.txt"; printf '2 3' > "$tmp/neuf/NN1.txt"; }
export -f neuf

# mesurer DIR COMMAND: runs the shell command in DIR $RUNS times (DIR "neuf": a fresh
# store each time), its output to /dev/null; sets MEDIANE (seconds) and MEMOIRE (peak KiB).
mesurer() {
  local dir=$1 cmd=$2
  local temps=() mem=0 e m debut
  for _ in $(seq "$RUNS"); do
    if [[ $dir == neuf ]]; then neuf; d="$tmp/neuf"; else d=$dir; fi
    debut=$EPOCHREALTIME
    (cd "$d" && /usr/bin/time -f '%M' -o "$tmp/t" bash -c "$cmd" > /dev/null 2>&1) || true
    e=$(ecoule "$debut")
    m=$(tail -n 1 "$tmp/t")
    temps+=("$e")
    ((m > mem)) && mem=$m
  done
  MEDIANE=$(mediane "${temps[@]}")
  MEMOIRE=$mem
}

# GNU time measures the program alone (the cat that feeds the pipe is outside it).
nous() { mesurer "$2" "cat $tmp/$1.dialogue | /usr/bin/time -f %M -o $tmp/t2 ${3:-$PREMIERS}; cp $tmp/t2 $tmp/t"; }

verifier() { if ! bash -c "$2"; then echo "WRONG ANSWER: $1" >&2; fi; }

# 1000 products of two stored primes near 9 * 10^8 and 3 * 10^9.
gp -q > "$tmp/produits.txt" <<'GP'
setrand(12); for(i = 1, 1000, print(nextprime(900000000 + random(10^6)) * nextprime(3000000000 + random(10^6))))
GP
{ echo 1; sed '$!s/$/\n1/' "$tmp/produits.txt"; echo 0; echo 0; } > "$tmp/mille.dialogue"
G39=300000000000000001940000000000000002091
G40=1000000070000000000000000000003300000231
dialogue g39 "1\n$G39\n0\n0\n"
dialogue g40 "1\n$G40\n0\n0\n"
dialogue compte12 "3\n1\n1000000000000\n1\n0\n"
dialogue compte9 "3\n1\n1000000000\n1\n0\n"
dialogue rang12 "2\n=1000000000000\n0\n0\n"
dialogue concat "4\n2\n1\n100000\n1\n0\n0\n"

echo "== Checking the answers once"
verifier "1000 products" "cd $STOCK && cat $tmp/mille.dialogue | $PREMIERS | grep -ac ' X (' | grep -qx 1000"
verifier "$G39" "neuf; cd $tmp/neuf && cat $tmp/g39.dialogue | $PREMIERS 2>/dev/null | grep -aqF '$G39 =  (10000000000000000051) X (30000000000000000041)'"
verifier "$G40" "neuf; cd $tmp/neuf && cat $tmp/g40.dialogue | $PREMIERS 2>/dev/null | grep -aqF '$G40 =  (100000007) X (10000000000000000000000000000033)' && [[ \$(cat NN1.txt) == '2 3' ]]"
verifier "count 1..10^12" "neuf; cd $tmp/neuf && cat $tmp/compte12.dialogue | $PREMIERS | grep -aqF 'Il y a  37607912018  nombres'"
verifier "count 1..10^9" "neuf; cd $tmp/neuf && cat $tmp/compte9.dialogue | $PREMIERS | grep -aqF 'Il y a  50847534  nombres'"
verifier "[=10^12]" "neuf; cd $tmp/neuf && cat $tmp/rang12.dialogue | $PREMIERS 2>/dev/null | grep -aqF '[ 1000000000000 : 29996224275833 ]'"
verifier "concatenation search" "neuf; cd $tmp/neuf && cat $tmp/concat.dialogue | $PREMIERS | grep -aqF 'Il y a  30648  nombres'"

echo "== Measuring ($RUNS runs each)"
nous mille "$STOCK"; a=$MEDIANE am=$MEMOIRE
mesurer "$STOCK" "factor < $tmp/produits.txt"; ligne "1000 products p x q, 150M store" "$a" "$am" "$MEDIANE" "$MEMOIRE" "factor (the same 1000)"
nous g39 neuf; a=$MEDIANE am=$MEMOIRE
mesurer neuf "echo 'print(factor($G39))' | gp -q"; ligne "39-digit product, fresh store" "$a" "$am" "$MEDIANE" "$MEMOIRE" "gp factor"
nous g40 neuf; a=$MEDIANE am=$MEMOIRE
mesurer neuf "echo 'print(factor($G40))' | gp -q"; ligne "40-digit number, fresh store (unchanged)" "$a" "$am" "$MEDIANE" "$MEMOIRE" "gp factor"
nous compte12 neuf; a=$MEDIANE am=$MEMOIRE
mesurer neuf "primecount 1e12"; ligne "count-only 1 .. 10^12, fresh store" "$a" "$am" "$MEDIANE" "$MEMOIRE" "primecount 1e12"
nous rang12 neuf; a=$MEDIANE am=$MEMOIRE
mesurer neuf "primecount --nth-prime 1e12"; ligne "[=1000000000000], fresh store" "$a" "$am" "$MEDIANE" "$MEMOIRE" "primecount --nth-prime 1e12"
nous compte9 neuf; a=$MEDIANE am=$MEMOIRE
mesurer neuf "primesieve 1e9 -c -t1"; ligne "count-only 1 .. 10^9, fresh store" "$a" "$am" "$MEDIANE" "$MEMOIRE" "primesieve 1e9 -c -t1"
nous concat neuf; a=$MEDIANE am=$MEMOIRE
if [[ -x $AVANT ]]; then
  nous concat neuf "$AVANT"
  ligne "concatenation search 1 .. 10^5, count only" "$a" "$am" "$MEDIANE" "$MEMOIRE" "before ($AVANT)"
else
  ligne "concatenation search 1 .. 10^5, count only" "$a" "$am" 0 0 "before: $AVANT missing"
fi

echo
entete "workload"
printf '%s\n' "${lignes[@]}"
echo
echo "medians of $RUNS runs (wall clock, process start included); peak memory: the largest"
echo "maximum resident set size over the runs (GNU time, the program alone); ratio: ours / peer"
