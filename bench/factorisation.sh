#!/usr/bin/env bash
# Factorisation of numbers above 2^64 (`premiers -f N`) against gp's factor on the same
# numbers: balanced semiprimes of 50 to 90 digits, factors of 20 to 35 digits inside 80
# to 110 digits, numbers 2^k +- 1; ours on all threads and on one (-t 1). Each answer is
# checked against gp's where gp answers. Wall time and peak memory (maximum resident set
# size) from GNU time; a run cut by the time limit shows as ">LIMIT".
#
#   bench/factorisation.sh                     # every number, LIMITE=600 s a run
#   LIMITE=120 bench/factorisation.sh          # shorter limit
#   TAILLES="50 60 70" bench/factorisation.sh  # only these balanced sizes, nothing else
#   EXPRESSIONS="2^256+1 2^202+1" bench/factorisation.sh  # only these numbers (gp syntax)
#   SMALL="30 100" bench/factorisation.sh      # only a 30-digit factor in 100 digits
#   UN_FIL=0 bench/factorisation.sh            # not the one-thread runs
#   AVANT=/path/to/old/premiers bench/factorisation.sh   # a column for an earlier binary
#
# The numbers are drawn by gp from a fixed seed: the same ones on every run.
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
LIMITE=${LIMITE:-600}
UN_FIL=${UN_FIL:-1}
AVANT=${AVANT:-}
./scripts/deps.sh --programme pari-gp time coreutils
echo "== Release build in build-bench/" >&2
bench/construire.sh premiers
premiers="$racine/build-bench/premiers"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

GP=(gp -q -D colors=no -D parisizemax=4000000000)

# The numbers: "name expression" lines.
nombres=()
if [[ -n ${TAILLES:-}${EXPRESSIONS:-}${SMALL:-} ]]; then
  for d in ${TAILLES:-}; do nombres+=("C$d=p$((d / 2))xp$((d - d / 2))|B $((d / 2)) $((d - d / 2))"); done
  for e in ${EXPRESSIONS:-}; do nombres+=("$e|E $e"); done
  if [[ -n ${SMALL:-} ]]; then
    set -- $SMALL
    nombres+=("C$2=p$1xp$(($2 - $1))|B $1 $(($2 - $1))")
  fi
else
  for d in 50 60 70 80 90; do nombres+=("C$d=p$((d / 2))xp$((d - d / 2))|B $((d / 2)) $((d - d / 2))"); done
  for c in "22 80" "23 85" "24 90" "25 80" "25 90" "22 88" "30 100" "35 110" "20 110"; do
    set -- $c
    nombres+=("C$2=p$1xp$(($2 - $1))|B $1 $(($2 - $1))")
  done
  for e in "2^256+1" "2^202+1" "2^211-1" "2^241-1" "2^269-1" "2^300+1"; do nombres+=("$e|E $e"); done
fi

# The decimal value of each: B a b draws two primes of a and b digits (seeded by the name).
valeur() {
  local nom=$1 genre=$2
  shift 2
  if [[ $genre == B ]]; then
    "${GP[@]}" <<<"setrand($(cksum <<<"$nom" | cut -d' ' -f1)); p=nextprime(10^($1-1)+random(9*10^($1-1))); q=nextprime(10^($2-1)+random(9*10^($2-1))); print(p*q)"
  else
    "${GP[@]}" <<<"print($1)"
  fi
}

# One timed run: seconds and KiB in $tmp/mesure, the answer in $tmp/sortie.
mesurer() {
  local debut=$EPOCHREALTIME
  if timeout "$LIMITE" /usr/bin/time -f "%M" -o "$tmp/memoire" "$@" >"$tmp/sortie" 2>/dev/null; then
    echo "$(awk -v a="$debut" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }') $(cat "$tmp/memoire")" >"$tmp/mesure"
  else
    echo ">$LIMITE -" >"$tmp/mesure"
  fi
}

printf "%-22s %10s %8s %10s %8s %10s %8s" "number" "ours (s)" "MiB" "ours -t1" "MiB" "gp (s)" "MiB"
[[ -n $AVANT ]] && printf " %10s" "before (s)"
printf " %10s %10s\n" "ours/gp" "-t1/gp"
for entree in "${nombres[@]}"; do
  nom=${entree%%|*}
  read -r -a genre <<<"${entree#*|}"
  n=$(valeur "$nom" "${genre[@]}")
  # gp's answer in the command's form.
  mesurer "${GP[@]}" <<<"n=$n; f=factor(n); s=Str(n, \":\"); for(i=1,#f~,for(j=1,f[i,2],s=concat(s,Str(\" \",f[i,1])))); print(s)"
  read -r tg mg <"$tmp/mesure"
  attendu=$(cat "$tmp/sortie")
  mesurer "$premiers" -f "$n"
  read -r to mo <"$tmp/mesure"
  [[ $to == ">"* || -z $attendu || $(cat "$tmp/sortie") == "$attendu" ]] || { echo "$nom: answers differ" >&2; exit 1; }
  t1="-" m1="-"
  if ((UN_FIL)); then
    mesurer "$premiers" -t 1 -f "$n"
    read -r t1 m1 <"$tmp/mesure"
    [[ $t1 == ">"* || -z $attendu || $(cat "$tmp/sortie") == "$attendu" ]] || { echo "$nom (-t 1): answers differ" >&2; exit 1; }
  fi
  mib() { [[ $1 == - ]] && echo - || awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
  rapport() { awk -v a="$1" -v b="$2" 'BEGIN { if (a ~ /^>/ || b ~ /^>/ || a == "-" || b <= 0) print "-"; else printf "%.3f", a / b }'; }
  printf "%-22s %10s %8s %10s %8s %10s %8s" "$nom" "$to" "$(mib "$mo")" "$t1" "$(mib "$m1")" "$tg" "$(mib "$mg")"
  if [[ -n $AVANT ]]; then
    mesurer "$AVANT" -f "$n"
    read -r ta _ <"$tmp/mesure"
    printf " %10s" "$ta"
  fi
  printf " %10s %10s\n" "$(rapport "$to" "$tg")" "$(rapport "$t1" "$tg")"
done
