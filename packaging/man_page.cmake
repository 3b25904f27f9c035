# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# kalotrax_man_page(TARGET INCLUDE): the German manual page of a program,
# section 1, made by help2man from the program's own --help and --version
# (so every option shows up without edits here) and the sections written in
# INCLUDE; installed gzipped, as Debian does.
find_program(HELP2MAN help2man REQUIRED)
find_program(LOCALEDEF localedef REQUIRED)
find_program(GZIP gzip REQUIRED)
find_program(SED sed REQUIRED)

# help2man writes German headings only in a German locale; one is built for
# the build tree, since a minimal machine has none and the system is not ours
# to change.
set(KALOTRAX_MAN_LOCALES ${CMAKE_BINARY_DIR}/man/locales)
set(KALOTRAX_MAN_LOCALE_STAMP ${KALOTRAX_MAN_LOCALES}/de_DE.UTF-8/LC_CTYPE)
add_custom_command(
  OUTPUT ${KALOTRAX_MAN_LOCALE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KALOTRAX_MAN_LOCALES}
  COMMAND ${LOCALEDEF} -c -i de_DE -f UTF-8 ${KALOTRAX_MAN_LOCALES}/de_DE.UTF-8
  COMMENT "Deutsches Locale für die Handbuchseiten"
  VERBATIM)
add_custom_target(kalotrax_man_locale DEPENDS ${KALOTRAX_MAN_LOCALE_STAMP})

function(kalotrax_man_page target include)
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  get_filename_component(include ${include} ABSOLUTE)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            LOCPATH=${KALOTRAX_MAN_LOCALES}
            ${HELP2MAN} --locale=de_DE.UTF-8 --no-info --section=1 --include=${include}
            --output=${page} $<TARGET_FILE:${target}>
    # Without hyphenation: man would split German words by English rules,
    # and package names to be copied as well. help2man has no option for it.
    COMMAND ${SED} -i "/^\\.TH /a .nh" ${page}
    COMMAND ${GZIP} -9 -n -f ${page}
    DEPENDS ${target} ${include} ${KALOTRAX_MAN_LOCALE_STAMP}
    COMMENT "Handbuchseite ${target}(1)"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set_property(GLOBAL APPEND PROPERTY KALOTRAX_MAN_PAGES ${page}.gz)
endfunction()
