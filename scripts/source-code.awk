# Shared by the source checks (awk -f scripts/source-code.awk -f CHECK).
#
# code_of(line, literals): the code of one line of C++, comments dropped (a
# block comment may span lines: the global in_block carries it from one line
# to the next, and a check resets it for every file). String and character
# literals are kept whole when `literals` is true, else emptied to their
# quotes, so that what they hold is never taken for code or a comment.
function code_of(line, literals,    code, token, literal, c) {
  code = ""
  while (length(line) > 0) {
    if (in_block) {
      c = index(line, "*/")
      if (c == 0) return code
      line = substr(line, c + 2)
      code = code " "
      in_block = 0
      continue
    }
    if (match(line, /\/\*|\/\/|["']/) == 0) return code line
    code = code substr(line, 1, RSTART - 1)
    token = substr(line, RSTART, RLENGTH)
    line = substr(line, RSTART + RLENGTH)
    if (token == "//") return code
    if (token == "/*") { in_block = 1; continue }
    # A digit separator, as in 1'000, is no character literal.
    if (token == "'" && code ~ /(^|[^0-9A-Za-z_.])[0-9][0-9A-Za-z_'.]*$/) { code = code token; continue }
    literal = token
    while (length(line) > 0) {
      c = substr(line, 1, 1)
      line = substr(line, 2)
      literal = literal c
      if (c == "\\") { literal = literal substr(line, 1, 1); line = substr(line, 2); continue }
      if (c == token) break
    }
    code = code (literals ? literal : token token)
  }
  return code
}
