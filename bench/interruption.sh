#!/usr/bin/env bash
# Ctrl-C at a terminal: how soon the main menu comes back, and how much output still
# reaches the terminal after Ctrl-C, for the long features. The program runs on a
# pseudo-terminal (standard input, output and error, as in a terminal window), which is
# read as fast as it comes; Ctrl-C is typed once the feature is well at work (a MiB of
# output for the listings, a second and a half of work for the silent ones). The terminal
# drops the output it holds on Ctrl-C, as a terminal window does. Prints, for each
# workload, the median over RUNS runs (default 5) of the time from Ctrl-C to the menu's
# question and of the bytes read from the terminal after Ctrl-C.
#
#   bench/interruption.sh [RUNS]
#   PREMIERS=/path/to/other/premiers bench/interruption.sh   # another build, e.g. an older one
#
# Builds the Release binaries with bench/construire.sh (build-bench/) and makes the store
# of the first 10^6 primes once in bench/cache/stock-1e6 (with premiers-remplir), for the
# consultation.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-${RUNS:-5}}

bench/construire.sh premiers premiers-remplir
BIN=${PREMIERS:-$PWD/build-bench/premiers}
REMPLIR=$PWD/build-bench/premiers-remplir
CACHE=$PWD/bench/cache
mkdir -p "$CACHE"
if [ ! -s "$CACHE/stock-1e6/NN1.txt" ]; then
  mkdir -p "$CACHE/stock-1e6"
  (cd "$CACHE/stock-1e6" && "$REMPLIR" 1000000 2>/dev/null)
fi
TRAVAIL=$(mktemp -d "$CACHE/travail.XXXXXX")
trap 'rm -rf "$TRAVAIL"' EXIT

# A product of two primes of 30 digits: its pieces are composites without a small factor,
# searched for one as far as the list may grow.
SEMI=30000000000000000000000000096400000000000000000000000002233

python3 - "$BIN" "$TRAVAIL" "$CACHE/stock-1e6" "$RUNS" "$SEMI" <<'PYTHON'
import os, pty, select, shutil, signal, statistics, sys, time

binaire, travail, stock, runs, semi = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
MENU = b"Quel est votre choix ? : "
LIGNE = b"calcul interrompu"

# name, dialogue after the main menu, store to start from, when to type Ctrl-C:
# ("octets", n) once n bytes came after the dialogue, ("secondes", s) after s seconds.
charges = [
    ("range listing 1 .. 10^10", "3\n1\n10000000000\n0\n", None, ("octets", 1 << 20)),
    ("[K] 10^8 on the calculation screen", "2\n100000000\n", None, ("octets", 1 << 20)),
    ("consultation of ranks 1 .. 10^6", "2\n*\n3\n1\n1000000\n", stock, ("octets", 1 << 20)),
    ("concatenation search 1 .. 10^12", "4\n2\n1\n1000000000000\n1\n", None, ("secondes", 1.5)),
    ("decompositions of N = 2323...23 (40 digits)", "4\n1\n" + "23" * 20 + "\n", None, ("octets", 1 << 20)),
    ("concatenations of a 59-digit N", "4\n1\n" + semi + "\n", None, ("secondes", 1.5)),
]


class Terminal:
    def __init__(self, rep):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(rep)
            os.environ["TERM"] = "xterm"
            os.execv(binaire, [binaire])
        self.lu = bytearray()

    def pomper(self, attente):
        r, _, _ = select.select([self.fd], [], [], attente)
        if not r:
            return True
        try:
            d = os.read(self.fd, 1 << 16)
        except OSError:
            return False
        self.lu.extend(d)
        return bool(d)

    def attendre(self, motif, depuis=0, delai=60):
        limite = time.monotonic() + delai
        while self.lu.find(motif, depuis) < 0:
            if time.monotonic() > limite or not self.pomper(0.05):
                return False
        return True

    def finir(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def une_fois(dialogue, depart, quand):
    rep = os.path.join(travail, "run")
    shutil.rmtree(rep, ignore_errors=True)
    os.makedirs(rep)
    if depart:
        for f in ("liste1.txt", "NN1.txt"):
            shutil.copy(os.path.join(depart, f), rep)
    t = Terminal(rep)
    try:
        if not t.attendre(MENU):
            raise RuntimeError("no menu")
        os.write(t.fd, dialogue.encode())
        debut, t0 = len(t.lu), time.monotonic()
        genre, seuil = quand
        while (len(t.lu) - debut < seuil) if genre == "octets" else (time.monotonic() - t0 < seuil):
            t.pomper(0.01)
        avant = len(t.lu)
        c = time.monotonic()
        os.write(t.fd, b"\x03")
        ligne = -1
        while True:
            if ligne < 0:
                ligne = t.lu.find(LIGNE, avant)
            if ligne >= 0 and t.lu.find(MENU, ligne) >= 0:
                break
            if time.monotonic() - c > 60 or not t.pomper(0.005):
                raise RuntimeError("no menu after Ctrl-C")
        return time.monotonic() - c, ligne - avant
    finally:
        t.finir()


print("%-44s %14s %16s" % ("Ctrl-C during", "to menu (s)", "after (KiB)"))
for nom, dialogue, depart, quand in charges:
    temps, octets = [], []
    for _ in range(runs):
        try:
            s, o = une_fois(dialogue, depart, quand)
        except RuntimeError as e:
            s, o = float("inf"), 0
            print("  %s: %s" % (nom, e), file=sys.stderr)
        temps.append(s)
        octets.append(o)
    print("%-44s %14.3f %16.1f" % (nom, statistics.median(temps), statistics.median(octets) / 1024))
PYTHON
