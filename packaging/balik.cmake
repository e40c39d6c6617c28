# The Debian package (scripts/package): CPack's DEB generator over the install rules. Depends is
# what dpkg-shlibdeps finds for the libraries of the executables plus the programs the tools table
# starts and the data the program reads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornafpdf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorna")
set(CPACK_PACKAGE_CONTACT "${VORNA_SPRAVCE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "zásobník přijatých PDF dokladů účetní kanceláře")
# The extended description below the summary line (CPack indents its lines).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Přijaté doklady, především faktury dodavatelů v PDF, v databázi MariaDB
účetního systému: načtení ze složky, ze skeneru (SANE) nebo z e-mailové
schránky (POP3, IMAP), platební QR kódy, soubory ISDOC, kontrola, číslování,
razítko, archiv a schvalování.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORNA_SPRAVCE}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# mupdf and mupdf-tools: the viewer and the image extractor; zbar-tools: the barcode reader; qpdf:
# joining PDFs; sane-utils: the scanner backends' tools; xdg-utils: the desktop's PDF program;
# tesseract-ocr with its Czech data and its orientation detection (osd): the text of scanned pages; qt6-translations-l10n: Qt's own
# texts in Czech; fonts-dejavu-core: the stamp's font; libcurl4 and libgmime-3.0-0: loaded by the
# programs at their first use (core/platform/knihovna.h), which dpkg-shlibdeps does not see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "mupdf, mupdf-tools, zbar-tools, qpdf, sane-utils, xdg-utils, tesseract-ocr, tesseract-ocr-ces, tesseract-ocr-osd, qt6-translations-l10n, fonts-dejavu-core, libcurl4, libgmime-3.0-0")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
