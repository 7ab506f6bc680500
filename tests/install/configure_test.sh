#!/usr/bin/env bash
# configure_test.sh TREE: a build for installing only configures without
# GoogleTest and Google Benchmark (hidden from find_package here), saying
# that the tests and the benchmarks are off.
set -uo pipefail
tree=$(cd "$1" && pwd)
scratch=$(mktemp -d /tmp/tavrel-configure-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
if ! cmake -S "$tree" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$scratch/log" 2>&1; then
  echo "FAIL: the configure without GoogleTest and Google Benchmark failed" >&2
  sed 's/^/    /' "$scratch/log" >&2
  exit 1
fi
status=0
for said in "GoogleTest not found: the tests are off" "Google Benchmark not found: the benchmarks are off"; do
  if ! tr -s ' \n' ' ' <"$scratch/log" | grep -qF "$said"; then
    echo "FAIL: the configure does not say \"$said\"" >&2
    status=1
  fi
done
if [ -e "$scratch/build/CTestTestfile.cmake" ] && grep -q "subdirs(\"tests\")" "$scratch/build/CTestTestfile.cmake"; then
  echo "FAIL: the tests are configured without GoogleTest" >&2
  status=1
fi
[ "$status" = 0 ] && echo "configure test passed"
exit $status
