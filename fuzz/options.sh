# shellcheck shell=bash
# Shared by run.sh and campaign.sh: the libFuzzer options of a target and the sanitizers' settings.
# Inputs may be as long as the target's real files are: settings and receipts a few KiB, pictures
# more; libFuzzer would otherwise cap them at the longest seed and grow the cap only slowly.
cd_fuzz_options() {
    local max_len=4096
    [[ $1 == picture_decoder ]] && max_len=16384
    local dictionary
    dictionary="$(dirname "${BASH_SOURCE[0]}")/$1.dict"
    local options="-max_len=$max_len -len_control=0 -rss_limit_mb=2560 -timeout=60"
    [[ -f $dictionary ]] && options+=" -dict=$dictionary"
    echo "$options"
}
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
