#!/usr/bin/env bash
# Copies text files with Windows line ends (CR LF), for players' Notepad: one file to a file, or
# each file of a folder into a folder. Usage: scripts/windows-text.sh FROM TO
set -euo pipefail
convert() { sed 's/\r*$/\r/' "$1" >"$2"; }
if [ -d "$1" ]; then
  for file in "$1"/*; do
    convert "$file" "$2/$(basename "$file")"
  done
else
  convert "$1" "$2"
fi
