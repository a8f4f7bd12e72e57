#!/usr/bin/env bash
# Wall time of the integrator commands on the demo shop, without a window system: --check (text),
# --check --json, and --preview of a receipt at 1920x1080. Prints the median of N runs each.
#
#   bench/integrator_commands.sh [--program PATH] [--runs N]
#
# Needs: python3-pil (the demo shop's pictures).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${here}/build/release/customer-display"
runs=9
while [[ $# -gt 0 ]]; do
    case "$1" in
        --program) program="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/scripts/make-demo-dir" "$work/shop" >/dev/null
printf 'Milk 1 l      1.29\r\nBread         2.40\r\nTOTAL 3.69' >"$work/sale.txt"

median_ms() {
    local times=() i start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        env -u DISPLAY -u WAYLAND_DISPLAY "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

echo "runs: $runs, program: $program"
echo "--check          median $(median_ms "$program" --check "$work/shop") ms"
echo "--check --json   median $(median_ms "$program" --check --json "$work/shop") ms"
echo "--preview        median $(median_ms "$program" --preview "$work/shop" --receipt "$work/sale.txt" -o "$work/p.png") ms"
