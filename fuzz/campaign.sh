#!/usr/bin/env bash
# The long run: one target for SECONDS at lowest priority. libFuzzer stops at the first crash,
# leak, timeout or broken expectation; the input is kept in build/fuzz/campaign/<target>/artifacts/
# and fuzzing starts again from the corpus grown so far until the time is used up. At the end it
# prints the executions summed over all runs and the coverage of the last one.
#   fuzz/campaign.sh TARGET SECONDS
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: fuzz/campaign.sh TARGET SECONDS}"
seconds="${2:?usage: fuzz/campaign.sh TARGET SECONDS}"
source "$root/fuzz/options.sh"
work="$root/build/fuzz/campaign/$target"
mkdir -p "$work/corpus" "$work/artifacts"
cd "$work"
: >log
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
    # shellcheck disable=SC2046  # the options are words
    nice -n 19 "$root/build/fuzz/fuzz/fuzz_$target" -max_total_time=$((end - SECONDS)) \
        $(cd_fuzz_options "$target") -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
        "$work/corpus" "$root/fuzz/corpus/$target" >>log 2>&1 || echo "=== run ended by a finding" >>log
done
runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' log | grep -o '[0-9]*$' |
    awk '{ s += $1 } END { print s }')"
echo "$target: $runs executions in ${seconds} s, $(grep -c '=== run ended' log || true) findings;" \
    "last: $(grep -E '^#[0-9]+' log | tail -1)"
ls "$work/artifacts"
