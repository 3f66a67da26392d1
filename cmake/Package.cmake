# The Debian package (scripts/package): curbside_<version>_amd64.deb, its dependencies
# worked out by dpkg-shlibdeps from the libraries the binary links. scripts/package
# configures the binary into games/ as Debian wants for its games section; the content
# stays in share/curbside, found from there all the same.
set(CURBSIDE_MAINTAINER "The Curbside developers <curbside@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME curbside)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Curbside developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D car-parking game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CURBSIDE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read or loaded at run time, so dpkg-shlibdeps cannot see them: the font, the GL
# library that libepoxy opens (a GL driver is what nearly every desktop has), and the
# transfer library, the sound mixer and the notifications library the game opens itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libgl1, libcurl4, libsdl2-mixer-2.0-0, libnotify4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# CPack puts the summary first and indents every line; an empty line is a new paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drive to the marked bay past barriers, cones, moving hurdles, turntables and
speed zones, and rest there for two and a half seconds to complete the level.
A few scrapes, or one touch of a moving hurdle, end it. Thirty levels open one
after the other; a completed level earns coins.

The game plays with the keyboard, a gamepad, the mouse or a touch screen, and
draws at three quality levels.")
include(CPack)
