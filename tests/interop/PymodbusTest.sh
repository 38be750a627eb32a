#!/usr/bin/env bash
# zq485cl-cli against a pymodbus server on loopback: all four tables, floats and integers of
# several registers in two word orders, read and written.
#   PymodbusTest.sh CLI SERVER.py
set -uo pipefail
cli=$1
server_py=$2
python=/usr/bin/python3
if ! "$python" -c 'import pymodbus' 2>/dev/null; then
  echo "pymodbus is not installed (python3-pymodbus): skipped"
  exit 77
fi

coproc SERVER { exec "$python" "$server_py" 2>/dev/null; }
trap 'exec {SERVER[1]}>&-; wait "$SERVER_PID" 2>/dev/null' EXIT
port=""
read -r -t 20 port <&"${SERVER[0]}" || { echo "the pymodbus server did not start"; exit 1; }
at="127.0.0.1:$port"
failures=0

# expect "WHAT" EXPECTED -- arguments of zq485cl-cli
expect() {
  local what=$1 expected=$2
  shift 3
  local out
  out=$("$cli" "$@" --offset 0 --timeout 2000 2>&1)
  local code=$?
  if [[ $code -ne 0 || "$out" != "$expected" ]]; then
    echo "FAIL $what: zq485cl-cli $* (exit $code)"
    echo "  expected: $(printf %q "$expected")"
    echo "  got:      $(printf %q "$out")"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}

expect "holding f32 abcd" "10: 230.5" -- read "$at" 10 1 --format f32
expect "holding f32 cdab" "12: -1.25" -- read "$at" 12 1 --format f32 --word-order cdab
expect "holding f64" "20: 0.1" -- read "$at" 20 1 --format f64
expect "holding i32" "30: -123456" -- read "$at" 30 1 --format i32
expect "input f32" "0: 49.75" -- read "$at" 0 1 --table input --format f32
expect "input hex" "5: 0x1A2B" -- read "$at" 5 1 --table input --format hex
expect "coils, odd count" $'0: 1\n1: 0\n2: 0\n3: 1\n4: 0' -- read "$at" 0 5 --table coils
expect "discrete" $'7: 1\n8: 0\n9: 1' -- read "$at" 7 3 --table discrete
expect "write f32 cdab" "40: -273.15" -- write "$at" 40 -273.15 --format f32 --word-order cdab
expect "read it back" "40: -273.15" -- read "$at" 40 1 --format f32 --word-order cdab
expect "as registers, low word first" $'40: 37683\n41: 50056' -- read "$at" 40 2
expect "write u64 dcba" "50: 18446744073709551615" -- write "$at" 50 18446744073709551615 --format u64 --word-order dcba
expect "write i16" "60: -2" -- write "$at" 60 -2 --format i16
expect "read i16" "60: -2" -- read "$at" 60 1 --format i16
expect "write coil on" "1: 1" -- write "$at" 1 1 --table coils
expect "write coil off" "0: 0" -- write "$at" 0 0 --table coils
expect "coils written" $'0: 0\n1: 1\n2: 0' -- read "$at" 0 3 --table coils

exit $((failures > 0))
