#!/usr/bin/env bash
# Reads the Windows library back with the cross toolchain's binary tools: a 32-bit x86
# DLL that imports the system's libraries only; exactly the exports of the module-
# definition file, each under its name and, where the file gives one, its ordinal; and
# exactly one resource of type "METAFILE" per icon file, named by the file name's stem in
# upper case and byte for byte the file. The runtime's reports name their source module as
# a Windows path.
# usage: check-library.sh OBJDUMP WINDRES LIBRARY DEF ICON_FOLDER
set -euo pipefail
here=$(dirname "$0")
objdump=$1 windres=$2 library=$3 def=$4 icons=$5
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0
expect_same() {  # what, expected file, actual file
  if diff -u "$2" "$3" >"$folder/diff"; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    cat "$folder/diff"
    failures=$((failures + 1))
  fi
}

"$objdump" -p "$library" >"$folder/headers"

echo "pei-i386 DLL" >"$folder/want-kind"
awk '/file format/ { format = $NF } /^Characteristics/ { c = 1 } c && /\tDLL$/ { dll = "DLL" }
     END { print format, dll }' "$folder/headers" >"$folder/kind"
expect_same "a 32-bit x86 DLL" "$folder/want-kind" "$folder/kind"

printf '%s\n' kernel32.dll msvcrt.dll >"$folder/want-imports"
awk '/DLL Name:/ { print tolower($3) }' "$folder/headers" | sort -u >"$folder/imports"
expect_same "imports the system's libraries only" "$folder/want-imports" "$folder/imports"

# Exports as "name ordinal", the ordinal "-" where the file gives none.
awk '/^EXPORTS/ { on = 1; next } on && NF && $1 !~ /^;/ {
       ordinal = "-"; if ($2 ~ /^@/) ordinal = substr($2, 2); print $1, ordinal }' "$def" |
  sort >"$folder/want-exports"
# The name table lists each name with its index into the address table; the ordinal is
# that index plus the ordinal base.
awk -v def="$folder/want-exports" '
     BEGIN { while ((getline line < def) > 0) { split(line, w, " "); given[w[1]] = w[2] } }
     /Ordinal Base/ { base = $NF }
     /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
     on && /^$/ { on = 0 }
     on { index_ = $0; sub(/^[^[]*\[ */, "", index_); sub(/\].*/, "", index_)
          ordinal = (given[$NF] == "-") ? "-" : index_ + base; print $NF, ordinal }' \
  "$folder/headers" | sort >"$folder/exports"
expect_same "exports by name and ordinal as $(basename "$def") lists them" \
  "$folder/want-exports" "$folder/exports"

for module in ZVQEAlgModel ZVQEDAEModel_NT ZVQEDerStateVar_NT ZVQEModel ZVQEObject \
  ZVQEQuantity_NT; do
  echo "runtime\\zvqe\\source\\$module.cpp"
done >"$folder/want-modules"
grep -ao 'runtime\\zvqe\\source\\[A-Za-z_]*\.cpp' "$library" | sort -u >"$folder/modules"
expect_same "reports name their module as runtime\\zvqe\\source\\..." \
  "$folder/want-modules" "$folder/modules"

for file in "$icons"/*; do
  stem=$(basename "${file%.*}")
  echo "METAFILE ${stem^^} $(stat -c %s "$file") $(od -An -v -tx1 "$file" | tr -d ' \n')"
done | sort >"$folder/want-resources"
"$windres" -i "$library" -O res -o "$folder/library.res"
od -An -v -tu1 "$folder/library.res" | awk -f "$here/read-res.awk" | sort >"$folder/resources"
expect_same "$(wc -l <"$folder/want-resources") icons as METAFILE resources" \
  "$folder/want-resources" "$folder/resources"

exit $((failures > 0))
