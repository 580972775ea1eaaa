#!/usr/bin/env bash
# Fails when a part of the program includes a header of a part that is not
# below it. Every layer is its own library, but each one's include folder is
# the whole of src/, so the compiler would take any include: this check is
# what keeps calls going one way.
#
# The layers, lowest first:
#   platform < core < services < uikit < converter, cutter < app
# and the two tools, converter and cutter, do not include each other. Inside
# a layer its folders have an order of their own, taken from what they include
# today (a folder may include the ones with a lower number in its layer; two
# with the same number do not include each other):
#   platform                  0  settings, system log, paths, build information
#   platform/audio            1  the audio engine
#   platform/library          1  the music library
#   platform/audio/decoding   2  FFmpeg's decoding, loaded by the engine
#   services/media            0  formats and probe results
#   services/tools            1  the runs of ffmpeg and ffprobe
#   services/pipeline         2  imports, job states, the conversion slots
#   services/documents        3  projects, recent lists, output folders
#   services/devices          4  audio inputs and the recorder
#   uikit                     0  what both tools share on screen
#   uikit/library             1  the music-library browser
#   cutter/model              0  the cutter's document and view model
#   cutter/views              1  the cutter's screens
# A folder under the source folder that is not in this table fails the check
# until it is given its place here.
#
# Every form of include the compiler takes is read: "..." and <...>;
# "#include_next" and "#import"; "%:" for "#"; comments inside the directive
# and lines continued with a backslash. A "..." include is looked up, as the
# compiler does, against the including file's folder first ("../" resolved
# from there), then against the source folder; <...> against the source folder.
# An include through a macro is checked against the macro's definitions found
# in the source folder; one whose definition is not found there (or is not a
# plain file name) fails, since nothing can tell what it includes. An include
# that leaves the source folder ("../../tests/...") fails as well. Headers of
# other libraries (Qt, FFmpeg, the system) are not looked at. An include is
# checked whatever #if it stands under: a build with other settings takes it.
# Tests and benchmarks may include anything; they are not checked.
#
#   scripts/check-layers.sh [source folder]     (default: src)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}
root=${root%/}

# layer rank, then folder: rank inside the layer
layers='platform=0 core=1 services=2 uikit=3 converter=4 cutter=4 app=5'
folders='platform=0 platform/audio=1 platform/library=1 platform/audio/decoding=2
  core=0
  services/media=0 services/tools=1 services/pipeline=2 services/documents=3 services/devices=4
  uikit=0 uikit/library=1
  converter=0
  cutter/model=0 cutter/views=1
  app=0'

sources=()
while IFS= read -r -d '' file; do sources+=("$file"); done \
  < <(find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.h.in' \) -print0 | sort -z)
[ "${#sources[@]}" -gt 0 ] || { echo "No source files under $root"; exit 1; }

# Every file under the source folder (a "..." include finds what is there),
# then the sources, read twice: their macros first, then their includes.
program=$(cat <<'PROGRAM'
  function part_of(path,    folder) {
    folder = path
    while (sub(/\/[^\/]*$/, "", folder)) {
      if (folder in folder_rank) return folder
    }
    return ""
  }
  # The path with "." and ".." taken out, without looking at the disk;
  # "" when ".." climbs above where it starts.
  function normalized(path,    n, parts, i, kept, k, out) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (k == 0) return ""; k--; continue }
      kept[++k] = parts[i]
    }
    out = ""
    for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") kept[i]
    return out
  }
  # Where an include written as OPERAND (quotes or brackets kept) in FILE
  # leads under the source folder: a path, "outside" when it leaves the source
  # folder, or "" for a header of another library.
  function target_of(file, operand,    path, folder, candidate, first) {
    path = substr(operand, 2, length(operand) - 2)
    folder = file
    if (!sub(/\/[^\/]*$/, "", folder)) folder = ""
    if (substr(operand, 1, 1) == "\"") {
      if (substr(path, 1, 1) == "/") {
        if (index(path, absolute_root "/") != 1) return ""
        return normalized(substr(path, length(absolute_root) + 2))
      }
      if (path ~ /^\.\.?\// || ((folder "/" path) in present)) {
        candidate = normalized(folder "/" path)
        return candidate == "" ? "outside" : candidate
      }
    }
    candidate = normalized(path)
    if (candidate == "") return path ~ /^\.\.\// ? "outside" : ""
    first = candidate
    sub(/\/.*/, "", first)
    return (first in layer_rank) ? candidate : ""
  }
  function report(text) {
    print text
    violations++
  }
  function check_include(file, where, operand,    own, target, part, own_top, part_top) {
    own = part_of(file)
    target = target_of(file, operand)
    if (target == "") return
    if (target == "outside") { report(where ": " operand " reaches outside the source folder"); return }
    part = part_of(target)
    if (part == "") { report(where ": " operand " is in no folder of the layers' table"); return }
    if (part == own) return
    own_top = own; sub(/\/.*/, "", own_top)
    part_top = part; sub(/\/.*/, "", part_top)
    if (own_top != part_top) {
      if (layer_rank[part_top] < layer_rank[own_top]) return
    } else if (folder_rank[part] < folder_rank[own]) return
    report(where ": " own " must not include " operand " (" part " is not below it)")
  }
  # Checks an include through MACRO against every definition of it found,
  # following macros defined as other macros.
  function check_macro(file, where, macro, depth,    n, i, value, values) {
    if (depth > 8 || !(macro in definitions)) {
      report(where ": includes through " macro ", whose definition as a file name is not in the source folder")
      return
    }
    n = split(definitions[macro], values, "\n")
    for (i = 1; i < n; i++) {
      value = values[i]
      if (value ~ /^("[^"]+"|<[^>]+>)$/) check_include(file, where, value)
      else if (value ~ /^[A-Za-z_][A-Za-z0-9_]*$/) check_macro(file, where, value, depth + 1)
      else report(where ": includes through " macro ", defined as " value ", which is no file name")
    }
  }
  BEGIN {
    n = split(layer_table, entries, " ")
    for (i = 1; i <= n; i++) { split(entries[i], kv, "="); layer_rank[kv[1]] = kv[2] + 0 }
    n = split(folder_table, entries, /[ \n]+/)
    for (i = 1; i <= n; i++) { if (entries[i] == "") continue; split(entries[i], kv, "="); folder_rank[kv[1]] = kv[2] + 0 }
  }
  FILENAME == "-" { present[substr($0, length(root) + 2)] = 1; next }
  FNR == 1 {
    pass = (FILENAME == first_source) ? pass + 1 : pass
    file = substr(FILENAME, length(root) + 2)
    in_block = 0; pending = ""
    if (pass == 2 && part_of(file) == "") {
      folder = file
      if (!sub(/\/[^\/]*$/, "", folder)) folder = "."
      if (!(folder in unplaced)) {
        unplaced[folder] = 1
        report(root "/" folder ": a folder with no place in the layers' table (scripts/check-layers.sh)")
      }
    }
  }
  {
    if (pending == "") start = FNR
    raw = pending $0
    if (raw ~ /\\$/) { pending = substr(raw, 1, length(raw) - 1); next }
    pending = ""
    code = code_of(raw, 1)
    if (pass == 1) {
      if (match(code, /^[ \t]*(#|%:)[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*([ \t]|$)/)) {
        name = substr(code, RSTART, RLENGTH)
        value = substr(code, RSTART + RLENGTH)
        sub(/^[ \t]*(#|%:)[ \t]*define[ \t]+/, "", name)
        sub(/[ \t]+$/, "", name)
        sub(/^[ \t]+/, "", value)
        sub(/[ \t]+$/, "", value)
        definitions[name] = definitions[name] value "\n"
      }
      next
    }
    if (!match(code, /^[ \t]*(#|%:)[ \t]*(include|include_next|import)([ \t<"]|$)/)) next
    if (part_of(file) == "") next
    operand = substr(code, RSTART + RLENGTH - 1)
    sub(/^[ \t]+/, "", operand)
    sub(/[ \t]+$/, "", operand)
    where = FILENAME ":" start
    if (match(operand, /^("[^"]*"|<[^>]*>)/)) check_include(file, where, substr(operand, 1, RLENGTH))
    else if (operand ~ /^[A-Za-z_][A-Za-z0-9_]*$/) check_macro(file, where, operand, 0)
    else report(where ": includes " operand ", which is no file name this check can follow")
  }
  END {
    if (violations > 0) {
      print violations " include(s) against the direction of the layers"
      exit 1
    }
    print "Layers: every include points down"
  }
PROGRAM
)
awk -v root="$root" -v layer_table="$layers" -v folder_table="$folders" \
  -f scripts/source-code.awk -f <(printf '%s\n' "$program") \
  absolute_root="$(cd "$root" && pwd)" first_source="${sources[0]}" \
  - "${sources[@]}" "${sources[@]}" < <(find "$root" -type f)
