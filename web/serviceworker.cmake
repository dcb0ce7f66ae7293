# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site's service worker: the files it keeps, those it installs
# with (FILES) and those it keeps once the page fetched them (LATER), and a
# version that is the digest of all, so that any change of any of them is a
# new version.
set(contents "")
set(names "")
set(later "")
foreach(file IN LISTS LATER)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND contents "${file} ${digest}\n")
    list(APPEND later "\"${file}\"")
endforeach()
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND contents "${file} ${digest}\n")
    # The page under the address it is visited at, so that keeping it asks
    # the browser's own copy of the first visit whether it is still the same.
    if(file STREQUAL "index.html")
        list(APPEND names "\"./\"")
    else()
        list(APPEND names "\"${file}\"")
    endif()
endforeach()
string(SHA256 VERSION "${contents}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
list(JOIN names ", " FILES)
list(JOIN later ", " LATER)
# Its comments are for its readers here, not for every visitor's first
# download: the whole-line ones go, but the first, its licence.
file(READ ${TEMPLATE} template)
string(REGEX REPLACE "\n *//[^\n]*" "" template "${template}")
file(CONFIGURE OUTPUT ${SITE}/sw.js CONTENT "${template}" @ONLY)
