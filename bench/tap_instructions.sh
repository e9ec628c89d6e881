#!/usr/bin/env bash
# Instructions per event of the tap callback against its floor (a tap with an empty callback given the
# same events through the same dispatch), counted by callgrind inside the bench's `dispatch`, so the
# figures repeat whatever else the machine is doing. For each case it prints the program's figure,
# the floor's, their ratio, the part spent in the platform layer and the simulated desktop behind it
# (host:: and sim:: code the callback calls), and what is left: the program's own work.
#
# Usage: bench/tap_instructions.sh [BUILD_DIR] [--iterations N] [--keep DIR]
#   --keep DIR  keeps the callgrind files there (callgrind_annotate --inclusive=yes FILE shows where
#               the instructions go).
set -euo pipefail
build=build iterations=200 keep=
while [ $# -gt 0 ]; do
  case $1 in
    --iterations) iterations=${2:?--iterations needs a number}; shift 2 ;;
    --keep) keep=${2:?--keep needs a folder}; shift 2 ;;
    -*) echo "tap_instructions.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
command -v valgrind >/dev/null || { echo "tap_instructions.sh: valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$build/tap_bench" ] || { echo "tap_instructions.sh: $build/tap_bench is not built" >&2; exit 1; }
out=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/velmora-tap-XXXXXX")}
mkdir -p "$out"
[ -n "$keep" ] || trap 'rm -rf "$out"' EXIT

# Total instructions collected, and those spent in the platform layer or the simulated desktop on
# the callback's behalf: each function's own cost, under the caller chain callgrind keeps for it
# (--separate-callers), counts there when a host:: or sim:: function lies between it and the tap's
# `call` (a function's name is read without its template arguments and return type).
split_costs() {
  awk '
    function platform(name,   before) {
      gsub(/\(anonymous namespace\)/, "anon", name)
      while (gsub(/<[^<>]*>/, "", name)) {}
      before = name; sub(/\(.*/, "", before); sub(/.* /, "", before)
      return before ~ /^(host|sim)::/ && before !~ /^host::events::EventTap::call$/
    }
    function below(context,   n, chain, i) {
      if (context in verdicts) return verdicts[context]
      n = split(context, chain, "\047")
      verdicts[context] = 0
      for (i = 1; i <= n; i++) {
        if (chain[i] ~ /^host::events::EventTap::call\(/ || chain[i] ~ /::dispatch\(host::events::EventTap/) break
        if (platform(chain[i])) { verdicts[context] = 1; break }
      }
      return verdicts[context]
    }
    function named(field,   id, rest) {
      if (match(field, /^\([0-9]+\)/)) {
        id = substr(field, 2, RLENGTH - 2); rest = substr(field, RLENGTH + 1); sub(/^ /, "", rest)
        if (rest != "") names[id] = rest
        return names[id]
      }
      return field
    }
    /^summary:/ { total = $2 }
    /^fn=/ { inPlatform = below(named(substr($0, 4))); next }
    /^cfn=/ { named(substr($0, 5)); next }
    /^calls=/ { inCall = 1; next }
    /^[0-9+*-]/ { if (inCall) inCall = 0; else if (inPlatform) spent += $NF }
    END { print total + 0, spent + 0 }' "$1"
}

printf '%-38s %10s %8s %9s %10s %8s\n' case program floor ratio platform own
for case in TapPassesDrag TapPassesClickOverIgnoredApplication TapTriggerPress; do
  declare -A per=()
  for side in "" Floor; do
    name=$case$side
    if ! valgrind --tool=callgrind --callgrind-out-file="$out/$name.callgrind" --separate-callers=80 \
      --toggle-collect='*::dispatch(host::events::EventTap const&*' \
      "$build/tap_bench" --iterations="$iterations" --benchmark_filter="^$name(/|\$)" >"$out/$name.txt" 2>"$out/$name.log"; then
      tail -n 20 "$out/$name.log" >&2
      echo "tap_instructions.sh: $name failed under callgrind" >&2
      exit 1
    fi
    events=$(awk '/^events dispatched:/ {print $3}' "$out/$name.txt")
    [ "${events:-0}" -gt 0 ] || { echo "tap_instructions.sh: $name dispatched no events" >&2; exit 1; }
    read -r total below < <(split_costs "$out/$name.callgrind")
    per[$side.total]=$((total / events)) per[$side.below]=$((below / events))
  done
  program=${per[.total]} floor=${per[Floor.total]} below=${per[.below]}
  ratio=$(awk -v p="$program" -v f="$floor" 'BEGIN {printf "%.1fx", (f > 0 ? p / f : 0)}')
  printf '%-38s %10d %8d %9s %10d %8d\n' "$case" "$program" "$floor" "$ratio" "$below" $((program - floor - below))
done
