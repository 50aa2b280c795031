# Installation and the Debian package (cmake --build build --target package).
# The program and its own files live in lib/brovan (the program finds its
# pictures and help pages beside itself); bin/brovan links to it.  An
# installed program keeps cfg.ini and its database in the user's data
# directory.
set(BROVAN_LIBDIR lib/brovan)
install(TARGETS brovan RUNTIME DESTINATION ${BROVAN_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help DESTINATION ${BROVAN_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/readme.txt ${CMAKE_SOURCE_DIR}/dist/whatsnew.txt ${CMAKE_SOURCE_DIR}/dist/tips.txt
  DESTINATION ${BROVAN_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/brovan.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/brovan.png DESTINATION share/icons/hicolor/128x128/apps)
# The pictures are drawn at build time; their names are known only then.
install(CODE "
  file(GLOB pictures \"${CMAKE_BINARY_DIR}/*.png\" \"${CMAKE_BINARY_DIR}/*.jpg\")
  file(INSTALL \${pictures} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${BROVAN_LIBDIR}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ../${BROVAN_LIBDIR}/brovan
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/brovan\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brovan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "博凡")
set(CPACK_PACKAGE_CONTACT "BROVAN <brovan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "博凡人力资源管理系统 - personnel and payroll management")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the linked libraries: the database drivers and the window system
# plugins Qt loads at run time, the fonts and Qt's Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, libqt6svg6, fonts-noto-cjk, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop personnel and payroll system for one company: departments and
 employees, personnel events, contracts, training, reminders, statistics,
 salary account sets with formulas, monthly salary sheets, reports, import
 and export.  Simplified Chinese user interface; SQLite or PostgreSQL.")
include(CPack)
