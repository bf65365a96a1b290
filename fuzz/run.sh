#!/bin/sh
# Builds the design-run fuzzer with clang in build-fuzz and runs it for the
# given number of seconds (default 1800) on one core. New corpus entries go
# to build-fuzz/corpus, inputs that break a run to build-fuzz/findings, the
# fuzzer's log to build-fuzz/fuzz-0.log (its final lines give the number of
# runs and runs per second).
# Replay a finding: build-fuzz/fuzz/design_run_fuzzer build-fuzz/findings/<file>
set -eu
seconds=${1:-1800}
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang ]; then
  sh tools/install-deps.sh
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKORVEN_BUILD_FUZZ=ON \
  -DKORVEN_BUILD_UI=OFF -DKORVEN_BUILD_CALC=OFF -DKORVEN_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target design_run_fuzzer
mkdir -p build-fuzz/corpus build-fuzz/findings
cd build-fuzz
status=0
fuzz/design_run_fuzzer -dict=../fuzz/design_run.dict -max_total_time="$seconds" \
  -jobs=1 -timeout=10 -print_final_stats=1 -artifact_prefix=findings/ \
  corpus ../fuzz/corpus || status=$?
tail -n 12 fuzz-0.log
if ls findings | grep -q .; then
  echo "fuzzer findings in build-fuzz/findings:" >&2
  ls findings >&2
  exit 1
fi
exit "$status"
