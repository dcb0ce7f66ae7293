# SPDX-License-Identifier: GPL-3.0-or-later
# Included after the project() of the Windows Qt's qtbase
# (scripts/build-windows-qt.sh, CMAKE_PROJECT_INCLUDE), which is built as a
# unity build (CMAKE_UNITY_BUILD): each target's sources compiled a few at a
# time as one file, a fraction of the steps of one file at a time. Qt 6.4's
# own build has no way to say which of its sources cannot be joined, so they
# are named here, and compiled one by one:
# - every C source: the bundled C libraries (zlib, PCRE2, libpng, FreeType)
#   repeat their internal names from file to file;
# - the files that declare what Qt has removed from its API (removed_api.cpp),
#   which must not see the inline versions of what they define;
# - the Windows print support, a plug-in built into PrintSupport, whose
#   metadata is made only when it is compiled alone;
# - the files of every group that did not compile joined, as this Qt's
#   6.4.2 source and options group them: static functions, constants and
#   macros of the same name in two files of one group. Another source or
#   other options may group them otherwise; the build then fails in such a
#   group, whose files belong here.
# This file's content is part of the Windows Qt's cache key.
set(vesk_unity_separate
    src/corelib/compat/removed_api.cpp
    src/corelib/global/qlibraryinfo.cpp
    src/corelib/global/qlogging.cpp
    src/corelib/global/qmalloc.cpp
    src/corelib/global/qnumeric.cpp
    src/corelib/global/qoperatingsystemversion.cpp
    src/corelib/global/qrandom.cpp
    src/corelib/io/qabstractfileengine.cpp
    src/corelib/io/qbuffer.cpp
    src/corelib/io/qtemporaryfile.cpp
    src/corelib/io/qurl.cpp
    src/corelib/io/qurlidna.cpp
    src/corelib/io/qurlquery.cpp
    src/corelib/io/qurlrecode.cpp
    src/corelib/itemmodels/qstringlistmodel.cpp
    src/corelib/kernel/qabstracteventdispatcher.cpp
    src/corelib/kernel/qabstractnativeeventfilter.cpp
    src/corelib/kernel/qassociativeiterable.cpp
    src/corelib/kernel/qmath.cpp
    src/corelib/kernel/qmetacontainer.cpp
    src/corelib/kernel/qmetaobject.cpp
    src/corelib/kernel/qmetaobjectbuilder.cpp
    src/corelib/kernel/qmetatype.cpp
    src/corelib/kernel/qmimedata.cpp
    src/corelib/kernel/qobject.cpp
    src/corelib/kernel/qobjectcleanuphandler.cpp
    src/corelib/mimetypes/qmimedatabase.cpp
    src/corelib/mimetypes/qmimeglobpattern.cpp
    src/corelib/plugin/qcoffpeparser.cpp
    src/corelib/plugin/qlibrary.cpp
    src/corelib/plugin/qlibrary_win.cpp
    src/corelib/serialization/qcborstreamreader.cpp
    src/corelib/serialization/qcborstreamwriter.cpp
    src/corelib/text/qbytearraylist.cpp
    src/corelib/text/qbytearraymatcher.cpp
    src/corelib/text/qcollator.cpp
    src/corelib/text/qlocale.cpp
    src/corelib/text/qlocale_tools.cpp
    src/corelib/text/qregularexpression.cpp
    src/corelib/text/qstring.cpp
    src/corelib/text/qstringbuilder.cpp
    src/corelib/text/qstringconverter.cpp
    src/corelib/time/qdatetimeparser.cpp
    src/corelib/time/qhijricalendar.cpp
    src/corelib/time/qislamiccivilcalendar.cpp
    src/corelib/time/qjalalicalendar.cpp
    src/corelib/time/qtimezone.cpp
    src/corelib/time/qtimezoneprivate.cpp
    src/corelib/time/qtimezoneprivate_win.cpp
    src/gui/accessible/qaccessible.cpp
    src/gui/accessible/qaccessiblebridge.cpp
    src/gui/accessible/qaccessiblebridgeutils.cpp
    src/gui/accessible/qaccessiblecache.cpp
    src/gui/accessible/qaccessibleobject.cpp
    src/gui/image/qpicture.cpp
    src/gui/image/qpixmap.cpp
    src/gui/image/qpixmap_blitter.cpp
    src/gui/image/qpixmap_raster.cpp
    src/gui/image/qpixmapcache.cpp
    src/gui/image/qplatformpixmap.cpp
    src/gui/image/qppmhandler.cpp
    src/gui/image/qxbmhandler.cpp
    src/gui/kernel/qplatforminputcontext.cpp
    src/gui/kernel/qplatforminputcontextfactory.cpp
    src/gui/kernel/qplatforminputcontextplugin.cpp
    src/gui/kernel/qplatformintegration.cpp
    src/gui/kernel/qplatformintegrationfactory.cpp
    src/gui/kernel/qplatformintegrationplugin.cpp
    src/gui/kernel/qplatformmenu.cpp
    src/gui/kernel/qplatformnativeinterface.cpp
    src/gui/kernel/qsurface.cpp
    src/gui/kernel/qsurfaceformat.cpp
    src/gui/kernel/qtestsupport_gui.cpp
    src/gui/kernel/qwindow.cpp
    src/gui/kernel/qwindowsysteminterface.cpp
    src/gui/math3d/qgenericmatrix.cpp
    src/gui/math3d/qmatrix4x4.cpp
    src/gui/math3d/qquaternion.cpp
    src/gui/painting/qcssutil.cpp
    src/gui/text/freetype/qfontengine_ft.cpp
    src/gui/text/qcssparser.cpp
    src/gui/text/qharfbuzzng.cpp
    src/gui/text/qtextmarkdownimporter.cpp
    src/gui/text/qtextmarkdownwriter.cpp
    src/gui/text/qtextodfwriter.cpp
    src/gui/text/qzip.cpp
    src/gui/text/windows/qwindowsfontdatabasebase.cpp
    src/gui/text/windows/qwindowsfontengine.cpp
    src/gui/text/windows/qwindowsnativeimage.cpp
    src/gui/util/qastchandler.cpp
    src/gui/util/qdesktopservices.cpp
    src/gui/util/qgridlayoutengine.cpp
    src/gui/util/qktxhandler.cpp
    src/gui/util/qlayoutpolicy.cpp
    src/gui/util/qpkmhandler.cpp
    src/gui/util/qtexturefiledata.cpp
    src/gui/util/qtexturefilereader.cpp
    src/plugins/platforms/windows/qwindowsmousehandler.cpp
    src/plugins/platforms/windows/qwindowsnativeinterface.cpp
    src/plugins/platforms/windows/qwindowsole.cpp
    src/plugins/platforms/windows/qwindowsopengltester.cpp
    src/plugins/platforms/windows/qwindowspointerhandler.cpp
    src/plugins/platforms/windows/qwindowsscreen.cpp
    src/plugins/platforms/windows/qwindowsservices.cpp
    src/plugins/platforms/windows/qwindowstheme.cpp
    src/plugins/styles/windowsvista/main.cpp
    src/plugins/styles/windowsvista/qwindowsvistastyle.cpp
    src/plugins/styles/windowsvista/qwindowsxpstyle.cpp
    src/printsupport/platform/windows/qwindowsprintersupport.cpp
    src/testlib/qjunittestlogger.cpp
    src/testlib/qplaintestlogger.cpp
    src/testlib/qsignaldumper.cpp
    src/testlib/qtaptestlogger.cpp
    src/testlib/qteamcitylogger.cpp
    src/testlib/qtestblacklist.cpp
    src/testlib/qtestcase.cpp
    src/testlib/qtestdata.cpp
    src/widgets/accessible/complexwidgets.cpp
    src/widgets/accessible/qaccessiblemenu.cpp
    src/widgets/accessible/qaccessiblewidget.cpp
    src/widgets/accessible/qaccessiblewidgetfactory.cpp
    src/widgets/accessible/qaccessiblewidgets.cpp
    src/widgets/accessible/rangecontrols.cpp
    src/widgets/compat/removed_api.cpp
    src/widgets/dialogs/qdialog.cpp
    src/widgets/dialogs/qerrormessage.cpp
    src/widgets/dialogs/qfiledialog.cpp
    src/widgets/dialogs/qfontdialog.cpp
    src/widgets/dialogs/qinputdialog.cpp
    src/widgets/dialogs/qmessagebox.cpp
    src/widgets/dialogs/qprogressdialog.cpp
    src/widgets/dialogs/qsidebar.cpp
    src/widgets/dialogs/qwizard.cpp
    src/widgets/dialogs/qwizard_win.cpp
    src/widgets/widgets/qlcdnumber.cpp
    src/widgets/widgets/qlineedit.cpp
    src/widgets/widgets/qlineedit_p.cpp
    src/widgets/widgets/qmainwindow.cpp
    src/widgets/widgets/qmainwindowlayout.cpp
    src/widgets/widgets/qmdiarea.cpp
    src/widgets/widgets/qmdisubwindow.cpp
    src/widgets/widgets/qwidgetlinecontrol.cpp
)

get_property(vesk_unity_hooked GLOBAL PROPERTY VESK_UNITY_HOOKED)
if(NOT vesk_unity_hooked)
    set_property(GLOBAL PROPERTY VESK_UNITY_HOOKED ON)
    # Every target's sources exist only once the whole tree has been read:
    # the walk runs deferred, at the end of the top directory.
    function(vesk_unity_exceptions directory)
        get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(sources ${target} SOURCES)
            if(NOT sources)
                continue()
            endif()
            get_target_property(target_directory ${target} SOURCE_DIR)
            foreach(source IN LISTS sources)
                # A relative source is relative to its target's folder, but
                # set_property would read it as relative to this one.
                if(NOT IS_ABSOLUTE "${source}")
                    set(source "${target_directory}/${source}")
                endif()
                file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
                if(source MATCHES "\\.c$" OR relative IN_LIST vesk_unity_separate)
                    set_property(SOURCE "${source}" TARGET_DIRECTORY ${target}
                                 PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
            endforeach()
        endforeach()
        get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        foreach(subdirectory IN LISTS subdirectories)
            vesk_unity_exceptions("${subdirectory}")
        endforeach()
    endfunction()
    cmake_language(DEFER CALL vesk_unity_exceptions "${CMAKE_SOURCE_DIR}")
endif()
