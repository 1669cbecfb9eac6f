#!/usr/bin/env bash
# Installs what is missing, builds Hexvane and starts it on the bundled sample cube. Further
# arguments go to the program before the cube file (for example --view FILE.TelluxView).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/build.sh"
exec "$top/build/bin/hexvane" "$@" "$top/build/bin/Local Cubes/Sales.cub"
