#!/usr/bin/env bash
# The full check of the 150-million list against the sieve, side by side with reading the
# same list from the page cache (cat liste1.txt > /dev/null): medians of a few runs and
# their ratio. The store is made once in bench/cache/stock-150M by premiers-remplir.
#
#   bench/verification.sh            # 5 runs of each
#   RUNS=9 bench/verification.sh
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
RUNS=${RUNS:-5}
N=150000000
STOCK=bench/cache/stock-150M

bench/construire.sh premiers-remplir verifier_liste
mkdir -p "$STOCK"
if [[ $(cat "$STOCK/NN1.txt" 2>/dev/null) != "$N 3121238909" ]]; then
  (cd "$STOCK" && "$racine/build-bench/premiers-remplir" --force "$N" >/dev/null 2>&1)
fi

mediane() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
temps() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -1; }

cd "$STOCK"
cat liste1.txt >/dev/null  # into the page cache
lecture=$(for _ in $(seq "$RUNS"); do temps cat liste1.txt; done | mediane)
verification=$(for _ in $(seq "$RUNS"); do temps "$racine/build-bench/bench/verifier_liste"; done | mediane)
printf '%-44s %8s s\n' "cat liste1.txt > /dev/null (page cache)" "$lecture"
printf '%-44s %8s s\n' "full check against the sieve ($(nproc) cores)" "$verification"
awk -v a="$verification" -v b="$lecture" 'BEGIN { printf "%-44s %8.2f\n", "ratio", a / b }'
