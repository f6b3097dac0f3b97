#!/usr/bin/env bash
# Installs the Debian packages that building and testing premiers need, when missing.
# Uses apt-get as root and sudo otherwise; does nothing when everything is there.
set -euo pipefail

paquets=(g++ cmake make libntl-dev libgmp-dev libgtest-dev libpari-dev libflint-dev libprimecount-dev "$@")
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

echo "Installing: ${manquants[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}" >&2
