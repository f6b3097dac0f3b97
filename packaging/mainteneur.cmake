# The package's maintainer, "Name <address>", for cpack and for the changelog written at
# install time. In: PREMIERS_MAINTAINER, the cache variable given to cmake (may be empty).
# Out: MAINTENEUR, that value, otherwise Debian's convention of dch and debchange:
# DEBFULLNAME and DEBEMAIL, or DEBEMAIL alone written "Name <address>"; empty when none
# of them is set. A value that is not "Name <address>" stops with a line that names it.
set(MAINTENEUR "")
set(FORME_MAINTENEUR "^[^<>]*[^<> ][^<>]* <[^<> ]+@[^<> ]+>$")
if(NOT PREMIERS_MAINTAINER STREQUAL "")
  set(MAINTENEUR "${PREMIERS_MAINTAINER}")
  set(ORIGINE_MAINTENEUR "PREMIERS_MAINTAINER")
elseif(NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(MAINTENEUR "$ENV{DEBEMAIL}")
    set(ORIGINE_MAINTENEUR "DEBEMAIL")
    if(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND MAINTENEUR MATCHES "<([^<>]*)>$")
      set(MAINTENEUR "$ENV{DEBFULLNAME} <${CMAKE_MATCH_1}>")
      set(ORIGINE_MAINTENEUR "DEBFULLNAME and DEBEMAIL")
    endif()
  elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(MAINTENEUR "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    set(ORIGINE_MAINTENEUR "DEBFULLNAME and DEBEMAIL")
  else()
    message(FATAL_ERROR "DEBEMAIL is \"$ENV{DEBEMAIL}\" but DEBFULLNAME is not set: "
                        "the package's maintainer needs a name and an address")
  endif()
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
  message(FATAL_ERROR "DEBFULLNAME is \"$ENV{DEBFULLNAME}\" but DEBEMAIL is not set: "
                      "the package's maintainer needs a name and an address")
endif()
if(NOT MAINTENEUR STREQUAL "" AND NOT MAINTENEUR MATCHES "${FORME_MAINTENEUR}")
  message(FATAL_ERROR "the package's maintainer from ${ORIGINE_MAINTENEUR} is "
                      "\"${MAINTENEUR}\", not \"Name <address>\"")
endif()
