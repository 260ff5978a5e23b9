# Turns every file of dat/ (with each language's variants in dat/lang/) and the catalogues of po/
# into one assembler file (.incbin) and a path index, so the game carries its pictures, sounds and
# texts inside the executable. Sorted paths and no timestamps keep the output identical from
# build to build.
#   cmake -DSRC_DIR=... -DOUT_DIR=... [-DFORMAT=elf|pe|wasm] -P embed.cmake
# Windows' PE objects name their read-only section .rdata and know no GNU stack note;
# WebAssembly objects want every blob in a section of its own, and a size for every symbol.
# The game's own files first, then the other languages' and the catalogues: a player reads one
# language, and the system's read-ahead of the German pictures then stays clear of the others.
file(GLOB names LIST_DIRECTORIES false RELATIVE "${SRC_DIR}" "${SRC_DIR}/dat/*")
list(FILTER names EXCLUDE REGEX "\\.md$")
list(SORT names)
file(GLOB_RECURSE language_names RELATIVE "${SRC_DIR}" "${SRC_DIR}/dat/lang/*" "${SRC_DIR}/po/*.po")
list(SORT language_names)
list(APPEND names ${language_names})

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
    string(APPEND asm "    .section .rodata.tervik_res_${i},\"\",@\n    .global tervik_res_${i}\n    .p2align 4\ntervik_res_${i}:\n    .incbin \"${SRC_DIR}/${name}\"\n    .size tervik_res_${i}, ${size}\n    .global tervik_res_${i}_end\ntervik_res_${i}_end:\n    .byte 0\n    .size tervik_res_${i}_end, 1\n")
  else()
    string(APPEND asm "    .global tervik_res_${i}\n    .balign 16\ntervik_res_${i}:\n    .incbin \"${SRC_DIR}/${name}\"\n    .global tervik_res_${i}_end\ntervik_res_${i}_end:\n    .byte 0\n")
  endif()
  string(APPEND index "extern const char tervik_res_${i}[];\nextern const char tervik_res_${i}_end[];\n")
  string(APPEND table "    {\"${name}\", tervik_res_${i}, tervik_res_${i}_end},\n")
  math(EXPR i "${i} + 1")
endforeach()
# %progbits, not @progbits: the ARM assembler reads @ as the start of a comment.
if(NOT FORMAT STREQUAL "wasm" AND NOT FORMAT STREQUAL "pe")
  string(APPEND asm "    .section .note.GNU-stack,\"\",%progbits\n")
endif()
string(APPEND index "}\n\nnamespace tervik::resources {\nnamespace {\nstruct Entry {\n    const char* path;\n    const char* begin;\n    const char* end;\n};\nconst Entry k_entries[] = {\n${table}};\n}  // namespace\n\n")
string(APPEND index "std::optional<std::string_view> find(std::string_view path) {\n    for (const Entry& e : k_entries) {\n        if (path == e.path) return std::string_view(e.begin, static_cast<std::size_t>(e.end - e.begin));\n    }\n    return std::nullopt;\n}\n\nstd::vector<std::string_view> paths() {\n    std::vector<std::string_view> out;\n    for (const Entry& e : k_entries) out.emplace_back(e.path);\n    return out;\n}\n\n}  // namespace tervik::resources\n")

file(WRITE "${OUT_DIR}/embedded.S.tmp" "${asm}")
file(WRITE "${OUT_DIR}/embedded_index.cpp.tmp" "${index}")
file(COPY_FILE "${OUT_DIR}/embedded.S.tmp" "${OUT_DIR}/embedded.S" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT_DIR}/embedded_index.cpp.tmp" "${OUT_DIR}/embedded_index.cpp" ONLY_IF_DIFFERENT)
