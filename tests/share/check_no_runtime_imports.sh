#!/usr/bin/env bash
# The share intake must not import, at load time, anything that Windows 7
# lacks: the executable has to start there and simply find no share.
#   check_no_runtime_imports.sh <objdump> <program.exe>
# A missing objdump fails the check: it would otherwise pass without looking.
set -euo pipefail
objdump=$1 program=$2
[ -x "$objdump" ] || { echo "cannot read the imports: no mingw objdump ($objdump)" >&2; exit 1; }
imports=$("$objdump" -p "$program")
grep -q 'DLL Name: KERNEL32.dll' <<<"$imports" || { echo "no import table read from $program" >&2; exit 1; }
found=$(grep -Ei 'api-ms-win-core-winrt|combase\.dll|GetCurrentPackageFullName|RoGetActivationFactory|WindowsCreateString|WindowsDeleteString|WindowsGetStringRawBuffer|RoInitialize' <<<"$imports" || true)
if [ -n "$found" ]; then
  echo "load-time imports that older Windows lack:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no load-time imports of the Windows Runtime or the package query in $program"
