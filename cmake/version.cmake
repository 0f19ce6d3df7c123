# One version everywhere: VERSION sets it (the project's version); CHANGELOG.md must have a dated
# section and the AppStream metainfo a release for it, so a release cannot forget either.
string(REPLACE "." "\\." skyhaul_version_regex "${PROJECT_VERSION}")
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md skyhaul_changelog)
if(NOT skyhaul_changelog MATCHES "\n## ${skyhaul_version_regex} \\(([0-9]+-[0-9]+-[0-9]+)\\)")
  message(FATAL_ERROR "CHANGELOG.md has no section '## ${PROJECT_VERSION} (YYYY-MM-DD)' for the version in VERSION")
endif()
set(SKYHAUL_RELEASE_DATE ${CMAKE_MATCH_1})
file(READ ${PROJECT_SOURCE_DIR}/packaging/com.skyhaul.Skyhaul.metainfo.xml skyhaul_metainfo)
if(NOT skyhaul_metainfo MATCHES "<releases>[ \t\r\n]*<release version=\"([^\"]*)\" date=\"([^\"]*)\"")
  message(FATAL_ERROR "the metainfo has no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_2 STREQUAL SKYHAUL_RELEASE_DATE)
  message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1} of ${CMAKE_MATCH_2}, "
    "but VERSION and CHANGELOG.md say ${PROJECT_VERSION} of ${SKYHAUL_RELEASE_DATE}")
endif()
# Reconfigure when any of the three changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/VERSION ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${PROJECT_SOURCE_DIR}/packaging/com.skyhaul.Skyhaul.metainfo.xml)
