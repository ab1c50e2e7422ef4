# Installation extras and the Debian package: icons in the sizes desktops ask for,
# compressed manual pages, the Debian changelog and copyright, and CPack's settings for
# zedovudera_<version>_<arch>.deb (scripts/package builds it).

set(ZV_PACKAGE_MAINTAINER "Zedo Vudera maintainers <maintainers@zedovudera.example.org>"
  CACHE STRING "Maintainer field of the Debian package: the project's address, not a person's")

# Everything the package holds is built by this target (scripts/package builds it).
add_custom_target(package_files)

# Debian's hardening, as dpkg-buildflags gives it to packages, for what the package
# ships: the programs and every library of ours they link are compiled with fortified
# libc calls and stack protection (optimised builds only: fortifying needs the
# optimiser), and the programs link with relocations made read-only at start. Tests and
# benchmarks compile their own files as before.
set(ZV_HARDENING_FLAGS
  "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
function(zv_harden target)
  get_property(done GLOBAL PROPERTY ZV_HARDENED)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZV_HARDENED ${target})
  target_compile_options(${target} PRIVATE "${ZV_HARDENING_FLAGS}")
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      get_target_property(type ${lib} TYPE)
      if(NOT imported AND type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
        zv_harden(${lib})
      endif()
    endif()
  endforeach()
endfunction()

# zv_install_program(<target>): a program in the binary folder, hardened. A stripping
# install (CPack's) also drops the .comment and .note sections, which only say how it
# was built.
function(zv_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
  target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  # The libraries it links are all known once the whole project has been read. (A
  # deferred call reads its arguments when it runs, so the name goes in now.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL zv_harden [[${target}]])")
  add_dependencies(package_files ${target})
endfunction()

# zv_install_icons(<png>): the application icon in the hicolor theme, scaled at build
# time to every size a desktop looks for. GraphicsMagick scales it; without it only the
# picture as it is goes in, as the 256 x 256 icon.
set(ZV_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(ZV_GM gm)
function(zv_install_icons source)
  get_filename_component(name ${source} NAME)
  if(NOT ZV_GM)
    message(STATUS "GraphicsMagick (gm) not found: ${name} is installed at 256 x 256 only "
                   "(scripts/setup installs it)")
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
    return()
  endif()
  set(outputs)
  foreach(size IN LISTS ZV_ICON_SIZES)
    set(dir ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps)
    # -strip keeps time stamps and comments out, so a rebuild makes the same bytes.
    add_custom_command(OUTPUT ${dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${ZV_GM} convert ${source} -filter Lanczos -resize ${size}x${size} -strip
        PNG32:${dir}/${name}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND outputs ${dir}/${name})
    install(FILES ${dir}/${name} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${outputs})
  add_dependencies(package_files icons)
endfunction()

# zv_install_man_page(<page>): a manual page, with the version in its title line made
# the project's, compressed as Debian wants it (gzip -9n: no name, no time stamp).
find_program(ZV_GZIP gzip REQUIRED)
function(zv_install_man_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[1-9]$" section ${name})
  set(plain ${PROJECT_BINARY_DIR}/man/${name})
  file(READ ${page} text)
  string(REGEX REPLACE "(\\.TH [^\n]*\"Zedo Vudera )[^\"]*\"" "\\1${PROJECT_VERSION}\"" text
    "${text}")
  # Copied over only when it changed, so the compressed page is not remade on every
  # configure.
  file(WRITE ${plain}.new "${text}")
  configure_file(${plain}.new ${plain} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${ZV_GZIP} -9nkf ${plain}
    DEPENDS ${plain}
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${plain}.gz)
  add_dependencies(package_files man_${name})
  install(FILES ${plain}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# What Debian asks of every package's documentation folder: the copyright, and the
# changelog compressed. The changelog is kept by hand in data/changelog; its newest entry
# must name the project's version (tests/package/check_package checks it).
set(ZV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zedovudera)
set(zv_changelog ${PROJECT_BINARY_DIR}/package-doc/changelog)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog ${zv_changelog} COPYONLY)
add_custom_command(OUTPUT ${zv_changelog}.gz
  COMMAND ${ZV_GZIP} -9nkf ${zv_changelog}
  DEPENDS ${zv_changelog}
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${zv_changelog}.gz)
add_dependencies(package_files debian_changelog)
install(FILES ${zv_changelog}.gz ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${ZV_DOC_DIR})
# The user guide in the system's documentation index (doc-base).
install(FILES ${PROJECT_SOURCE_DIR}/data/zedovudera.doc-base
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME zedovudera-user-guide)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zedovudera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zedo Vudera developers")
set(CPACK_PACKAGE_CONTACT ${ZV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "diagnostic reader for a car's engine and transmission control units")
# Lines of at most 79 characters; CPack indents them for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Zedo Vudera talks to a car's engine control unit (ECU) and automatic\n"
  "transmission control unit (AT) over a USB-serial cable (9600 baud, 8N1). It\n"
  "detects which registers each unit supports, streams them as live values onto\n"
  "bar gauges and lamps, records them as oscillograms that stay fluid for hours\n"
  "(zoom, measure, save, load, export as CSV), reads and clears fault codes into\n"
  "a coloured report, runs the engine unit's active tests and power balance, and\n"
  "keeps a coloured debug log of the traffic.\n"
  "\n"
  "The package also holds zedovudera-log, which records the same values without\n"
  "any window (for a laptop left in the car, or a script), and zedovudera-sim,\n"
  "which plays both units on a pseudo-terminal for trying the program without a\n"
  "car.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link come from dpkg-shlibdeps. Qt loads its display
# plugins (X11, Wayland) at run time, and its own dialogs' and buttons' Russian texts
# come from the translations package, so neither shows up in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)
include(CPack)
