# Writes the site's service worker (SITE_DIR/sw.js) from TEMPLATE: the files it keeps with the
# SHA-256 of each, those the page loads (FILES, kept at install) and those fetched only when
# asked for (LATER_FILES, kept when first fetched), paths inside SITE_DIR, and a cache name made
# from their contents.
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DFILES=a;b -DLATER_FILES=c;d -P ServiceWorker.cmake

cmake_policy(SET CMP0057 NEW)

set(contents_hashes "")
set(site_files "")
foreach(file IN LISTS FILES LATER_FILES)
  file(SHA256 "${file}" file_hash)
  file(RELATIVE_PATH relative "${SITE_DIR}" "${file}")
  if(relative STREQUAL "index.html")
    set(relative "./")
  endif()
  if(file IN_LIST FILES)
    set(at_install true)
  else()
    set(at_install false)
  endif()
  string(APPEND contents_hashes "${relative} ${file_hash}\n")
  if(NOT site_files STREQUAL "")
    string(APPEND site_files ",\n  ")
  endif()
  string(APPEND site_files "\"${relative}\": {\"sha256\": \"${file_hash}\", \"atInstall\": ${at_install}}")
endforeach()
file(SHA256 "${TEMPLATE}" template_hash)
string(SHA256 site_hash "${contents_hashes}${template_hash}")
string(SUBSTRING "${site_hash}" 0 16 site_hash)
set(GRELVIN_CACHE_NAME "grelvin-${site_hash}")
set(GRELVIN_SITE_FILES "${site_files}")
configure_file("${TEMPLATE}" "${SITE_DIR}/sw.js" @ONLY)
