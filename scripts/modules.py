#!/usr/bin/env python3
"""Checks the dependencies between the modules of src/: a header and its sources form one
module (a source belongs to the header of its own name, or else to the first project
header it includes), and no module may depend on itself through others. src/state may
include nothing from the other folders. Prints the modules in an order where each one
uses only those before it, or the cycles found; exit status 1 on a cycle."""
import os
import re
import sys

racine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
inclusion = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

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


aretes = {}
fautes = []
for chemin, inclus in fichiers.items():
    m = module(chemin)
    aretes.setdefault(m, set())
    for i in inclus:
        if i not in entetes:
            continue
        cible = i[: -len(".hpp")]
        if cible != m:
            aretes[m].add(cible)
        if chemin.startswith("state/") and not i.startswith("state/"):
            fautes.append(f"{chemin} includes {i}: src/state includes only src/state")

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
    print("\n".join(fautes))
    sys.exit(1)
print("no cycle among the %d modules of src/; each uses only those above it:" % len(ordre))
for m in ordre:
    print("  " + m)
