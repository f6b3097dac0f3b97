#!/usr/bin/env python3
"""The figures of the store's face and of the error path, from a source tree (argument: its
root, by default the current directory), measured by ctags and the code's own text: the
top-level names that the face declares (store/facade.hpp and the store headers it includes,
or that scripts/modules.py lets the clients include), the store's names that the features,
the commands, the app and premiers-remplir use, the store headers they include, the
exception types thrown, the catch clauses, the string literals that begin with the
program's name, the flushes of the dialogue's stream and the lines of src/.

    python3 scripts/mesures_face.py [ROOT]"""
import json, os, re, subprocess, sys
racine = sys.argv[1] if len(sys.argv) > 1 else "."
os.chdir(racine)
def tags(fichiers):
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+KsZ", "--languages=C++",
                          "--kinds-C++=+p-m-e-l-L-n-d-h-z", "-f", "-"] + fichiers,
                         capture_output=True, text=True).stdout
    noms = set()
    for l in out.splitlines():
        t = json.loads(l)
        if t.get("scopeKind") == "namespace" and t["kind"] not in ("namespace", "macro"):
            noms.add(t["name"])
    return noms
inclusion = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
def inclus(f):
    return inclusion.findall(open(f, encoding="utf-8").read())
# The face: store/facade.hpp, the store headers it includes, and (before) the other store
# headers modules.py let the clients include.
face = {"src/store/facade.hpp"} | {"src/" + i for i in inclus("src/store/facade.hpp") if i.startswith("store/")}
m = re.search(r"FACE = \{(.*?)\}", open("scripts/modules.py").read(), re.S)
if m:
    face |= {"src/" + x for x in re.findall(r'"([^"]+)"', m.group(1))}
face = sorted(f for f in face if os.path.exists(f))
print("face headers:", " ".join(face))
print("names the face declares:", len(tags(face)))
entetes = sorted(os.path.join(d, n) for d, _, ns in os.walk("src/store") for n in ns if n.endswith(".hpp"))
stock = tags(entetes)
print("top-level names the store's headers declare:", len(stock))
def sources(dossiers):
    return [os.path.join(d, n) for x in dossiers if os.path.isdir("src/" + x)
            for d, _, ns in os.walk("src/" + x) for n in ns if n.endswith((".cpp", ".hpp"))]
def utilises(dossiers):
    texte = "\n".join(re.sub(r'//.*|"(?:[^"\\]|\\.)*"', "", open(f, encoding="utf-8").read()) for f in sources(dossiers))
    mots = set(re.findall(r"[A-Za-z_]\w*", texte))
    return sorted(stock & mots)
for titre, d in [("the features (calc consult range factor concat)", ["calc", "consult", "range", "factor", "concat"]),
                 ("the commands and the app", ["commandes", "app"]),
                 ("the features, the commands and the app", ["calc", "consult", "range", "factor", "concat", "commandes", "app"]),
                 ("premiers-remplir (src/remplir)", ["remplir"])]:
    u = utilises(d)
    print(f"store names {titre} use: {len(u)}")
print("store headers the clients include:", len({i for f in sources(["calc", "consult", "range", "factor", "concat", "commandes", "app", "remplir"]) for i in inclus(f) if i.startswith("store/")}))
tout = [os.path.join(d, n) for d, _, ns in os.walk("src") for n in ns if n.endswith((".cpp", ".hpp"))]
texte = {f: open(f, encoding="utf-8").read() for f in tout}
jetes = {re.sub(r".*::", "", t) for s in texte.values() for t in re.findall(r"throw\s+([A-Za-z_:]+)\s*[({]", s)}
types = sorted(t for t in jetes if any(re.search(r"\b(struct|class)\s+" + t + r"\b", s) for s in texte.values()))
print("exception types declared in src/ and thrown:", len(types), " ".join(types))
print("catch clauses in src/:", sum(len(re.findall(r"\bcatch\s*\(", s)) for s in texte.values()))
print('string literals that begin with the program\'s name ("premiers : ", "premiers-remplir : "):',
      sum(len(re.findall(r'"premiers(?:-remplir)? :', s)) for s in texte.values()))
print("fluxSortie->flush() in src/:", sum(s.count("fluxSortie->flush()") for s in texte.values()))
print("lines of src/:", sum(s.count("\n") for s in texte.values()))
