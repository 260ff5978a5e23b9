# Writes the site's service worker (SITE/sw.js) from dist/web/sw.js: the list of the site's files
# and a build name that is the hash of their names and contents, so any change to any file names
# a new cache and every visitor gets all of the new build, and no file of the old.
#   cmake -DSITE=dir -DTEMPLATE=dist/web/sw.js -P cmake/web_worker.cmake
get_filename_component(SITE "${SITE}" ABSOLUTE)
file(GLOB names RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(summary "")
set(list "[\n  \"./\"")
foreach(name IN LISTS names)
  if(IS_DIRECTORY "${SITE}/${name}")
    continue()
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND summary "${name} ${hash}\n")
  string(APPEND list ",\n  \"${name}\"")
endforeach()
string(APPEND list "\n]")
string(SHA256 build "${summary}")
string(SUBSTRING "${build}" 0 16 build)
file(READ "${TEMPLATE}" text)
string(REPLACE "@TERVIK_BUILD@" "${build}" text "${text}")
string(REPLACE "@TERVIK_FILES@" "${list}" text "${text}")
file(WRITE "${SITE}/sw.js.new" "${text}")
# Rewritten only when it changes: the browser compares the worker byte by byte.
file(COPY_FILE "${SITE}/sw.js.new" "${SITE}/sw.js" ONLY_IF_DIFFERENT)
file(REMOVE "${SITE}/sw.js.new")
