# Installed layout (Debian's for games), the shipped-data folder the game
# looks for, the icons drawn by the game's art, the manual page and the .deb.
#
#   <prefix>/games/quillane                        the executable
#   <prefix>/share/games/quillane/                 assets/, read at run time (the robot roster)
#   <prefix>/share/applications/quillane.desktop
#   <prefix>/share/metainfo/io.github.quillane.Quillane.metainfo.xml
#   <prefix>/share/icons/hicolor/{32..512}x{..}/apps/quillane.png, scalable/apps/quillane.svg
#   <prefix>/share/man/man6/quillane.6.gz
#   <prefix>/share/doc/quillane/{copyright,changelog.gz}
include(GNUInstallDirs)

set(QUILLANE_INSTALL_BINDIR "games" CACHE STRING "Folder of the executable, under the prefix")
set(QUILLANE_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/quillane" CACHE STRING
    "Folder of the data read at run time, under the prefix")
set(QUILLANE_DATA_PATH "${CMAKE_SOURCE_DIR}/assets" CACHE PATH
    "Data folder of a game run from the build tree (when no installed data sits beside the executable)")
set(QUILLANE_MAINTAINER "Quillane developers <quillane@users.noreply.github.com>" CACHE STRING
    "Maintainer of the .deb")
set(QUILLANE_HOMEPAGE "https://quillane.github.io/" CACHE STRING "Home page of the .deb and the AppStream data")
set(QUILLANE_APP_ID "io.github.quillane.Quillane")

# The game finds its data relative to its own executable, so the installed
# tree can move as a whole (a DESTDIR, another prefix).
file(RELATIVE_PATH QUILLANE_DATA_FROM_BINDIR "/prefix/${QUILLANE_INSTALL_BINDIR}" "/prefix/${QUILLANE_INSTALL_DATADIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/data_path.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             QUILLANE_DATA_PATH="${QUILLANE_DATA_PATH}" QUILLANE_DATA_FROM_BINDIR="${QUILLANE_DATA_FROM_BINDIR}")

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(gen ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${gen})
find_program(GZIP gzip REQUIRED)

install(TARGETS quillane RUNTIME DESTINATION ${QUILLANE_INSTALL_BINDIR})
# Everything in assets/ is read at run time (today the robot roster).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${QUILLANE_INSTALL_DATADIR})

# Files that carry the version or the date are configured from templates.
configure_file(${pkg}/quillane.6.in ${gen}/quillane.6 @ONLY)
configure_file(${pkg}/${QUILLANE_APP_ID}.metainfo.xml.in ${gen}/${QUILLANE_APP_ID}.metainfo.xml @ONLY)
execute_process(COMMAND date -u -R -d "${QUILLANE_RELEASE_DATE}" OUTPUT_VARIABLE QUILLANE_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${pkg}/changelog.in ${gen}/changelog @ONLY)

# gzip -n: no name or time stamp, so the same sources give the same package.
foreach(f quillane.6 changelog)
  add_custom_command(OUTPUT ${gen}/${f}.gz
                     COMMAND ${GZIP} -9nc ${gen}/${f} > ${gen}/${f}.gz
                     DEPENDS ${gen}/${f} VERBATIM)
endforeach()
add_custom_target(quillane_docs ALL DEPENDS ${gen}/quillane.6.gz ${gen}/changelog.gz)
install(FILES ${gen}/quillane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg}/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillane)

# The menu entry, the AppStream data and the icons come with the window only.
if(QUILLANE_DESKTOP)
  # The entry names the executable by its installed path, known only at install time (cpack installs under /usr).
  install(CODE "
    set(QUILLANE_EXEC \"\${CMAKE_INSTALL_PREFIX}/${QUILLANE_INSTALL_BINDIR}/quillane\")
    configure_file(\"${pkg}/quillane.desktop.in\" \"${gen}/install/quillane.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/applications\"
         TYPE FILE FILES \"${gen}/install/quillane.desktop\")
  ")
  install(FILES ${gen}/${QUILLANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

  # Icons: the game's own icon art drawn at each size by a small tool; the
  # scalable one is the same drawing kept as SVG.
  set(QUILLANE_ICON_SIZES 32 48 64 128 256 512)
  install(FILES ${pkg}/quillane.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
  add_executable(quillane_icon ${pkg}/render_icon.cpp)
  target_link_libraries(quillane_icon PRIVATE quillane_desktop)
  set(icon_args)
  set(icon_files)
  foreach(n ${QUILLANE_ICON_SIZES})
    set(f ${gen}/icons/${n}x${n}/quillane.png)
    file(MAKE_DIRECTORY ${gen}/icons/${n}x${n})
    list(APPEND icon_args ${n} ${f})
    list(APPEND icon_files ${f})
    install(FILES ${f} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${n}x${n}/apps)
  endforeach()
  # A sanitizer build draws them too; the fonts' caches live until exit, which is no leak here.
  add_custom_command(OUTPUT ${icon_files}
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                             $<TARGET_FILE:quillane_icon> ${icon_args}
                     DEPENDS quillane_icon COMMENT "Drawing the icons" VERBATIM)
  add_custom_target(quillane_icons ALL DEPENDS ${icon_files})
endif()

# The .deb: `cpack` in the build folder makes quillane_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillane developers")
set(CPACK_PACKAGE_CONTACT "${QUILLANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trick-taking card game against three robot players")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${pkg}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_NAME quillane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not seen by dpkg-shlibdeps: the sound library is opened when the sound
# device opens, and the fallback font is read by path.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, fonts-dejavu-core")
include(CPack)
