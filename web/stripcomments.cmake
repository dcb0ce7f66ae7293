# SPDX-License-Identifier: GPL-3.0-or-later
# Copies a script of the page into the site without its comment lines: they
# are for the readers of its source, which the release's source archive
# holds, and every visitor would download them. The licence's line stays.
file(READ ${SOURCE} contents)
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" contents "${contents}")
file(WRITE ${DESTINATION} "${contents}")
