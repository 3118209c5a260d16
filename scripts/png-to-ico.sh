#!/usr/bin/env bash
# Packs PNG pictures (each at most 256 pixels square) into one Windows icon file, which holds
# PNGs as they are. Usage: scripts/png-to-ico.sh OUT.ico SIZE IN.png [SIZE IN.png ...]
set -euo pipefail
out=$1
shift
count=$(($# / 2))
# Little-endian bytes of a number, as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $((($1 >> 16) & 65535)))"; }
{
  printf '\x00\x00\x01\x00'
  printf "$(le16 "$count")"
  offset=$((6 + 16 * count))
  arguments=("$@")
  for ((i = 0; i < ${#arguments[@]}; i += 2)); do
    size=${arguments[i]}
    bytes=$(stat -c %s "${arguments[i + 1]}")
    side=$((size >= 256 ? 0 : size))
    printf "\\x$(printf %02x "$side")\\x$(printf %02x "$side")\\x00\\x00"
    printf "$(le16 1)$(le16 32)$(le32 "$bytes")$(le32 "$offset")"
    offset=$((offset + bytes))
  done
  for ((i = 1; i < ${#arguments[@]}; i += 2)); do
    cat "${arguments[i]}"
  done
} >"$out.part"
mv "$out.part" "$out"
