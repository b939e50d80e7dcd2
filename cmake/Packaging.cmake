# The man pages and the Debian package: the two programs, the site, the menu entry, the icon,
# the man pages and the bash completion, with Depends worked out by dpkg-shlibdeps.
# scripts/package builds it.

# Man pages and the package's changelog, compressed as Debian keeps them.
set(PG_DOC_DIR ${PROJECT_BINARY_DIR}/doc)
set(pg_man_pages pagegleaner-cli)
if(PG_BUILD_GUI)
    list(APPEND pg_man_pages pagegleaner)
endif()
set(pg_compressed)
foreach(page IN LISTS pg_man_pages)
    add_custom_command(OUTPUT ${PG_DOC_DIR}/${page}.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PG_DOC_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${PG_DOC_DIR}
        COMMAND gzip -9nf ${PG_DOC_DIR}/${page}.1
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 VERBATIM)
    list(APPEND pg_compressed ${PG_DOC_DIR}/${page}.1.gz)
    install(FILES ${PG_DOC_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${PG_DOC_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PG_DOC_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/debian/changelog ${PG_DOC_DIR}
    COMMAND gzip -9nf ${PG_DOC_DIR}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/debian/changelog VERBATIM)
add_custom_target(pagegleaner_docs ALL DEPENDS ${pg_compressed} ${PG_DOC_DIR}/changelog.gz)
install(FILES ${PG_DOC_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/docs/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pagegleaner)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagegleaner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The PageGleaner developers <maintainers@pagegleaner.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take a web page apart and keep what it holds")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "PageGleaner (Zelko采页通) loads a web page in an embedded browser and takes it
apart: its text, its pictures, its Flash movies, its style sheets and its other
linked files, shown as report pages with save links, saved one by one or all at
once, and kept in a library of saved files with a preview. Its interface is in
Simplified Chinese.

pagegleaner-cli runs the same extraction without a window, for scripts.")
include(CPack)
