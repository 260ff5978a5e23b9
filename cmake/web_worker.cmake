# Writes the site's service worker (SITE/sw.js) from dist/web/sw.js: the list of the site's files
# with the SHA-256 of each, and a build name that is the hash of them all, so any change to any
# file names a new cache and every visitor gets all of the new build, and no file of the old.
#   cmake -DSITE=dir -DTEMPLATE=dist/web/sw.js -P cmake/web_worker.cmake
get_filename_component(SITE "${SITE}" ABSOLUTE)
file(GLOB names RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(summary "")
set(list "")
foreach(name IN LISTS names)
  if(IS_DIRECTORY "${SITE}/${name}")
    continue()
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND summary "${name} ${hash}\n")
  string(APPEND list ",\n  [\"${name}\", \"${hash}\"]")
  # The site's root is its index.html.
  if(name STREQUAL "index.html")
    string(APPEND list ",\n  [\"./\", \"${hash}\"]")
  endif()
endforeach()
string(SUBSTRING "${list}" 1 -1 list)
set(list "[${list}\n]")
string(SHA256 build "${summary}")
string(SUBSTRING "${build}" 0 16 build)
file(READ "${TEMPLATE}" text)
string(REPLACE "@TERVIK_BUILD@" "${build}" text "${text}")
string(REPLACE "@TERVIK_FILES@" "${list}" text "${text}")
file(WRITE "${SITE}/sw.js.new" "${text}")
# Rewritten only when it changes: the browser compares the worker byte by byte.
file(COPY_FILE "${SITE}/sw.js.new" "${SITE}/sw.js" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE}/sw.js.new")
