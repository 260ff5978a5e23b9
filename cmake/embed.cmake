# Turns every file of dat/ (with each language's variants in dat/lang/) and the catalogues of po/
# into one assembler file (.incbin) and a path index, so the game carries its pictures, sounds and
# texts inside the executable. Sorted paths and no timestamps keep the output identical from
# build to build.
#   cmake -DSRC_DIR=... -DOUT_DIR=... [-DFORMAT=elf|pe|wasm] [-DPART=all|own|languages] -P embed.cmake
# PART: "all" (the default) carries everything; the browser splits it in two, "own" (the game's
# own files, which look further in find_loaded(), the player's language, fetched apart) and
# "languages" (the other languages, find_loaded() itself, for the tests that read them all).
# Windows' PE objects name their read-only section .rdata and know no GNU stack note;
# WebAssembly objects want every blob in a section of its own, and a size for every symbol.
# The game's own files first, then the other languages' and the catalogues: a player reads one
# language, and the system's read-ahead of the German pictures then stays clear of the others.
file(GLOB names LIST_DIRECTORIES false RELATIVE "${SRC_DIR}" "${SRC_DIR}/dat/*")
list(FILTER names EXCLUDE REGEX "\\.md$")
list(SORT names)
file(GLOB_RECURSE language_names RELATIVE "${SRC_DIR}" "${SRC_DIR}/dat/lang/*" "${SRC_DIR}/po/*.po")
list(SORT language_names)
if(NOT PART)
  set(PART all)
endif()
set(symbol tervik_res)
set(finder find)
set(not_found "std::nullopt")
if(PART STREQUAL "all")
  list(APPEND names ${language_names})
elseif(PART STREQUAL "own")
  set(not_found "find_loaded(path)")
elseif(PART STREQUAL "languages")
  set(names ${language_names})
  set(symbol tervik_lang_res)
  set(finder find_loaded)
else()
  message(FATAL_ERROR "PART is all, own or languages, not ${PART}")
endif()

if(FORMAT STREQUAL "wasm")
  set(asm "")
elseif(FORMAT STREQUAL "pe")
  set(asm "    .section .rdata,\"dr\"\n")
else()
  set(asm "    .section .rodata\n")
endif()
set(index "// Generated from dat/ at build time.\n#include \"resources/resources.h\"\n\nextern \"C\" {\n")
set(table "")
set(i 0)
foreach(name IN LISTS names)
  if(FORMAT STREQUAL "wasm")
    file(SIZE "${SRC_DIR}/${name}" size)
    string(APPEND asm "    .section .rodata.${symbol}_${i},\"\",@\n    .global ${symbol}_${i}\n    .p2align 4\n${symbol}_${i}:\n    .incbin \"${SRC_DIR}/${name}\"\n    .size ${symbol}_${i}, ${size}\n    .global ${symbol}_${i}_end\n${symbol}_${i}_end:\n    .byte 0\n    .size ${symbol}_${i}_end, 1\n")
  else()
    string(APPEND asm "    .global ${symbol}_${i}\n    .balign 16\n${symbol}_${i}:\n    .incbin \"${SRC_DIR}/${name}\"\n    .global ${symbol}_${i}_end\n${symbol}_${i}_end:\n    .byte 0\n")
  endif()
  string(APPEND index "extern const char ${symbol}_${i}[];\nextern const char ${symbol}_${i}_end[];\n")
  string(APPEND table "    {\"${name}\", ${symbol}_${i}, ${symbol}_${i}_end},\n")
  math(EXPR i "${i} + 1")
endforeach()
# %progbits, not @progbits: the ARM assembler reads @ as the start of a comment.
if(NOT FORMAT STREQUAL "wasm" AND NOT FORMAT STREQUAL "pe")
  string(APPEND asm "    .section .note.GNU-stack,\"\",%progbits\n")
endif()
string(APPEND index "}\n\nnamespace tervik::resources {\nnamespace {\nstruct Entry {\n    const char* path;\n    const char* begin;\n    const char* end;\n};\nconst Entry k_entries[] = {\n${table}};\n}  // namespace\n\n")
string(APPEND index "std::optional<std::string_view> ${finder}(std::string_view path) {\n    for (const Entry& e : k_entries) {\n        if (path == e.path) return std::string_view(e.begin, static_cast<std::size_t>(e.end - e.begin));\n    }\n    return ${not_found};\n}\n\n}  // namespace tervik::resources\n")

set(out "${OUT_DIR}/embedded")
if(PART STREQUAL "languages")
  set(out "${OUT_DIR}/embedded_languages")
endif()
file(WRITE "${out}.S.tmp" "${asm}")
file(WRITE "${out}_index.cpp.tmp" "${index}")
file(COPY_FILE "${out}.S.tmp" "${out}.S" ONLY_IF_DIFFERENT)
file(COPY_FILE "${out}_index.cpp.tmp" "${out}_index.cpp" ONLY_IF_DIFFERENT)
