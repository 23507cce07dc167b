# The Debian packages, made by `cpack -G DEB` in the build folder from what
# `cmake --install` puts in place (install/CMakeLists.txt), component by component:
#
#   tonarix      the editor, the launcher, the guide, the desktop entry, the icons, the
#                metainfo, the .syx file type and their manual pages
#   tonarix-cli  the command-line tool, its manual page and the translations both programs
#                read: no toolkit, for a server or a script beside the instrument; the
#                editor depends on it
#
# CPack rather than a debian/ folder: the packages are made from the build the tests have
# just checked, in seconds, and a distribution keeps its own debian/ folder, which an
# upstream one would clash with. The dependencies are found by dpkg-shlibdeps from the
# programs themselves. A Debian package must carry its copyright file and its changelog
# in /usr/share/doc/PACKAGE; both are made here, installed only by the packages.

# The packages are made by the program's own authors from its own tree: their version is
# the program's (a native package, no Debian revision), so that a distribution's package of
# the same release (1.1.0-1) replaces them.
set(TONARIX_DEB_VERSION ${PROJECT_VERSION})
set(TONARIX_DEB_CONTACT "The Tonarix authors <tonarix@korvo-instruments.example>")

# The copyright file in Debian's machine-readable form: the notice and the licence of
# LICENSE (the MIT licence is called Expat there), each line of the text indented, an
# empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${licence}")
set(holders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" terms "${licence}")
string(REGEX REPLACE "\n+$" "" terms "${terms}")
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms " ${terms}")
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tonarix
Upstream-Contact: ${TONARIX_DEB_CONTACT}
Source: ${PROJECT_HOMEPAGE_URL}

Files: *
Copyright: ${holders}
License: Expat
${terms}
")
set(deb_docs ${PROJECT_BINARY_DIR}/packaging/deb)
file(WRITE ${deb_docs}/copyright "${copyright}")

# The changelog names the release of project(VERSION) on TONARIX_RELEASE_DATE, dated in
# the form Debian asks for ("Tue, 15 Dec 2026 00:00:00 +0000"; the weekday by Zeller).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_ok "${TONARIX_RELEASE_DATE}")
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
set(m ${month})
set(y ${year})
if(m LESS 3)
  math(EXPR m "${m} + 12")
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + 6) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month_name)
if(day LESS 10)
  set(day "0${day}")
endif()
file(WRITE ${deb_docs}/changelog "tonarix (${TONARIX_DEB_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}: the editor, tonarix-launcher and tonarix-cli.

 -- ${TONARIX_DEB_CONTACT}  ${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000
")
add_custom_command(OUTPUT ${deb_docs}/changelog.gz
                   COMMAND gzip -9nkf ${deb_docs}/changelog
                   DEPENDS ${deb_docs}/changelog VERBATIM)
add_custom_target(deb_changelog ALL DEPENDS ${deb_docs}/changelog.gz)
foreach(package tonarix tonarix-cli)
  install(FILES ${deb_docs}/copyright ${deb_docs}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonarix)
set(CPACK_PACKAGE_VENDOR "The Tonarix authors")
set(CPACK_PACKAGE_CONTACT "${TONARIX_DEB_CONTACT}")
set(CPACK_PACKAGE_VERSION ${TONARIX_DEB_VERSION})
# Each package's description has its own first line (below), which CPack would put after
# this one.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The same permissions whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL tonarix tonarix-cli)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tonarix)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_TONARIX_PACKAGE_NAME tonarix)
# Help and Homepage open the guide and the web site through xdg-open. tonarix-cli (the
# editor's transfers for scripts) holds the translations the editor speaks from; the
# dependencies dpkg-shlibdeps finds are added to this one.
set(CPACK_DEBIAN_TONARIX_PACKAGE_DEPENDS "tonarix-cli (= ${TONARIX_DEB_VERSION})")
set(CPACK_DEBIAN_TONARIX_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_COMPONENT_TONARIX_DESCRIPTION
    "editor and librarian for Korvo MIDI controller keyboards
Tonarix sets up a Korvo MIDI controller keyboard: drag a controller function,
a note or a program onto a picture of the instrument to assign what each of
its 35 knobs, sliders, buttons, wheels and pedals sends, on three layers.
It keeps settings as .syx files in a library, sends them to the instrument's
ten banks and receives its dumps, updates its firmware block by block, and
shapes its velocity curve with the mouse.")

set(CPACK_DEBIAN_TONARIX-CLI_PACKAGE_NAME tonarix-cli)
set(CPACK_COMPONENT_TONARIX-CLI_DESCRIPTION
    "command-line companion of the Tonarix editor for Korvo keyboards
tonarix-cli does for scripts what the Tonarix editor's transfer dialogs do:
it backs up and restores the ten banks of a Korvo MIDI controller keyboard,
sends velocity curves, updates the firmware, and shows, checks and compares
setting files. It needs no display and no graphical toolkit.")

include(CPack)
