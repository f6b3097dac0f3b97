# What the bench scripts share, sourced after `cd` to the project's root: the store of the
# first 150 million primes, the clock, medians, scripted dialogues and the result table.
# The sourcing script sets tmp (a scratch directory) before it uses dialogue.

N=150000000
DERNIER=3121238909   # the 150,000,000th prime
TAILLE=1592636916    # bytes of its list
STOCK=bench/cache/stock-150M

# stock150M REMPLIR: makes the store in $STOCK once, with the premiers-remplir given.
stock150M() {
  if ! stockPret; then
    echo "== Making the store of $N primes in $STOCK"
    rm -rf "$STOCK"
    mkdir -p "$STOCK"
    (cd "$STOCK" && "$1" "$N")
    stockPret || { echo "the store in $STOCK is not the expected one" >&2; exit 1; }
  fi
}
stockPret() {
  [[ -f $STOCK/liste1.txt && -f $STOCK/NN1.txt ]] &&
    [[ $(stat -c %s "$STOCK/liste1.txt") == "$TAILLE" ]] &&
    [[ $(cat "$STOCK/NN1.txt") == "$N $DERNIER" ]]
}

# construireAvant REV REP TARGET...: the program of commit REV built once, in Release and
# without tests, in a detached worktree at REP, for the "before" side of a comparison.
construireAvant() {
  local rev=$1 rep=$2 cible manque=0
  shift 2
  for cible in "$@"; do [[ -x $rep/build/$cible ]] || manque=1; done
  ((manque)) || return 0
  echo "== Building the program of $rev in $rep"
  git worktree prune
  if [[ ! -d $rep ]]; then
    mkdir -p "$(dirname "$rep")"
    git worktree add -q --detach "$rep" "$rev"
  fi
  (cd "$rep" &&
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null &&
    cmake --build build -j"${JOBS:-$(nproc)}" --target "$@" >/dev/null)
}

# Seconds since an $EPOCHREALTIME reading (GNU time's own clock counts in hundredths).
ecoule() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'; }

# Median of a list of seconds.
mediane() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The dialogue reaches the program through a pipe, as typed answers would (a file on
# standard input would be skipped by the seek to its end at each question).
dialogue() { printf '%b' "$2" > "$tmp/$1.dialogue"; } # NAME TEXT

# One row of the result table, the workload column LARGEUR wide:
# ligne WORKLOAD OURS OURS_KIB PEER PEER_KIB PEER_NAME; entete TITLE prints the header.
LARGEUR=${LARGEUR:-38}
lignes=()
ligne() {
  local rapport
  rapport=$(awk -v a="$2" -v b="$4" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "-" }')
  lignes+=("$(printf "%-${LARGEUR}s %9.3f %9.3f %8s %9s %9s  %s" "$1" "$2" "$4" "$rapport" \
    "$(awk -v k="$3" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "$(awk -v k="$5" 'BEGIN { printf "%.1f", k / 1024 }')" "$6")")
}
entete() {
  printf "%-${LARGEUR}s %9s %9s %8s %9s %9s  %s\n" "$1" "ours (s)" "peer (s)" "ratio" "ours MiB" "peer MiB" "peer"
}
