# The Debian package of the game (cpack -G DEB in the build folder): the
# binary, its content, the desktop entry and the icon under /usr, with the
# libraries it runs on declared (those dpkg-shlibdeps finds, and the fonts it
# draws its words with, which no library names: DejaVu for the Latin scripts,
# Noto CJK for Japanese).
set(CPACK_PACKAGE_NAME trio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Trio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Isometric puzzle game: guide three friends across dioramas of tiles")
set(CPACK_PACKAGE_DESCRIPTION
  "Three characters, green, blue and orange, walk small dioramas of tiles one at a time: they climb
ladders and one another, pull levers, stand on pads and ride platforms. Every move can be undone,
and every level ends at a door whose lock is a puzzle of turning stone pieces.")
set(CPACK_PACKAGE_CONTACT "Trio <trio@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# SDL2, SDL2_ttf, libepoxy and the C++ runtime, with their versions, from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
