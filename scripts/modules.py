#!/usr/bin/env python3
"""Checks the dependencies within src/.

Modules: a header and its sources form one module (a source belongs to the header of its
own name, or else to the first project header it includes), and no module may depend on
itself through others.

Folders: each folder of src/ is a floor, and the floors are declared below from the bottom
up; a file includes only files of its own folder or of folders below it, so no folder
depends on itself through others. The features and the main program include from the
store only its face (FACE), which includes at most two of the store's inner headers.

Prints the floors and the modules in an order where each one uses only those before it,
or every fault found; exit status 1 on a fault."""
import os
import re
import sys

racine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
inclusion = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The floors, bottom up.
ETAGES = [
    "base",              # integers, roots, the decimal writer, exit statuses, causes, threads
    "terminal",          # standard descriptors and output, Ctrl-C, the pool, the progress line
    "state",             # the program-wide values
    "arith",             # the field's libraries
    "store/format",      # the record and header format, the store's messages
    "store/fichiers",    # the files: locks, opening, header, seal, read-only use, stream
    "store/lecture",     # memory, record kernels, reader, scan by rank, direct access
    "store/croissance",  # the store's operations, the range listing, growth
    "store/sante",       # soundness check, full check, repair, the way out, start-up
    "store/remplissage", # premiers-remplir's fill: the slices, the store there checked
    "store",             # the store's face
    "input",
    "output",
    "consult",
    "calc",
    "range",
    "factor",
    "concat",
    "options",
    "commandes",         # the one-call commands
    "remplir",
    "app",
]
# What the features, the commands, the app and premiers-remplir may include from the store:
# its face alone, which includes at most FACE_INTERIEURS of the store's inner headers.
FACE = "store/facade.hpp"
FACE_INTERIEURS = 2
CLIENTS = {"calc", "consult", "range", "factor", "concat", "commandes", "remplir", "app"}

fichiers = {}
for dossier, _, noms in os.walk(racine):
    for nom in noms:
        if nom.endswith((".hpp", ".cpp")):
            chemin = os.path.relpath(os.path.join(dossier, nom), racine)
            with open(os.path.join(dossier, nom), encoding="utf-8") as f:
                fichiers[chemin] = inclusion.findall(f.read())

entetes = {c for c in fichiers if c.endswith(".hpp")}


def module(chemin):
    base = chemin[: -len(".cpp")] if chemin.endswith(".cpp") else chemin[: -len(".hpp")]
    if chemin.endswith(".hpp") or base + ".hpp" in entetes:
        return base
    propres = [i for i in fichiers[chemin] if i in entetes]
    return propres[0][: -len(".hpp")] if propres else base


def dossier(chemin):
    return os.path.dirname(chemin)


niveau = {d: i for i, d in enumerate(ETAGES)}

aretes = {}
fautes = []
for d in sorted({dossier(c) for c in fichiers} - set(ETAGES)):
    fautes.append(f"src/{d} is not among the floors of scripts/modules.py")
for d in ETAGES:
    if not any(dossier(c) == d for c in fichiers):
        fautes.append(f"the floor {d} of scripts/modules.py is not a folder of src/")
for chemin, inclus in fichiers.items():
    m = module(chemin)
    aretes.setdefault(m, set())
    for i in inclus:
        if i not in entetes:
            continue
        cible = i[: -len(".hpp")]
        if cible != m:
            aretes[m].add(cible)
        de, vers = dossier(chemin), dossier(i)
        if de in niveau and vers in niveau and niveau[vers] > niveau[de]:
            fautes.append(f"{chemin} includes {i}: src/{vers} is above src/{de}")
        if de in CLIENTS and (vers == "store" or vers.startswith("store/")) and i != FACE:
            fautes.append(f"{chemin} includes {i}: src/{de} uses the store only through {FACE}")

interieurs = [i for i in fichiers.get(FACE, []) if i.startswith("store/") and i != FACE]
if len(interieurs) > FACE_INTERIEURS:
    fautes.append(f"src/{FACE} includes {len(interieurs)} inner store headers ("
                  + ", ".join(interieurs) + f"), more than {FACE_INTERIEURS}")

# Depth-first search: a module met again while it is open closes a cycle.
ordre, etat, cycles = [], {}, []


def visiter(m, pile):
    etat[m] = "ouvert"
    pile.append(m)
    for s in sorted(aretes.get(m, ())):
        if etat.get(s) == "ouvert":
            cycles.append(pile[pile.index(s):] + [s])
        elif s not in etat:
            visiter(s, pile)
    pile.pop()
    etat[m] = "fait"
    ordre.append(m)


for m in sorted(aretes):
    if m not in etat:
        visiter(m, [])

for c in cycles:
    fautes.append("cycle: " + " -> ".join(c))
if fautes:
    print("\n".join(fautes), file=sys.stderr)
    sys.exit(1)
print("the %d folders of src/, bottom up, each using only itself and those before it:" % len(ETAGES))
for d in ETAGES:
    print("  " + d)
print("no cycle among the %d modules of src/; each uses only those above it:" % len(ordre))
for m in ordre:
    print("  " + m)
