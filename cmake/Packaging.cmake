# Install rules and the Debian package.
#
# Layout of the installed form:
#   /usr/lib/plexor/            the programs side by side, as in the portable
#                               folder, with the marker Per_User_Data (data
#                               per user, see common/core/Data_Folder.h) and
#                               LANGUAGE, a link to the shipped language files
#   /usr/share/plexor/LANGUAGE  the shipped language files and flags
#   /usr/bin/                   links to the command-line and desktop programs,
#                               and the simulated device as plexor-device-sim
#   /usr/share/doc/plexor       README, the fleet page, the simulator's page and
#                               the configuration schema that the pages name
#   /usr/share/bash-completion/completions, zsh/vendor-completions
#   /usr/share/applications, icons/hicolor, metainfo, man/man1
#
#   cmake --build build && (cd build && cpack -G DEB)
# gives build/plexor_<version>_<arch>.deb.

include(GNUInstallDirs)

set(PLEXOR_LIB_DIR ${CMAKE_INSTALL_LIBDIR}/plexor)
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
  # Debian's multiarch lib/<triplet>: the programs are not libraries.
  set(PLEXOR_LIB_DIR lib/plexor)
endif()
set(PLEXOR_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/plexor)
set(PLEXOR_APP_ID example.corvane.Plexor)
set(PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

set(PLEXOR_INSTALLED_PROGRAMS Plexor_ZoderaDavazi2VivazoDuvizArova Ser_48270_Update LanFlash plexor-image)
set(PLEXOR_MAN_PAGES Plexor_ZoderaDavazi2VivazoDuvizArova Ser_48270_Update LanFlash plexor-image)
if(TARGET plexor)
  list(APPEND PLEXOR_INSTALLED_PROGRAMS plexor)
  list(APPEND PLEXOR_MAN_PAGES plexor)
endif()
if(TARGET device-sim)
  list(APPEND PLEXOR_MAN_PAGES plexor-device-sim)
endif()

install(TARGETS ${PLEXOR_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${PLEXOR_LIB_DIR})
# The simulated device, so that a user without hardware can follow every
# page; installed under a name of the package's own.
if(TARGET device-sim)
  install(PROGRAMS $<TARGET_FILE:device-sim> DESTINATION ${PLEXOR_LIB_DIR} RENAME plexor-device-sim)
  list(APPEND PLEXOR_INSTALLED_PROGRAMS plexor-device-sim)
endif()
install(FILES ${PACKAGING_DIR}/Per_User_Data DESTINATION ${PLEXOR_LIB_DIR})

file(GLOB PLEXOR_SHIPPED_LANGUAGE_FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/configurator/texts/languages/*.lng
  ${CMAKE_CURRENT_SOURCE_DIR}/configurator/texts/languages/*.bmp)
install(FILES ${PLEXOR_SHIPPED_LANGUAGE_FILES} DESTINATION ${PLEXOR_SHARE_DIR}/LANGUAGE)

# Relative links, made in the staging folder: LANGUAGE beside the programs,
# and each program in /usr/bin.
set(PLEXOR_LINKS "${PLEXOR_LIB_DIR}/LANGUAGE=../../${PLEXOR_SHARE_DIR}/LANGUAGE")
foreach(program ${PLEXOR_INSTALLED_PROGRAMS})
  list(APPEND PLEXOR_LINKS "${CMAKE_INSTALL_BINDIR}/${program}=../${PLEXOR_LIB_DIR}/${program}")
endforeach()
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(pair ${PLEXOR_LINKS})
    string(REPLACE \"=\" \";\" pair \"\${pair}\")
    list(GET pair 0 link)
    list(GET pair 1 target)
    file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${root}/\${link}\")
    file(CREATE_LINK \"\${target}\" \"\${root}/\${link}\" SYMBOLIC)
    message(STATUS \"Link: \${root}/\${link} -> \${target}\")
  endforeach()
")

install(FILES ${PACKAGING_DIR}/${PLEXOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/${PLEXOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING_DIR}/icons/${PLEXOR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PACKAGING_DIR}/icons/${PLEXOR_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# Man pages, made from each program's own --help by help2man, so that they
# say what the programs do; packaging/man/<program>.h2m adds what --help
# does not say (files, examples, exit status). plexor's page also carries
# the --help of each of its commands. They are compressed as Debian keeps
# them (-n: no time stamp, so the same page gives the same bytes).
# The programs answer --help and --version without a display.
find_program(HELP2MAN_PROGRAM help2man REQUIRED)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(PLEXOR_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
set(PLEXOR_MAN_OUTPUTS)
foreach(page ${PLEXOR_MAN_PAGES})
  set(includes --include=${PACKAGING_DIR}/man/${page}.h2m)
  set(depends ${page} ${PACKAGING_DIR}/man/${page}.h2m)
  set(program $<TARGET_FILE:${page}>)
  set(prepare)
  set(title)
  if(page STREQUAL "Plexor_ZoderaDavazi2VivazoDuvizArova")
    set(title -DTITLE=PLEXOR_CONFIGURATOR)
  endif()
  if(page STREQUAL "plexor-device-sim")
    # The simulated device is built as device-sim and installed under the
    # package's name, which its page is made with (its --help and --version
    # name the program as it was called).
    set(depends device-sim ${PACKAGING_DIR}/man/${page}.h2m)
    set(program ${PLEXOR_MAN_DIR}/${page})
    set(prepare COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:device-sim> ${program})
  endif()
  if(page STREQUAL "plexor")
    set(commands ${PLEXOR_MAN_DIR}/${page}-commands.h2m)
    add_custom_command(
      OUTPUT ${commands}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PLEXOR_MAN_DIR}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${page}> -DNAME=${page} -DOUTPUT=${commands}
              -P ${CMAKE_CURRENT_LIST_DIR}/Command_Help_Section.cmake
      DEPENDS ${page} ${CMAKE_CURRENT_LIST_DIR}/Command_Help_Section.cmake
      COMMENT "Help of every ${page} command")
    list(APPEND includes --include=${commands})
    list(APPEND depends ${commands})
  endif()
  set(roff ${PLEXOR_MAN_DIR}/${page}.1)
  set(output ${roff}.gz)
  add_custom_command(
    OUTPUT ${roff} ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLEXOR_MAN_DIR}
    ${prepare}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${HELP2MAN_PROGRAM} --no-info --section=1 --source=Plexor ${includes} --output=${roff}
            ${program}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${roff} ${title} -P ${CMAKE_CURRENT_LIST_DIR}/Man_Page_Sections.cmake
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${roff}
    DEPENDS ${depends} ${CMAKE_CURRENT_LIST_DIR}/Man_Page_Sections.cmake
    COMMENT "Man page ${page}(1)")
  list(APPEND PLEXOR_MAN_OUTPUTS ${output})
endforeach()
add_custom_target(plexor_man_pages ALL DEPENDS ${PLEXOR_MAN_OUTPUTS})
install(FILES ${PLEXOR_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# /usr/share/doc/plexor: the copyright in Debian's machine-readable form and
# the changelog, compressed as Debian keeps it.
set(PLEXOR_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${PLEXOR_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PACKAGING_DIR}/changelog > ${PLEXOR_CHANGELOG}
  DEPENDS ${PACKAGING_DIR}/changelog
  COMMENT "Changelog")
add_custom_target(plexor_changelog ALL DEPENDS ${PLEXOR_CHANGELOG})
set(PLEXOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/plexor)
install(FILES ${PACKAGING_DIR}/copyright ${PLEXOR_CHANGELOG} DESTINATION ${PLEXOR_DOC_DIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/docs/fleet.md
              ${CMAKE_CURRENT_SOURCE_DIR}/docs/device-sim.md ${CMAKE_CURRENT_SOURCE_DIR}/docs/config-schema.json
        DESTINATION ${PLEXOR_DOC_DIR})

# Completion of plexor's commands, options, configurations and ports.
install(FILES ${PACKAGING_DIR}/completion/plexor DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PACKAGING_DIR}/completion/_plexor DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME plexor)

# A stripped install (the package) also drops the sections that only name
# the compiler, as Debian's own packages do.
find_program(OBJCOPY_PROGRAM objcopy REQUIRED)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${PLEXOR_INSTALLED_PROGRAMS})
      execute_process(COMMAND \"${OBJCOPY_PROGRAM}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PLEXOR_LIB_DIR}/\${program}\")
    endforeach()
  endif()
")
# The simulated device is installed as a plain program under another name,
# which the strip of installed targets does not reach: strip it here.
if(TARGET device-sim)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${OBJCOPY_PROGRAM}\" --strip-unneeded
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PLEXOR_LIB_DIR}/plexor-device-sim\")
    endif()
  ")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plexor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGE_CONTACT "Corvane <support@corvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator and updaters of the ZE48270 Modbus gateway")
# Debian wants the long description in lines under 80 characters; CPack
# indents every line after the first.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The programs that configure the ZE48270 Modbus master / multi-slave\n"
    "converter and write its configuration and firmware into the device:\n"
    "the configurator Plexor_ZoderaDavazi2VivazoDuvizArova, the serial\n"
    "updater Ser_48270_Update, the Ethernet updater LanFlash, the command\n"
    "line plexor for production lines and fleets, and the image builder\n"
    "plexor-image. Data are kept per user in ~/.local/share/plexor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PLEXOR_WEB_HOST})
# The libraries the programs link (Qt 6, libcurl, the C++ runtime) are found
# by dpkg-shlibdeps (package dpkg-dev); Qt's platform plugins are loaded at
# run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own texts (Yes, No, OK, Cancel) in the chosen language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
