// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the system's print dialog, where no printer is installed, offers
// to print into a PDF file: Qt's own dialog does; the native one of Windows
// knows only printers, and Windows always has its "Microsoft Print to PDF".
bool printDialogPrintsToFile();
