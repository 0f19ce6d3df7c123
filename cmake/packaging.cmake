# What `cmake --install` puts beside the program (desktop entry, icons, AppStream metainfo, the
# manual page, the copyright and changelog) and the Debian package `make package` builds from the
# same install tree.
set(SKYHAUL_APP_ID com.skyhaul.Skyhaul)
set(SKYHAUL_HOMEPAGE "https://skyhaul.invalid")
set(SKYHAUL_MAINTAINER "The Skyhaul developers <dev@skyhaul.invalid>")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${packaging}/${SKYHAUL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/${SKYHAUL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${packaging}/icons/ DESTINATION share/icons)

# The manual page is the program's own --help text, remade whenever the program is.
set(skyhaul_doc ${CMAKE_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${skyhaul_doc}/skyhaul.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${skyhaul_doc}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/packaging/manpage $<TARGET_FILE:skyhaul> ${PROJECT_VERSION}
    ${SKYHAUL_RELEASE_DATE} ${skyhaul_doc}/skyhaul.6.gz
  DEPENDS skyhaul ${PROJECT_SOURCE_DIR}/tools/packaging/manpage
  COMMENT "Writing the manual page skyhaul.6 from skyhaul --help" VERBATIM)
add_custom_command(OUTPUT ${skyhaul_doc}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${skyhaul_doc}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/packaging/debian-changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    skyhaul ${SKYHAUL_MAINTAINER} ${skyhaul_doc}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/tools/packaging/debian-changelog
  COMMENT "Writing the Debian changelog from CHANGELOG.md" VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${skyhaul_doc}/skyhaul.6.gz ${skyhaul_doc}/changelog.gz)
install(FILES ${skyhaul_doc}/skyhaul.6.gz DESTINATION share/man/man6)
install(FILES ${skyhaul_doc}/changelog.gz ${packaging}/copyright DESTINATION share/doc/skyhaul)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyhaul)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skyhaul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Helicopter mission game over a city")
# Debian wants the long description in lines of at most 80 characters; CPack puts the summary
# before it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Skyhaul is a single-player 3D helicopter mission game: checkpoints, cargo on
a rope, chases and fire-fighting over a city. Keyboard, mouse, touch and game
controllers.")
set(CPACK_PACKAGE_CONTACT ${SKYHAUL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SKYHAUL_HOMEPAGE})
# The libraries the program links come from dpkg-shlibdeps; the font and the GL drivers are
# loaded at run time, so they are named here. The game's own libraries are private (found
# through the program's RUNPATH) and outside ldconfig's folders, so the package runs no
# ldconfig.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${SKYHAUL_LIB_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri | libgl1, xdg-utils")
# The package's file times are the release date's (SOURCE_DATE_EPOCH, unless one is given), so
# one commit makes the same package wherever and whenever it is built.
execute_process(COMMAND date -u -d ${SKYHAUL_RELEASE_DATE} +%s OUTPUT_VARIABLE skyhaul_release_epoch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${CMAKE_BINARY_DIR}/cpack-project.cmake
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${skyhaul_release_epoch})\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-project.cmake)
include(CPack)
