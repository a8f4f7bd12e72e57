#!/usr/bin/env bash
# The long run: one target for SECONDS in libFuzzer's fork mode (one worker), which goes on after
# a crash, a leak or a timeout and keeps each such input in build/fuzz/campaign/<target>/artifacts/.
# Run at lowest priority so that it does not slow the machine's other work.
#   fuzz/campaign.sh TARGET SECONDS
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: fuzz/campaign.sh TARGET SECONDS}"
seconds="${2:?usage: fuzz/campaign.sh TARGET SECONDS}"
work="$root/build/fuzz/campaign/$target"
mkdir -p "$work/corpus" "$work/artifacts"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
cd "$work"
nice -n 19 "$root/build/fuzz/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 \
    -ignore_timeouts=1 -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=60 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$root/fuzz/corpus/$target" \
    >"$work/log" 2>&1 || true
grep -E '^#[0-9]+' "$work/log" | tail -1
ls "$work/artifacts"
