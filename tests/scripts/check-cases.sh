# Sourced by the tests of the source checks: runs a check on a small source
# tree made for one case and counts the cases whose result is not the one
# expected.
#
#   check_case CHECK FILE CONTENT EXPECTED [OTHER ...]
# CHECK: the check script; FILE: the file's place under src/; CONTENT: its
# text after "#pragma once" ("\n" starts a new line); EXPECTED: pass or fail;
# OTHER: more files' places under src/, made with "#pragma once" alone.

case_count=0
case_failures=0
case_work=$(mktemp -d)
trap 'rm -rf "$case_work"' EXIT

check_case() {
  local check=$1 file=$2 content=$3 expected=$4 got other
  shift 4
  case_count=$((case_count + 1))
  local tree="$case_work/$case_count/src"
  for other in "$@"; do
    mkdir -p "$tree/$(dirname "$other")"
    printf '#pragma once\n' >"$tree/$other"
  done
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n%s\n' "${content//\\n/$'\n'}" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file with '$content': expected $expected, got $got"
    case_failures=$((case_failures + 1))
  fi
}
