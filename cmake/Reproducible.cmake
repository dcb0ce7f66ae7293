# SPDX-License-Identifier: GPL-3.0-or-later
# The same source gives the same binaries wherever it and its build folder
# are: the paths that the compilers write into __FILE__ and the debug
# information are made relative, to the clone ("./app/main.cpp") and to the
# build folder ("build/app/vesk_autogen/..."). The build folder's map comes
# last, so that GCC and Clang take it first for a build folder inside the
# clone.
get_filename_component(vesk_clone "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
add_compile_options("-ffile-prefix-map=${vesk_clone}/=./" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/")
