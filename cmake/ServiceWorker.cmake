# Writes the site's service worker (SITE_DIR/sw.js) from TEMPLATE: the files it keeps (FILES,
# paths inside SITE_DIR) and a cache name made from their contents.
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DFILES=a;b;c -P ServiceWorker.cmake

set(contents_hashes "")
set(site_files "\"./\"")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" file_hash)
  file(RELATIVE_PATH relative "${SITE_DIR}" "${file}")
  string(APPEND contents_hashes "${relative} ${file_hash}\n")
  string(APPEND site_files ",\n  \"${relative}\"")
endforeach()
file(SHA256 "${TEMPLATE}" template_hash)
string(SHA256 site_hash "${contents_hashes}${template_hash}")
string(SUBSTRING "${site_hash}" 0 16 site_hash)
set(GRELVIN_CACHE_NAME "grelvin-${site_hash}")
set(GRELVIN_SITE_FILES "${site_files}")
configure_file("${TEMPLATE}" "${SITE_DIR}/sw.js" @ONLY)
