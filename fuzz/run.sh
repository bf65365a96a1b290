#!/bin/sh
# Builds a fuzzer with clang in build-fuzz and runs it for the given number
# of seconds (default 1800) on one core:
#   sh fuzz/run.sh [design_run|design_file|batch] [seconds]
# design_run (the default): the design run's twelve fields; design_file:
# bytes read as a design file (up to 4096), written and read again; batch: whole
# tables through korven-calc --batch, inputs up to 4096 bytes and 16 line
# breaks, one job, within 512 MB of memory and 64 MB an allocation (some
# 800 to 1 800 inputs a second, as busy as the machine is; records past the reader's bounds and two jobs
# are ctests, see the top of fuzz/batch_fuzzer.cpp).
# New corpus entries go to build-fuzz/<target>/corpus, inputs that break a
# run to build-fuzz/<target>/findings, the fuzzer's log to
# build-fuzz/<target>/fuzz-0.log (its final lines give the number of runs
# and runs per second).
# Replay a finding: build-fuzz/fuzz/<target>_fuzzer build-fuzz/<target>/findings/<file>
set -eu
target=design_run
case "${1:-}" in
  design_run|design_file|batch) target=$1; shift ;;
esac
seconds=${1:-1800}
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang ]; then
  sh tools/install-deps.sh
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKORVEN_BUILD_FUZZ=ON \
  -DKORVEN_BUILD_UI=OFF -DKORVEN_BUILD_CALC=ON -DKORVEN_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target "${target}_fuzzer"
if [ "$target" = batch ]; then
  seeds=../../fuzz/batch_corpus
  dict=../../fuzz/batch.dict
  limits="-max_len=4096 -rss_limit_mb=512 -malloc_limit_mb=64"
  # A small quarantine, so the memory limit measures the table's memory.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
elif [ "$target" = design_file ]; then
  seeds=../../fuzz/design_file_corpus
  dict=../../fuzz/design_file.dict
  limits="-max_len=4096"
else
  seeds=../../fuzz/corpus
  dict=../../fuzz/design_run.dict
  limits=""
fi
mkdir -p "build-fuzz/$target/corpus" "build-fuzz/$target/findings"
cd "build-fuzz/$target"
status=0
# shellcheck disable=SC2086
../fuzz/"${target}_fuzzer" -dict="$dict" -max_total_time="$seconds" $limits \
  -jobs=1 -timeout=10 -print_final_stats=1 -artifact_prefix=findings/ \
  corpus "$seeds" || status=$?
tail -n 12 fuzz-0.log
if ls findings | grep -q .; then
  echo "fuzzer findings in build-fuzz/$target/findings:" >&2
  ls findings >&2
  exit 1
fi
exit "$status"
