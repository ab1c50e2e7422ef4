#pragma once

// Marks for the texts the interface does not translate, so that the check over the
// sources (zv-text-check) can tell them from texts that escaped tr(). Both leave the
// literal as it is.
//
// ZV_FILE_TEXT: a text that goes where other people and programs read it exactly as
// written — a file, the debug log, the fault-code report, a recording, the terminal of
// the display-free programs, the settings — and so reads the same in every language.
//
// ZV_NAME: a name that no language changes: the program's name, a font family, a key of
// the settings, an option of the command line.
#define ZV_FILE_TEXT(text) text
#define ZV_NAME(text) text
