# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it builds the package.
if(NOT CPACK_PACKAGE_CONTACT)
    message(FATAL_ERROR "The package has no maintainer. Set DEBFULLNAME and DEBEMAIL, "
                        "or -DVESK_MAINTAINER=\"Name <address>\", and configure again.")
endif()
