# Which Qt the viewer and the korva charts module are built with.
#
#   -DTALLY_QT_VERSION=5 or 6; left empty, Qt 5 when it is found, else Qt 6.
#
# tally_find_qt(COMPONENTS ... [REQUIRED]) finds the components of that Qt and
# makes sure each found one has its versionless target Qt::<Component>, so the
# build files name Qt::Core, Qt::Widgets, ... whichever Qt it is. (Qt 5.15
# and Qt 6 define those targets themselves; an older Qt 5 gets an alias here.)

set(TALLY_QT_VERSION "" CACHE STRING "Qt major version to build with: 5 or 6 (empty: 5 when found, else 6)")
set_property(CACHE TALLY_QT_VERSION PROPERTY STRINGS "" 5 6)

if(NOT TALLY_QT_VERSION)
  find_package(Qt5 QUIET COMPONENTS Core)
  if(Qt5_FOUND)
    set(TALLY_QT_VERSION 5)
  else()
    set(TALLY_QT_VERSION 6)
  endif()
endif()
if(NOT TALLY_QT_VERSION MATCHES "^[56]$")
  message(FATAL_ERROR "TALLY_QT_VERSION must be 5 or 6, not '${TALLY_QT_VERSION}'")
endif()
message(STATUS "Building with Qt ${TALLY_QT_VERSION} (TALLY_QT_VERSION)")

# The oldest of each major version the code is written for.
if(TALLY_QT_VERSION EQUAL 5)
  set(TALLY_QT_MINIMUM 5.7)
else()
  set(TALLY_QT_MINIMUM 6.2)
endif()

macro(tally_find_qt)
  cmake_parse_arguments(_tfq "REQUIRED;QUIET" "" "COMPONENTS" ${ARGN})
  set(_tfq_mode "")
  if(_tfq_REQUIRED)
    set(_tfq_mode REQUIRED)
  elseif(_tfq_QUIET)
    set(_tfq_mode QUIET)
  endif()
  find_package(Qt${TALLY_QT_VERSION} ${TALLY_QT_MINIMUM} ${_tfq_mode} COMPONENTS ${_tfq_COMPONENTS})
  foreach(_tfq_c ${_tfq_COMPONENTS})
    if(TARGET Qt${TALLY_QT_VERSION}::${_tfq_c} AND NOT TARGET Qt::${_tfq_c})
      add_library(Qt::${_tfq_c} INTERFACE IMPORTED)
      set_target_properties(Qt::${_tfq_c} PROPERTIES
        INTERFACE_LINK_LIBRARIES Qt${TALLY_QT_VERSION}::${_tfq_c})
    endif()
  endforeach()
endmacro()
