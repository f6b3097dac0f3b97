# Run by the install (cmake --install, cpack): writes the changelog of the native package,
# gzipped without a timestamp, with the maintainer known at that time. In:
# PREMIERS_MAINTAINER, CHANGELOG_IN (packaging/changelog.in), DOC_DIR (relative to the
# prefix). Without a maintainer the changelog would have no valid trailer: a plain install
# leaves it out and says so (cpack has already stopped, see cpack.cmake).
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/mainteneur.cmake")
set(changelog "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DOC_DIR}/changelog")
if(MAINTENEUR STREQUAL "")
  message(STATUS "Not installing ${changelog}.gz: no maintainer (PREMIERS_MAINTAINER, "
                 "or DEBFULLNAME and DEBEMAIL)")
  return()
endif()
file(READ "${CHANGELOG_IN}" texte)
string(CONFIGURE "${texte}" texte @ONLY)
message(STATUS "Installing: ${changelog}.gz")
file(WRITE "${changelog}" "${texte}")
execute_process(COMMAND gzip -9nf "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${changelog}.gz")
