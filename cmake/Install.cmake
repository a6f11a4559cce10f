# Installation (cmake --install build --prefix DIR) and the Debian package
# (cpack -G DEB in the build folder; scripts/package).
#
#   DIR/lib/zenbako/     ZenbakoMain, ZenbakoSetup, libKanapad.so: the
#                        installation folder, read-only once installed; the
#                        program loads libKanapad.so from here only
#   DIR/bin/zenbako      the command that starts it (the menu entry's)
#   DIR/share/applications/zenbako.desktop, DIR/share/icons/hicolor/...
#
# Nothing of a program folder ("給食.ini", DATABASE/, BUCKUP/) is installed:
# ZenbakoSetup makes it at the first start, by default in the user's home
# (app/ProgramFolder.h), and no install, upgrade or removal touches it.

include(GNUInstallDirs)

# A private folder of the package's, as Debian keeps them (/usr/lib/<name>).
set(ZENBAKO_INSTALL_PROGRAMS lib/zenbako)

# The programs need no RPATH: Qt and CUPS are the system's, and
# libKanapad.so is opened by its full path (qt_standard_project_setup would
# give them $ORIGIN/../lib).
set_target_properties(ZenbakoMain ZenbakoSetup Kanapad PROPERTIES INSTALL_RPATH "")
install(TARGETS ZenbakoMain ZenbakoSetup RUNTIME DESTINATION ${ZENBAKO_INSTALL_PROGRAMS})
install(TARGETS Kanapad LIBRARY DESTINATION ${ZENBAKO_INSTALL_PROGRAMS})

# The command finds the programs relative to itself, so an installation
# can be moved (a test installs into a temporary folder).
file(RELATIVE_PATH ZENBAKO_PROGRAMS_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ZENBAKO_INSTALL_PROGRAMS})
configure_file(${PROJECT_SOURCE_DIR}/packaging/zenbako.in ${CMAKE_BINARY_DIR}/packaging/zenbako @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/zenbako DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zenbako.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zenbako.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(ZENBAKO_INSTALL_DOC ${CMAKE_INSTALL_DATADIR}/doc/zenbako)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${ZENBAKO_INSTALL_DOC})
# The changelog (Debian's format, compressed), made at each install from the
# commit the source folder is at then, as the package's version is
# (cmake/package_version.py, cmake/Package.cmake).
set(ZENBAKO_PACKAGE_MAINTAINER "Zenbako packaging team <packaging@zenbako.invalid>")
set(ZENBAKO_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(CODE "
    execute_process(
        COMMAND [[${ZENBAKO_PYTHON}]] [[${PROJECT_SOURCE_DIR}/cmake/package_version.py]]
            [[${PROJECT_SOURCE_DIR}]] [[${PROJECT_VERSION}]]
            --changelog [[${ZENBAKO_CHANGELOG}]] --maintainer [[${ZENBAKO_PACKAGE_MAINTAINER}]]
        OUTPUT_QUIET ERROR_VARIABLE warning RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR \"cmake/package_version.py failed: \${warning}\")
    endif()
")
install(FILES ${ZENBAKO_CHANGELOG} DESTINATION ${ZENBAKO_INSTALL_DOC})

# The install (and CPack's, which runs it) installs the three programs as
# they are built (scripts/package builds them first), without building the
# tests and benchmarks as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zenbako)
# The program's version here; the package's is made of it and the commit
# when CPack makes the package (cmake/Package.cmake, read by CPack at each
# run, with the CPACK_ZENBAKO_ settings below).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/Package.cmake)
set(CPACK_ZENBAKO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZENBAKO_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_ZENBAKO_PYTHON ${ZENBAKO_PYTHON})
set(CPACK_ZENBAKO_PROGRAM_VERSION ${PROJECT_VERSION})
set(CPACK_ZENBAKO_PROGRAMS ${ZENBAKO_BIN_DIR}/ZenbakoMain ${ZENBAKO_BIN_DIR}/ZenbakoSetup ${ZENBAKO_BIN_DIR}/libKanapad.so)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "給食献立管理 (Menudex)")
set(CPACK_PACKAGE_DESCRIPTION
    "The kitchen office's menus, orders, nutrition and printed sheets of a\ngroup-feeding facility.")
set(CPACK_PACKAGE_CONTACT ${ZENBAKO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# What the programs load or run that the linker does not see: Qt's SQLite
# driver, the fonts of the screens and sheets, and xdg-mime with file to
# find the program that opens a document (base/Module2.cpp). The libraries
# they link follow, as Debian names them (cmake/Package.cmake).
set(CPACK_ZENBAKO_DEPENDS
    "libqt6sql6-sqlite, fonts-morisawa-bizud-gothic, fonts-morisawa-bizud-mincho, xdg-utils, file")
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_ZENBAKO_DEPENDS})
# A Japanese input method with its Qt front end, and Qt's Japanese texts of
# the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fcitx5 | ibus, fcitx5-frontend-qt6, fcitx5-anthy | fcitx5-mozc, ibus-anthy | ibus-mozc, qt6-translations-l10n")
include(CPack)
