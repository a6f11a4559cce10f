# Read by CPack each time it makes the package (CPACK_PROJECT_CONFIG_FILE,
# cmake/Install.cmake), after the settings CMake wrote when it configured
# the build folder: what must be current when the package is made, not when
# CMake last ran.

# The version, from the commit the source folder is at
# (cmake/package_version.py): a later commit is a later package.
execute_process(
    COMMAND ${CPACK_ZENBAKO_PYTHON} ${CPACK_ZENBAKO_SOURCE_DIR}/cmake/package_version.py
        ${CPACK_ZENBAKO_SOURCE_DIR} ${CPACK_ZENBAKO_PROGRAM_VERSION}
    OUTPUT_VARIABLE version ERROR_VARIABLE warning RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
if(failed)
    message(FATAL_ERROR "cmake/package_version.py failed: ${warning}")
endif()
if(warning)
    message(WARNING "${warning}")
endif()
set(CPACK_PACKAGE_VERSION ${version})
set(CPACK_DEBIAN_PACKAGE_VERSION ${version})

# The libraries the programs link, as Debian names them, from
# dpkg-shlibdeps as CPack runs it. CPack's own run
# (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would come with maintainer scripts that
# run ldconfig for libKanapad.so, a library of the program's own in its
# private folder that the dynamic linker never looks for (the program opens
# it by its full path).
set(shlibdeps_dir ${CPACK_ZENBAKO_BINARY_DIR}/CMakeFiles/zenbako_shlibdeps)
file(MAKE_DIRECTORY ${shlibdeps_dir}/debian)
file(WRITE ${shlibdeps_dir}/debian/control "")
execute_process(
    COMMAND dpkg-shlibdeps --ignore-missing-info -O ${CPACK_ZENBAKO_PROGRAMS}
    WORKING_DIRECTORY ${shlibdeps_dir}
    OUTPUT_VARIABLE shlibdeps ERROR_VARIABLE shlibdeps_error RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR NOT shlibdeps MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps failed (scripts/install-deps installs dpkg-dev):\n${shlibdeps_error}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_ZENBAKO_DEPENDS}, ${CMAKE_MATCH_1}")
