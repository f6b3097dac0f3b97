#!/usr/bin/env bash
# What a process costs, side by side in one run: the program now, the program of an
# earlier commit ("before") and the peer tool, on the store of the first 150 million primes.
#
#   start-up, one question, quit: the answers 1 12 0 0, 300 interleaved runs, against
#     `factor 12`; with two empty mains as the floor (one linked as the program is now,
#     one as it was before) and `premiers --version` (the libraries' own start-up, no store)
#   10,000 random 62-bit numbers in one session, against factor reading them on stdin
#   10^50 + 1, 2^200 - 1, 2^256 + 1, one process each, against gp -q
#
# Every process is timed by bench/chrono_demarrage: fork, exec and wait, as hyperfine -N
# does, but with its standard input on a fresh pipe each run (hyperfine before 1.16 cannot
# feed one, and a regular file would be dropped by the program at its first question);
# hyperfine -N also times the commands that read nothing, as a check.
#
#   bench/demarrage.sh
#   RUNS=15 DEMARRAGES=500 bench/demarrage.sh
#   AVANT=/path/to/premiers bench/demarrage.sh          # another "before"
#
# "Before" is by default the program of commit 4b35e13 (every library shared, FLINT below
# 2^64), built once in a git worktree beside the repository's, outside it
# ($AVANT_REP, by default ../premiers-avant-4b35e13). The medians of the later rows are of
# RUNS interleaved runs (10 by default, at least 10 for 2^256 + 1). The machine's load is
# printed before and after: the numbers mean something on an idle machine only.
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-10}
DEMARRAGES=${DEMARRAGES:-300}
AVANT_REV=4b35e13
AVANT_REP=${AVANT_REP:-$(dirname "$racine")/premiers-avant-$AVANT_REV}
source bench/commun.sh

# The peers, and FLINT for the program before.
./scripts/deps.sh --programme libflint-dev pari-gp coreutils hyperfine

if [[ -z ${AVANT:-} ]]; then
  AVANT=$AVANT_REP/build/premiers
  construireAvant "$AVANT_REV" "$AVANT_REP" premiers
fi

bench/construire.sh premiers premiers-remplir chrono_demarrage
APRES="$racine/build-bench/premiers"
CHRONO="$racine/build-bench/bench/chrono_demarrage"
stock150M "$racine/build-bench/premiers-remplir"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The floor: an empty main with the shared libraries of each program, in the same order.
besoins() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v '^ld-linux' | sort | tr '\n' ' '; }
echo 'int main() { return 0; }' > "$tmp/vide.cpp"
g++ -O2 "$tmp/vide.cpp" -o "$tmp/vide-apres" -static-libstdc++ -static-libgcc \
  -Wl,--no-as-needed -lgomp -lgmp -lm
g++ -O2 "$tmp/vide.cpp" -o "$tmp/vide-avant" -Wl,--no-as-needed -lntl -lpari -l:libflint.so.17 \
  -lprimecount -lgmp -lstdc++ -lm
for paire in "vide-apres $APRES" "vide-avant $AVANT"; do
  set -- $paire
  if [[ $(besoins "$tmp/$1") != "$(besoins "$2")" ]]; then
    echo "note: $1 needs $(besoins "$tmp/$1")but $2 needs $(besoins "$2")" >&2
  fi
done

echo "== Load before: $(uptime | sed 's/.*load average/load average/') on $(nproc) cores"

# chrono RUNS WARMUP NAME COMMAND...: the commands timed in the store, interleaved; their
# lines (mean sd median min statuses, ms) in $tmp/NAME.
chrono() {
  local runs=$1 chauffe=$2 nom=$3
  shift 3
  (cd "$STOCK" && "$CHRONO" "$runs" "$chauffe" "$@") > "$tmp/$nom"
}
champ() { sed -n "${2}p" "$tmp/$1" | awk -v c="$3" '{ print $c }'; }  # NAME LINE COLUMN
secondes() { awk -v m="$(champ "$1" "$2" 3)" 'BEGIN { print m / 1000 }'; }  # the median
processeur() { awk -v m="$(champ "$1" "$2" 6)" 'BEGIN { print m / 1000 }'; }  # its CPU time
detail() { sed -n "${2}p" "$tmp/$1" | awk '{ printf "%.2f +- %.2f ms (min %.2f)", $1, $2, $4 }'; }
statut() { # NAME LINE EXPECTED
  [[ $(champ "$1" "$2" 5) == "$3" ]] || echo "WRONG STATUS in $1: $(champ "$1" "$2" 5), expected $3" >&2
}

printf '1\n12\n0\n0\n' > "$tmp/douze"
echo "== Start-up: $DEMARRAGES interleaved runs each"
chrono "$DEMARRAGES" 20 demarrage "$AVANT < $tmp/douze" "$APRES < $tmp/douze" "factor 12" \
  "$tmp/vide-avant" "$tmp/vide-apres" "$AVANT --version" "$APRES --version"
statut demarrage 1 1
statut demarrage 2 1
echo "   hyperfine -N on the commands that read nothing, as a check:"
hyperfine -N --runs "$DEMARRAGES" --warmup 20 "factor 12" "$tmp/vide-avant" "$tmp/vide-apres" 2>/dev/null |
  grep -E 'Benchmark|Time' | sed 's/^/   /'

# 10,000 random 62-bit numbers.
gp -q > "$tmp/nombres" <<'GP'
setrand(62); for(i = 1, 10000, print(2^61 + random(2^61)))
GP
{ echo 1; sed '$!s/$/\n1/' "$tmp/nombres"; echo 0; echo 0; } > "$tmp/dix-mille.dialogue"

# Big numbers.
declare -A grands=([50]="10^50+1" [200]="2^200-1" [256]="2^256+1")
for k in 50 200 256; do
  echo "print(${grands[$k]})" | gp -q > "$tmp/g$k"
  printf '1\n%s\n0\n0\n' "$(cat "$tmp/g$k")" > "$tmp/g$k.dialogue"
  echo "print(factor(${grands[$k]}))" > "$tmp/g$k.gp"
done

echo "== Checking the answers once"
session() { (cd "$STOCK" && cat "$tmp/$2.dialogue" | "$1" 2>/dev/null) || true; }
session "$AVANT" dix-mille > "$tmp/avant.txt"
session "$APRES" dix-mille > "$tmp/apres.txt"
cmp -s "$tmp/avant.txt" "$tmp/apres.txt" || echo "WRONG: the 10,000 answers differ from before" >&2
[[ $(grep -ac ' =  \|est un nombre premier' "$tmp/apres.txt") == 10000 ]] || echo "WRONG: not 10,000 answers" >&2
for k in 50 200 256; do
  session "$AVANT" "g$k" > "$tmp/avant.txt"
  session "$APRES" "g$k" > "$tmp/apres.txt"
  cmp -s "$tmp/avant.txt" "$tmp/apres.txt" || echo "WRONG: ${grands[$k]} differs from before" >&2
  for p in $(echo "f = factor(${grands[$k]}); for(i = 1, #f~, print(f[i, 1]))" | gp -q); do
    grep -aqF "($p)" "$tmp/apres.txt" || echo "WRONG: ${grands[$k]} lacks the factor $p" >&2
  done
done

lignes=()
cpu=()
format='%-34s %9.4f %9.4f %9.4f %7.2f %7.2f  %s'
rangee() { # WORKLOAD BEFORE AFTER PEER PEER_NAME
  lignes+=("$(awk -v f="$format" -v w="$1" -v a="$2" -v b="$3" -v p="$4" -v n="$5" 'BEGIN {
    printf f, w, a, b, p, b / p, a / p, n }')")
}
# The same row with the processor times: NAME (the chrono's) WORKLOAD PEER_NAME.
rangeeCpu() {
  cpu+=("$(awk -v f="$format" -v w="$2" -v a="$(processeur "$1" 1)" -v b="$(processeur "$1" 2)" \
    -v p="$(processeur "$1" 3)" -v n="$3" 'BEGIN { printf f, w, a, b, p, (p > 0 ? b / p : 0), (p > 0 ? a / p : 0), n }')")
}

echo "== Measuring ($RUNS interleaved runs each, 10 at least for 2^256 + 1)"
rangee "start-up, 1 12 0 0" "$(secondes demarrage 1)" "$(secondes demarrage 2)" "$(secondes demarrage 3)" "factor 12"
rangeeCpu demarrage "start-up, 1 12 0 0" "factor 12"
rangee "  premiers --version (no store)" "$(secondes demarrage 6)" "$(secondes demarrage 7)" "$(secondes demarrage 3)" "factor 12"
rangee "  empty main, linked the same way" "$(secondes demarrage 4)" "$(secondes demarrage 5)" "$(secondes demarrage 3)" "factor 12"
chrono "$RUNS" 1 dix-mille "$AVANT < $tmp/dix-mille.dialogue" "$APRES < $tmp/dix-mille.dialogue" "factor < $tmp/nombres"
rangee "10,000 random 62-bit numbers" "$(secondes dix-mille 1)" "$(secondes dix-mille 2)" "$(secondes dix-mille 3)" "factor on stdin"
rangeeCpu dix-mille "10,000 random 62-bit numbers" "factor on stdin"
for k in 50 200 256; do
  n=$RUNS
  [[ $k == 256 ]] && ((n < 10)) && n=10
  chrono "$n" 1 "g$k" "$AVANT < $tmp/g$k.dialogue" "$APRES < $tmp/g$k.dialogue" "gp -q < $tmp/g$k.gp"
  rangee "${grands[$k]}" "$(secondes "g$k" 1)" "$(secondes "g$k" 2)" "$(secondes "g$k" 3)" "gp -q"
  rangeeCpu "g$k" "${grands[$k]}" "gp -q"
done

echo "== Load after: $(uptime | sed 's/.*load average/load average/')"
echo
printf "%-34s %9s %9s %9s %7s %7s  %s\n" "wall clock (s)" "before" "after" "peer" "aft/p" "bef/p" "peer"
printf '%s\n' "${lignes[@]}"
echo
printf "%-34s %9s %9s %9s %7s %7s  %s\n" "processor time, user + system (s)" "before" "after" "peer" "aft/p" "bef/p" "peer"
printf '%s\n' "${cpu[@]}"
echo
echo "medians; start-up over $DEMARRAGES interleaved runs, mean +- sd:"
echo "  before $(detail demarrage 1), after $(detail demarrage 2), factor 12 $(detail demarrage 3),"
echo "  empty main as before $(detail demarrage 4), as after $(detail demarrage 5),"
echo "  --version before $(detail demarrage 6), after $(detail demarrage 7)"
echo "before: $AVANT; ldd of after: $(ldd "$APRES" | awk '{ print $1 }' | tr '\n' ' ')"
