# Read by cpack before it packages anything (CPACK_PROJECT_CONFIG_FILE): the package
# names its maintainer in its control file and its changelog, so without one cpack stops
# here, before the install writes the changelog.
cmake_policy(VERSION 3.25)
set(PREMIERS_MAINTAINER "${CPACK_PREMIERS_MAINTAINER}")
include("${CMAKE_CURRENT_LIST_DIR}/mainteneur.cmake")
if(MAINTENEUR STREQUAL "")
  message(FATAL_ERROR "The Debian package needs a maintainer, \"Name <address>\": set "
    "DEBFULLNAME and DEBEMAIL (DEBFULLNAME=\"Jeanne Dupont\" DEBEMAIL=jeanne@example.org "
    "cpack -G DEB) or configure with -DPREMIERS_MAINTAINER=\"Jeanne Dupont "
    "<jeanne@example.org>\". Nothing was packaged.")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MAINTENEUR}")
