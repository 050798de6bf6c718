#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for SECONDS, all at once, each on one core (at most JOBS at a time, 8 unless told).
# SECONDS=0 only replays each seed corpus (the smoke run). ALVOS="exclusao exportacao" runs only
# the targets named.
# Usage: fuzz/run-all.sh SECONDS [build-folder]
# What a run learns stays in the build folder (work/<target>); a crash is saved there as
# crash-*, and the script ends with a failure naming the target.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
segundos="${1:?usage: fuzz/run-all.sh SECONDS [build-folder]}"
pasta="${2:-$raiz/build-fuzz}"
jobs="${JOBS:-8}"

bash "$raiz/scripts/install-deps.sh"
precisa=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || precisa+=("$p")
done
if [ "${#precisa[@]}" -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${precisa[@]}"
fi

cmake -S "$raiz" -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPOMBALESTRO_FUZZ=ON -DPOMBALESTRO_TESTS=OFF -DPOMBALESTRO_BENCH=OFF >/dev/null
if [ -n "${ALVOS:-}" ]; then
  cmake --build "$pasta" --target $(printf 'fuzz_%s ' $ALVOS) -j "$jobs"
else
  cmake --build "$pasta" --target pombalestro_fuzz -j "$jobs"
fi

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_LOGGING_RULES="*.debug=false;*.warning=false"

alvos=()
if [ -n "${ALVOS:-}" ]; then
  read -r -a alvos <<<"$ALVOS"
else
  for c in "$raiz"/fuzz/corpus/*/; do alvos+=("$(basename "$c")"); done
fi

rodar() {
  local alvo="$1" trabalho="$pasta/work/$1"
  mkdir -p "$trabalho/corpus"
  if [ "$segundos" -eq 0 ]; then
    "$pasta/fuzz/fuzz_$alvo" -runs=0 "$raiz/fuzz/corpus/$alvo" >"$trabalho/log.txt" 2>&1
  else
    # New inputs go to the work corpus; the seeds in the repository stay as they are.
    (cd "$trabalho" && "$pasta/fuzz/fuzz_$alvo" -max_total_time="$segundos" -timeout=25 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 "$trabalho/corpus" "$raiz/fuzz/corpus/$alvo" >"$trabalho/log.txt" 2>&1)
  fi
}

falhas=()
pids=()
for alvo in "${alvos[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  rodar "$alvo" &
  pids+=("$!")
done
for i in "${!alvos[@]}"; do
  if ! wait "${pids[$i]}"; then falhas+=("${alvos[$i]}"); fi
done

for alvo in "${alvos[@]}"; do
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$pasta/work/$alvo/log.txt" | grep -o '[0-9]*$' || true)"
  if [ -n "$execs" ]; then echo "fuzz_$alvo: $execs executions"; else echo "fuzz_$alvo: seeds replayed"; fi
done
if [ "${#falhas[@]}" -gt 0 ]; then
  echo "faults in: ${falhas[*]} (see $pasta/work/<target>/log.txt)" >&2
  exit 1
fi
