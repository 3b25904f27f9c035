# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: whatever the install() rules of the tree install, plus
# the copyright file and the changelog. `make package` builds it.
set(KALOTRAX_MAINTAINER "The Kalotrax developers <kalotrax@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kalotrax)
set(changelog ${CMAKE_CURRENT_LIST_DIR}/changelog)
# The package's version is the project's; the changelog must have an entry for it.
file(STRINGS ${changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^kalotrax \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${changelog_head}\", "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()
# A version without a Debian revision is a native package: its changelog is changelog.gz.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${GZIP} -9 -n -c ${changelog} > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(kalotrax_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalotrax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kalotrax developers")
set(CPACK_PACKAGE_CONTACT ${KALOTRAX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satisfiability test of clause sets with a worded LaTeX protocol")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kalotrax tests sets of propositional clauses, typed as {x1, -x2}, {x2}, for
satisfiability and writes the whole test, step by step and in German, as a
LaTeX document. For every set it removes the tautological clauses, then
eliminates the variables X1 to X99 in order, by resolution or as a pure
literal, until no clause is left or the empty clause appears.

The package holds the window (kalotrax) and the command line (kalotrax-cli);
both write the same document. LaTeX is needed to translate it. The web
server (kalotrax-web) offers the same run as a page in the browser, with the
PDF beside the verdicts; its systemd unit is installed but not enabled.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries dpkg-shlibdeps finds: Qt's German texts, the SVG
# plugin that draws the window's icon, the platform plugins that show it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6svg6, qt6-qpa-plugins")
# What --pdf and reading the document need; TikZ draws the proof's picture.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "texlive-latex-base, texlive-lang-german, texlive-pictures, poppler-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
