#!/usr/bin/env bash
# An input replays the same alone as among others: every input of the given
# folders is played alone (a process of its own), then all of them in one
# process in name order and again in reverse order; what each input did (the
# fuzzer's outcome digest, VANDREL_FUZZ_DIGESTS) must agree across the three.
#   check_replay.sh FUZZER WORKDIR MAX_INPUTS FOLDER...
set -euo pipefail
fuzzer=$1 work=$2 max=$3
shift 3
rm -rf "$work"
mkdir -p "$work"

inputs=()
for folder in "$@"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do inputs+=("$file"); done < <(find "$folder" -maxdepth 1 -type f | sort | head -n "$max")
done
[ ${#inputs[@]} -gt 0 ] || { echo "check_replay: no inputs" >&2; exit 1; }

for input in "${inputs[@]}"; do
  VANDREL_FUZZ_DIGESTS="$work/alone" "$fuzzer" "$input" > /dev/null 2>> "$work/log" || { echo "failed alone: $input" >&2; exit 1; }
done
VANDREL_FUZZ_DIGESTS="$work/forward" "$fuzzer" "${inputs[@]}" > /dev/null 2>> "$work/log"
reversed=()
for ((i = ${#inputs[@]} - 1; i >= 0; i--)); do reversed+=("${inputs[i]}"); done
VANDREL_FUZZ_DIGESTS="$work/backward" "$fuzzer" "${reversed[@]}" > /dev/null 2>> "$work/log"

# libFuzzer may play a lone input more than once: each play must agree.
if sort -u "$work/alone" | cut -d' ' -f1 | uniq -d | grep -q .; then
  echo "check_replay: an input played twice alone did two different things" >&2
  exit 1
fi
for order in forward backward; do
  if ! diff <(sort -u "$work/alone") <(sort -u "$work/$order") > "$work/diff-$order"; then
    echo "check_replay: inputs played $order among others did not replay as alone:" >&2
    cat "$work/diff-$order" >&2
    exit 1
  fi
done
echo "check_replay: ${#inputs[@]} inputs replay the same alone, in order and in reverse ($(sort -u "$work/alone" | wc -l) distinct)"
