#!/usr/bin/env bash
# Installs the Debian packages that premiers needs, when missing: with --programme only
# what building the program takes, otherwise also what its tests take. Extra arguments
# are more packages. Uses apt-get as root and sudo otherwise; does nothing when
# everything is there.
set -euo pipefail

programme=(g++ cmake make libntl-dev libgmp-dev libpari-dev libprimecount-dev libprimesieve-dev
  libecm-dev libm4ri-dev)
essais=(libgtest-dev groff dpkg-dev lintian)

if [ "${1:-}" = "--programme" ]; then
  shift
  paquets=("${programme[@]}" "$@")
else
  paquets=("${programme[@]}" "${essais[@]}" "$@")
fi
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

echo "Installing: ${manquants[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}" >&2
