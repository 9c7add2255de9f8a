# Compares two snapshots of the plug-in (host/Snapshot.h) line by line: every declared
# field must be identical, and every field of a column headed "value" equal within a
# relative 1e-12 (two platforms' C libraries may round exp and log differently in the last
# bit). Prints the first differences and exits with 1 when there are any; otherwise
# prints what it compared: the lines, the values, how many of them were not identical
# and the largest relative difference.
# usage: awk -f compare-snapshots.awk EXPECTED ACTUAL
BEGIN {
  FS = "\t"
  tolerance = 1e-12
  number = "^-?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$"
}

NR == FNR {
  expected[FNR] = $0
  expected_lines = FNR
  next
}

function abs(x) { return x < 0 ? -x : x }

function report(text) {
  if (++differences <= 20) printf "line %d: %s\n", FNR, text
}

# The difference of two finite numbers relative to the larger magnitude; -1 unless both
# are numbers.
function relative_difference(a, b,   larger) {
  if (a !~ number || b !~ number) return -1
  larger = abs(a) > abs(b) ? abs(a) : abs(b)
  return larger == 0 ? 0 : abs(a - b) / larger
}

{
  actual_lines = FNR
  if (FNR > expected_lines) {
    report("extra line: " $0)
    next
  }
  line = expected[FNR]
  if (line ~ /^\[/) {  # a table starts; its headings follow
    headings_next = 1
    if ($0 != line) report("table \"" $0 "\" where \"" line "\" was expected")
    next
  }
  n = split(line, want, "\t")
  headings = headings_next
  headings_next = 0
  if (headings) {
    for (i in is_value) delete is_value[i]
    for (i = 1; i <= n; ++i) if (want[i] == "value") is_value[i] = 1
  }
  if (NF != n) {
    report(NF " fields where " n " were expected: " $0)
    next
  }
  for (i = 1; i <= n; ++i) {
    value = (i in is_value) && !headings
    values += value
    if ($i == want[i]) continue
    if (value) {
      d = relative_difference($i, want[i])
      if (d >= 0 && d <= tolerance) {
        ++inexact
        if (d > largest) largest = d
        continue
      }
    }
    report("field " i " is \"" $i "\", expected \"" want[i] "\" (" $1 ")")
  }
}

END {
  if (actual_lines < expected_lines) report("missing lines from line " actual_lines + 1)
  if (differences > 20) printf "... %d differences in all\n", differences
  if (differences == 0)
    printf "%d lines agree; of %d values, %d not identical, the largest relative " \
           "difference %.3g\n", actual_lines, values, inexact, largest
  exit (differences > 0)
}
