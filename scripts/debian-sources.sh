# shellcheck shell=bash disable=SC2154
# Debian source packages for the builds that compile libraries themselves (the Windows
# libraries, giflib for the web page). Sourced by those scripts, which set beforehand:
#   apt_dir  a folder of the build's own for apt's lists and cache;
#   sources  the folder the sources are unpacked in;
#   script   the calling script's name, for its messages.
# The sources come through an apt configuration of the build's own ($apt_dir), a deb-src list
# for the archive the machine's apt already uses; the machine's own apt setup is never changed.
# The caller runs with `set -euo pipefail`.

mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" \
  "$sources"

# The deb-src list: each Debian "deb" entry of the machine's apt (one-line or deb822 form), as
# "deb-src" of the same address, suites and components.
write_source_list() {
  {
    grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
      2>/dev/null | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          types = ""; uris = ""; suites = ""; components = ""; signed = ""
          for (i = 1; i <= NF; i++) {
            line = $i
            if (line ~ /^#/) continue
            key = line; sub(/:.*/, "", key); value = line; sub(/^[^:]*:[[:space:]]*/, "", value)
            if (key == "Types") types = value
            else if (key == "URIs") uris = value
            else if (key == "Suites") suites = value
            else if (key == "Components") components = value
            else if (key == "Signed-By") signed = value
          }
          if (types !~ /(^| )deb( |$)/ || uris == "") next
          option = signed == "" ? "" : "[signed-by=" signed "] "
          split(uris, uri, " "); split(suites, suite, " ")
          for (u in uri) for (s in suite) print "deb-src " option uri[u] " " suite[s] " " components
        }' "$file"
    done
  } | grep -E 'debian' | sort -u
}

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)

# The lists are read once a run (unpack_source runs in subshells, hence the file).
rm -f "$apt_dir/.lists-read"
fetch_sources() {
  [ -f "$apt_dir/.lists-read" ] && return
  write_source_list >"$apt_dir/sources.list"
  if [ ! -s "$apt_dir/sources.list" ]; then
    echo "$script: no Debian archive in the machine's apt sources" >&2
    exit 1
  fi
  echo "Reading the source lists of: $(awk '{print $(NF-2), $(NF-1)}' "$apt_dir/sources.list" |
    sed -E 's/^\[.*\] //' | tr '\n' ';')"
  apt-get "${apt_options[@]}" -qq update
  touch "$apt_dir/.lists-read"
}

# Unpacks the source package of the Debian package `binary` as the machine has it installed:
# that exact version, else the archive's newest one of the same upstream version. Prints the
# unpacked folder.
unpack_source() {
  local binary=$1 name version upstream folder
  name=$(dpkg-query -W -f='${source:Package}' "$binary")
  version=$(dpkg-query -W -f='${source:Version}' "$binary")
  upstream=${version#*:}
  upstream=${upstream%-*}
  folder=$(find "$sources" -maxdepth 1 -type d -name "$name-${upstream%.dfsg*}*" | head -1)
  if [ -n "$folder" ]; then
    echo "$folder"
    return
  fi
  fetch_sources >&2
  # A mirror may lack a version its lists name: the next one of the same upstream version then.
  local candidate
  for candidate in "$version" $(apt-cache "${apt_options[@]}" showsrc "$name" |
    awk '/^Version:/ {print $2}' | sort -rV); do
    local plain=${candidate#*:}
    [ "${plain%-*}" = "$upstream" ] || continue
    if (cd "$sources" && apt-get "${apt_options[@]}" -qq source --download-only \
      "$name=$candidate" >/dev/null 2>&1); then
      [ "$candidate" = "$version" ] ||
        echo "$name: $version is not in the archive; using $candidate (same upstream version)" >&2
      (cd "$sources" && dpkg-source -x --no-check "./${name}_${plain}.dsc" >&2)
      find "$sources" -maxdepth 1 -type d -name "$name-${upstream%.dfsg*}*" | head -1
      return
    fi
  done
  echo "$script: no source of $name $upstream in the archive" >&2
  exit 1
}

