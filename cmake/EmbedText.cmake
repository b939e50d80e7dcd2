# pg_embed_text(OUTPUT VARIABLE FILE) — writes OUTPUT, a C++ file that defines
# `extern const std::string_view VARIABLE` holding the bytes of FILE, in namespace
# pg::resources. Reconfigures when FILE changes.
function(pg_embed_text output variable file)
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    file(WRITE "${output}.new"
        "// Generated from ${file}; do not edit.\n"
        "#include <string_view>\n"
        "namespace pg::resources {\n"
        "namespace { const char kBytes[] = {${bytes}}; }\n"
        "extern const std::string_view ${variable}(kBytes, sizeof kBytes);\n"
        "}\n")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endfunction()
