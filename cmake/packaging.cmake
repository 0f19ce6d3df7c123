# What `cmake --install` puts beside the program (desktop entry, icons, AppStream metainfo) and
# the Debian package `make package` builds from the same install tree.
set(SKYHAUL_APP_ID com.skyhaul.Skyhaul)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${packaging}/${SKYHAUL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/${SKYHAUL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${packaging}/icons/ DESTINATION share/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyhaul)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skyhaul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Helicopter mission game over a city")
set(CPACK_PACKAGE_DESCRIPTION "Skyhaul is a single-player 3D helicopter mission game: checkpoints, cargo on a rope, chases and fire-fighting over a city. Keyboard, mouse, touch and game controllers.")
set(CPACK_PACKAGE_CONTACT "Skyhaul developers <dev@skyhaul.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://skyhaul.invalid")
# The libraries the program links come from dpkg-shlibdeps; the font and the GL drivers are
# loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri | libgl1, xdg-utils")
include(CPack)
