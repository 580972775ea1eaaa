#!/usr/bin/env bash
# Installs the build given as the first argument into a staging folder, as
# packagers do, and checks what the desktop needs to open a project with a
# double click: the program, a menu entry that names it and takes
# application/x-vlkcut, a shared-mime-info type whose glob is "*.vlkcut" and
# counts case, the icon and the user guide; and the library of FFmpeg's
# decoding where the program looks for it (the second argument: its folder
# relative to the program's).
set -euo pipefail
build="$1"
decoding_dir="$2"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/opt/halyard-test

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"

failures=0
check() {
  local what="$1"
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

desktop="$root/share/applications/halyard.desktop"
check "the program is installed" test -x "$root/bin/halyard"
check "the menu entry is installed" test -f "$desktop"
check "the menu entry starts the installed program with the files" \
  grep -qx "Exec=\"$prefix/bin/halyard\" %F" "$desktop"
check "the menu entry takes projects" grep -qx 'MimeType=application/x-vlkcut;' "$desktop"
check "the icon is installed" test -f "$root/share/icons/hicolor/scalable/apps/halyard.svg"
check "the decoding library is where the program looks for it" \
  test -f "$root/bin/$decoding_dir/libhalyard_audio_decoding.so"
check "the user guide is installed" test -f "$root/share/doc/halyard/user-guide.html"
check "the project type is installed" test -f "$root/share/mime/packages/halyard.xml"

# What the desktop makes of the type: its glob database, built as the
# desktop's own tool builds it.
if command -v update-mime-database >/dev/null; then
  # It warns that the staging folder is not among the desktop's data folders.
  update-mime-database "$root/share/mime" >/dev/null 2>&1
  check "the type's glob is *.vlkcut and counts case" \
    grep -qx '50:application/x-vlkcut:\*\.vlkcut:cs' "$root/share/mime/globs2"
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "desktop install: all checks passed"
